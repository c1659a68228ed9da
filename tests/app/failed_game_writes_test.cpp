// The game's own writes while the file system fails at one call after another, and while the process dies at each
// of those calls: a save made in the running game as the in-game menu makes it, and the settings file that the
// options menu writes. Afterwards the file is wholly the old one or wholly the new one, success is reported only for
// the new one, and no temporary file is left where the game would take it for a save or a settings file.

#include "TumoApplicationModule.h"
#include "save/TumoSaveGameDesc.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/FileSystemFaults.h"
#include "support/GameFixture.h"
#include "support/TestSeed.h"

#include "engine/core/GameObject.h"
#include "engine/core/ResourceLoader.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/StringTable.h"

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
using Koro::ObjectName;
using Koro::Testing::FaultAt;
using Koro::Testing::filesEndingIn;
using Tumo::TumoApplicationModule;

constexpr Koro::Rect2D WindowSize{1280, 960};
constexpr float Step = 0.05f;
constexpr float SettleSeconds = 0.5f;
constexpr const char* SaveName = "savegame_1.sav";
constexpr const char* SaveSuffix = ".sav";
constexpr const char* SettingsName = "settings-user.ini";
constexpr const char* SettingsSuffix = ".ini";
constexpr const char* ChangedSetting = "music_volume";
constexpr const char* OldVolume = "0.2";
constexpr const char* NewVolume = "0.7";
/// A save's frame in front of its body: file id, header size, header, body size, checksum.
constexpr std::size_t FrameWordBytes = 4;
constexpr std::size_t BodyOffset = 4 * FrameWordBytes + Tumo::TumoSaveGameDesc::HeaderSize;
/// Exit codes of a writing process that made all its calls: the write was reported as made, or as failed.
constexpr int ReportedWritten = 2;
constexpr int ReportedFailed = 3;

TumoApplicationModule& module()
{
    return *TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}

/// What the written file holds after a write.
enum class Content
{
    Old,
    New,
    Mixed,
};

/// One of the game's writes in the running game: the old file is put in place, then the write runs and reports
/// whether it went through.
class GameWrite
{
public:
    virtual ~GameWrite() = default;
    virtual void putOld() = 0;
    /// The write as the game makes it; what the game reported.
    virtual bool write() = 0;
    virtual Content content() const = 0;
    /// Files that the game would take for what it writes, beside the written file itself.
    virtual std::vector<std::string> strays() const = 0;
};

std::string readBytes(const fs::path& path)
{
    return Koro::Testing::readTextFile(path);
}

class SaveWrite : public GameWrite
{
public:
    explicit SaveWrite(Koro::Testing::GameSession& game)
        : m_game(game), m_path(game.userDirectory() / "saves" / SaveName)
    {
        EXPECT_TRUE(module().saveGame(SaveName));
        m_old = readBytes(m_path);
        // The new save holds a find more than the old one.
        clickObject("anchor");
        EXPECT_TRUE(module().saveGame(SaveName));
        m_new = readBytes(m_path);
        EXPECT_NE(m_old.substr(BodyOffset), m_new.substr(BodyOffset));
    }

    void putOld() override { Koro::Testing::writeTextFile(m_path, m_old); }

    bool write() override
    {
        windows().showText("", 0.0f);
        const bool saved = module().saveGame(SaveName);
        // The player hears of it from the message the menu shows.
        EXPECT_EQ(windows().getShownText(), interfaceText(saved ? "ID_MENU_GAME_SAVED" : "ID_MENU_SAVE_FAILED"));
        return saved;
    }

    Content content() const override
    {
        const std::string now = readBytes(m_path);
        if (now == m_old)
            return Content::Old;
        // The header's date may differ from the reference save's: the body and a whole, checked frame decide.
        Tumo::TumoSaveGameDesc desc;
        Koro::FileResourceLoader files;
        const bool whole = now.size() == m_new.size() &&
                           now.compare(BodyOffset, std::string::npos, m_new, BodyOffset, std::string::npos) == 0;
        return whole && desc.initFromBinFile(m_path.string(), &files) ? Content::New : Content::Mixed;
    }

    std::vector<std::string> strays() const override
    {
        std::vector<std::string> stray;
        for (const Tumo::SaveGameInfo& info : module().getSaveGameInfoList(false))
            if (info.fileName != SaveName)
                stray.push_back(info.fileName);
        const std::vector<std::string> files = filesEndingIn(m_path.parent_path(), SaveSuffix, SaveName);
        stray.insert(stray.end(), files.begin(), files.end());
        return stray;
    }

private:
    static Koro::GUIWindowManager& windows() { return *Koro::Application::getInstance().getGUIWindowManager(); }

    static std::string interfaceText(const char* id)
    {
        return Koro::StringMultiTable::getInstance().getStringTable(ObjectName("Interface"))->getString(ObjectName(id));
    }

    void clickObject(const char* name)
    {
        Koro::GameObject* object = Koro::LevelManager::getInstance().getGameObjectByName(ObjectName(name), nullptr);
        ASSERT_NE(object, nullptr) << name;
        const Koro::UVector2 centre = object->getComponent<Tumo::SpriteInteractionComponent>(false)->getSpriteCenter();
        m_game.click(static_cast<int>(centre.x.asAbsolute(static_cast<float>(WindowSize.width))),
                     static_cast<int>(centre.y.asAbsolute(static_cast<float>(WindowSize.height))));
        m_game.advance(Step);
    }

    Koro::Testing::GameSession& m_game;
    fs::path m_path;
    std::string m_old;
    std::string m_new;
};

class SettingsWrite : public GameWrite
{
public:
    explicit SettingsWrite(Koro::Testing::GameSession& game)
        : m_settings(*game.application().getSettingsManager()), m_path(game.userDirectory() / SettingsName)
    {
        m_settings.set(ChangedSetting, OldVolume, true);
        EXPECT_TRUE(writeAsTheOptionsMenuDoes());
        m_old = readBytes(m_path);
        m_settings.set(ChangedSetting, NewVolume, true);
        EXPECT_TRUE(writeAsTheOptionsMenuDoes());
        m_new = readBytes(m_path);
        EXPECT_NE(m_old, m_new);
    }

    void putOld() override { Koro::Testing::writeTextFile(m_path, m_old); }
    bool write() override { return writeAsTheOptionsMenuDoes(); }

    Content content() const override
    {
        const std::string now = readBytes(m_path);
        return now == m_old ? Content::Old : now == m_new ? Content::New : Content::Mixed;
    }

    std::vector<std::string> strays() const override
    {
        return filesEndingIn(m_path.parent_path(), SettingsSuffix, SettingsName);
    }

private:
    bool writeAsTheOptionsMenuDoes() { return m_settings.writeSettingsToFile(SettingsName, true, true); }

    Koro::SettingsManager& m_settings;
    fs::path m_path;
    std::string m_old;
    std::string m_new;
};

class FailedGameWrites : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        Koro::Testing::GameOptions options;
        options.windowSize = WindowSize;
        options.step = Step;
        options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
        boot(options);
        game().advance(SettleSeconds);
    }
    void TearDown() override
    {
        Koro::setFileSystemFaultHook({});
        GameFixture::TearDown();
    }

    /// Fails the first, second, ... call of the write, each with an error drawn from the seed, until it goes through.
    void failEachCall(GameWrite& write, const char* what)
    {
        Koro::Testing::SeededRandom seeded;
        std::mt19937& random = seeded.random;
        unsigned int cases = 0;
        bool through = false;
        for (unsigned int index = 0; index < Koro::Testing::FileSystemCallLimit && !through; ++index, ++cases)
        {
            write.putOld();
            const int error = Koro::Testing::StoreErrors[random() % std::size(Koro::Testing::StoreErrors)];
            FaultAt fault{index, false, error};
            fault.install();
            const bool reported = write.write();
            Koro::setFileSystemFaultHook({});
            through = fault.passed();
            const Content content = write.content();
            EXPECT_NE(content, Content::Mixed) << what << ", failing call " << index;
            // The folder's sync comes after the new file is in place: failing it loses nothing.
            EXPECT_EQ(reported, content == Content::New) << what << ", failing call " << index << ", errno " << error;
            EXPECT_TRUE(write.strays().empty()) << what << ", failing call " << index;
            if (through)
            {
                // A write that bypassed the engine's one way of replacing a file would pass here untried.
                EXPECT_TRUE(Koro::Testing::syncedBeforeRenamed(fault.names)) << what << " was not stored by replacing";
            }
        }
        std::printf("%s, failed calls: %u cases\n", what, cases);
        EXPECT_TRUE(through) << what << " never went through";
        EXPECT_EQ(write.content(), Content::New) << what;
    }

    /// Ends a process that writes at its first, second, ... call, until one makes all its calls.
    void endAtEachCall(GameWrite& write, const char* what)
    {
        unsigned int cases = 0;
        bool through = false;
        for (unsigned int index = 0; index < Koro::Testing::FileSystemCallLimit && !through; ++index, ++cases)
        {
            write.putOld();
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                FaultAt fault{index, true};
                fault.install();
                const bool reported = write.write();
                ::_exit(reported ? ReportedWritten : ReportedFailed);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << what << ", ended at call " << index;
            through = WEXITSTATUS(status) != 0;
            EXPECT_NE(WEXITSTATUS(status), ReportedFailed) << what << ": a write without a fault reported one";
            const Content content = write.content();
            EXPECT_NE(content, Content::Mixed) << what << ", ended at call " << index;
            if (through)
            {
                EXPECT_EQ(content, Content::New) << what;
            }
            EXPECT_TRUE(write.strays().empty()) << what << ", ended at call " << index;
        }
        std::printf("%s, ended processes: %u cases\n", what, cases);
        EXPECT_TRUE(through) << what << " never went through";
    }
};

TEST_F(FailedGameWrites, ASaveInTheRunningGameIsWholeOrNotMadeWhicheverCallFails)
{
    SaveWrite save(game());
    failEachCall(save, "save");
}

TEST_F(FailedGameWrites, ASaveInTheRunningGameIsWholeOrNotMadeWhereverTheProcessEnds)
{
    SaveWrite save(game());
    endAtEachCall(save, "save");
}

TEST_F(FailedGameWrites, TheSettingsFileIsWholeOrNotWrittenWhicheverCallFails)
{
    SettingsWrite settings(game());
    failEachCall(settings, "settings");
}

TEST_F(FailedGameWrites, TheSettingsFileIsWholeOrNotWrittenWhereverTheProcessEnds)
{
    SettingsWrite settings(game());
    endAtEachCall(settings, "settings");
}

} // namespace
