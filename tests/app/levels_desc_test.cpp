#include "TumoLevelsDesc.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>

namespace fs = std::filesystem;
using Tumo::LevelsDesc;

namespace
{

class LevelsDescTest : public ::testing::Test
{
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path path = scratch.path() / name;
        Koro::Testing::writeTextFile(path, text);
        return path.string();
    }

    Koro::Testing::ScratchDirectory scratch;
};

using Names = std::list<std::string>;

TEST_F(LevelsDescTest, ReadsTheLevelElementsInDocumentOrder)
{
    struct Case
    {
        const char* what;
        const char* body;
        Names expected;
    };
    const Case cases[] = {
        {"three levels", R"(<Level name="intro"/><Level name="map"/><Level name="dock"/>)", {"intro", "map", "dock"}},
        {"a duplicate is listed twice", R"(<Level name="map"/><Level name="map"/>)", {"map", "map"}},
        {"other children do not end the list",
         R"(<Level name="intro"/><!-- the harbour --><Chapter name="x"/><Level name="dock"/>)",
         {"intro", "dock"}},
        {"a level without a name gives an empty name", R"(<Level name="intro"/><Level/>)", {"intro", ""}},
        {"no level at all", R"(<Chapter name="intro"/>)", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LevelsDesc desc;
        desc.getLevelNames() = {"stale"};
        ASSERT_TRUE(desc.initFromXmlFile(write("levels.xml", std::string("<Levels>") + c.body + "</Levels>")));
        EXPECT_EQ(desc.getLevelNames(), c.expected);
    }
}

TEST_F(LevelsDescTest, BinaryFormKeepsTheListAndRefusesDamagedFiles)
{
    LevelsDesc written;
    ASSERT_TRUE(
        written.initFromXmlFile(write("levels.xml", R"(<Levels><Level name="intro"/><Level name="map"/></Levels>)")));
    const std::string bin = (scratch.path() / "levels.bin").string();
    ASSERT_TRUE(written.storeAsBinFile(bin));

    LevelsDesc read;
    read.getLevelNames() = {"stale"};
    ASSERT_TRUE(read.initFromBinFile(bin));
    EXPECT_EQ(read.getLevelNames(), (Names{"intro", "map"}));

    const auto size = fs::file_size(bin);
    for (const std::uintmax_t keep : {size - 1, size / 2, std::uintmax_t{3}})
    {
        SCOPED_TRACE(keep);
        fs::resize_file(bin, keep);
        LevelsDesc damaged;
        EXPECT_FALSE(damaged.initFromBinFile(bin));
    }
}

TEST(LevelsDescProblems, NamesWhatKeepsTheListFromStartingAGame)
{
    struct Case
    {
        Names names;
        const char* problem;
    };
    const Case cases[] = {
        {{"intro", "map"}, ""},
        {{}, "it lists no level"},
        {{"intro", ""}, "level 2 has no name"},
        {{"0x0", "intro"}, "level 1 has no name"},
        {{"intro", "map", "intro"}, "level 'intro' is listed twice"},
    };
    for (const Case& c : cases)
    {
        LevelsDesc desc;
        desc.getLevelNames() = c.names;
        EXPECT_EQ(desc.findProblem(), c.problem);
    }
}

} // namespace
