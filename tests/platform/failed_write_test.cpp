// Storing a file when the file system fails at one call after another, and when the process dies at each of those
// calls: the file is afterwards wholly the old one or wholly the new one, success is reported only for the new one,
// and no temporary file is left under a name that passes for the stored file's kind. Writes cut short or interrupted
// still store the whole file.

#include "support/FileSystemFaults.h"
#include "support/GameSession.h"
#include "support/TestSeed.h"

#include "engine/core/ResourceLoader.h"
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr const char* TargetName = "savegame_1.sav";
constexpr const char* StoredSuffix = ".sav";
/// Large enough to be written in more than one piece when the system cuts writes short.
constexpr std::size_t NewSize = 256 * 1024;

std::vector<unsigned char> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<unsigned char> readBytes(const fs::path& path)
{
    const std::string text = Koro::Testing::readTextFile(path);
    return bytesOf(text);
}

class FailedWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = scratch.path();
        target = folder / TargetName;
        oldBytes = bytesOf("the old content\n");
        newBytes.resize(NewSize);
        for (std::size_t i = 0; i < newBytes.size(); ++i)
            newBytes[i] = static_cast<unsigned char>(i * 31 + 7);
    }
    void TearDown() override { Koro::setFileSystemFaultHook({}); }

    void putOld() const
    {
        Koro::FileResourceLoader files;
        ASSERT_TRUE(files.storeRawData(target.string(), oldBytes));
    }

    Koro::Testing::ScratchDirectory scratch;
    fs::path folder;
    fs::path target;
    std::vector<unsigned char> oldBytes;
    std::vector<unsigned char> newBytes;
};

TEST_F(FailedWrite, EachFailedCallLeavesTheOldFileAndOnlyTheNewOneIsReportedStored)
{
    Koro::Testing::SeededRandom seeded;
    std::mt19937& random = seeded.random;
    unsigned int cases = 0;
    bool through = false;
    for (unsigned int index = 0; index < Koro::Testing::FileSystemCallLimit && !through; ++index)
    {
        putOld();
        const int error = Koro::Testing::StoreErrors[random() % std::size(Koro::Testing::StoreErrors)];
        Koro::Testing::FaultAt fault{index, false, error};
        fault.install();
        Koro::FileResourceLoader files;
        const bool stored = files.storeRawData(target.string(), newBytes);
        Koro::setFileSystemFaultHook({});
        ++cases;
        through = fault.passed();
        const std::vector<unsigned char> now = readBytes(target);
        const bool isNew = now == newBytes;
        EXPECT_TRUE(isNew || now == oldBytes) << "failing call " << index << " left a mixed file";
        // The folder's sync comes after the new file is in place: failing it loses nothing.
        EXPECT_EQ(stored, isNew) << "failing call " << index << " with errno " << error;
        EXPECT_TRUE(Koro::Testing::filesEndingIn(folder, StoredSuffix, TargetName).empty()) << "failing call " << index;
        if (through)
        {
            EXPECT_TRUE(Koro::Testing::syncedBeforeRenamed(fault.names)) << "the new bytes were renamed unsynced";
        }
    }
    std::printf("failed-write cases run: %u\n", cases);
    EXPECT_TRUE(through) << "the store never got through";
    EXPECT_EQ(readBytes(target), newBytes);
}

TEST_F(FailedWrite, WritesCutShortOrInterruptedStillStoreTheWholeFile)
{
    struct Case
    {
        const char* name;
        /// The hook's answer to the write of that index.
        int (*answer)(unsigned int write);
    };
    const Case cases[] = {
        {"every write cut short", [](unsigned int) { return Koro::ShortWrite; }},
        {"interrupted and cut short by turns", [](unsigned int write) { return write % 2 ? EINTR : Koro::ShortWrite; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        putOld();
        unsigned int writes = 0;
        Koro::setFileSystemFaultHook([&](const char* call)
                                     { return std::string(call) == "write" ? c.answer(writes++) : 0; });
        std::string error;
        EXPECT_TRUE(Koro::replaceFileAtomically(target.string(), newBytes, error)) << error;
        Koro::setFileSystemFaultHook({});
        EXPECT_TRUE(readBytes(target) == newBytes);
        // Halving the rest each time takes a write for each bit of the size, and then some.
        EXPECT_GT(writes, 18u);
        EXPECT_TRUE(Koro::Testing::filesEndingIn(folder, StoredSuffix, TargetName).empty());
    }
}

TEST_F(FailedWrite, AProcessEndedAtAnyCallLeavesTheOldFileOrTheNewOne)
{
    unsigned int cases = 0;
    bool through = false;
    for (unsigned int index = 0; index < Koro::Testing::FileSystemCallLimit && !through; ++index)
    {
        putOld();
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            Koro::Testing::FaultAt fault{index, true};
            fault.install();
            Koro::FileResourceLoader files;
            const bool stored = files.storeRawData(target.string(), newBytes);
            // Reaching here means no call of that index was made: the store went through whole.
            ::_exit(stored ? 2 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "call " << index;
        ++cases;
        through = WEXITSTATUS(status) != 0;
        EXPECT_NE(WEXITSTATUS(status), 3) << "a store without a failure reported one";
        const std::vector<unsigned char> now = readBytes(target);
        EXPECT_TRUE(now == newBytes || now == oldBytes) << "ended at call " << index << ": a mixed file";
        if (through)
        {
            EXPECT_EQ(now, newBytes);
        }
        EXPECT_TRUE(Koro::Testing::filesEndingIn(folder, StoredSuffix, TargetName).empty())
            << "ended at call " << index;
    }
    std::printf("ended-write cases run: %u\n", cases);
    EXPECT_TRUE(through);
}

} // namespace
