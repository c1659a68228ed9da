// The module's save games on the running sample game: the list of saves, saving, loading and their failures, the
// return to the title level and the starting level of the newest save.

#include "TumoApplicationModule.h"
#include "hud/TumoInterface.h"
#include "save/TumoSaveGameDesc.h"
#include "support/GameFixture.h"
#include "support/LogRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"
#include "engine/script/ScriptInterpreter.h"
#include "engine/sound/SoundManagerOAL.h"
#include "engine/story/StringTable.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lualib.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Koro::ObjectName;
using Koro::Testing::GameOptions;
using Tumo::Interface;
using Tumo::SaveGameInfo;
using Tumo::TumoApplicationModule;
using Tumo::TumoSaveGameDesc;

constexpr float Step = 0.05f;
constexpr float SettleSeconds = 0.5f;

GameOptions dockOptions()
{
    GameOptions options;
    options.windowSize = {1280, 960};
    options.step = Step;
    options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
    return options;
}

SaveGameInfo header(int year, int month, int day, int hour, int minutes, int seconds, const char* level = "dock")
{
    SaveGameInfo info;
    info.year = year;
    info.month = month;
    info.day = day;
    info.hour = hour;
    info.minutes = minutes;
    info.seconds = seconds;
    info.mainLevelName = ObjectName::hashOf(level);
    return info;
}

class SaveGames : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        boot(dockOptions());
        game().advance(SettleSeconds);
        ASSERT_NE(Interface::getInstancePtr(), nullptr);
        // The debug log receives the save-game messages.
        debugLog = std::make_unique<Koro::Testing::LogRecorder>(*Koro::LogManager::getInstance().getDefaultDebugLog());
    }
    void TearDown() override
    {
        debugLog.reset();
        GameFixture::TearDown();
    }

    static TumoApplicationModule& module()
    {
        return *TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    }
    static Interface& hud() { return Interface::getInstance(); }
    static ObjectName mainLevel() { return Koro::LevelManager::getInstance().getMainLevelName(); }
    fs::path saveDirectory() { return game().userDirectory() / "saves"; }

    static std::string interfaceText(const char* id)
    {
        return Koro::StringMultiTable::getInstance().getStringTable(ObjectName("Interface"))->getString(id);
    }
    std::string shownText() { return game().application().getGUIWindowManager()->getShownText(); }

    /// A save of the running game with the given header, written as the engine writes one.
    void writeSave(const std::string& name, const SaveGameInfo& info,
                   const std::function<void(TumoSaveGameDesc&)>& change = {})
    {
        TumoSaveGameDesc desc;
        desc.initFromGameState();
        desc.saveGameInfo = info;
        if (change)
            change(desc);
        Koro::FileResourceLoader files;
        ASSERT_TRUE(desc.storeAsBinFile((saveDirectory() / name).string(), &files));
    }

    std::vector<std::string> listedFiles(bool includeCurrent)
    {
        std::vector<std::string> names;
        for (const SaveGameInfo& info : module().getSaveGameInfoList(includeCurrent))
            names.push_back(info.fileName);
        return names;
    }

    std::unique_ptr<Koro::Testing::LogRecorder> debugLog;
};

TEST_F(SaveGames, WithoutFilesListOnlyTheCurrentGame)
{
    EXPECT_TRUE(module().getSaveGameInfoList(false).empty());
    EXPECT_FALSE(module().hasSaveGames());
    const std::vector<SaveGameInfo> current = module().getSaveGameInfoList(true);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].fileName, "savegame_1.sav");
    EXPECT_EQ(current[0].levelName, "dock");
    EXPECT_EQ(current[0].mainLevelName, ObjectName::hashOf("dock"));
    EXPECT_EQ(current[0].version, 9u);
    EXPECT_GE(current[0].year, 2024);
    EXPECT_GE(current[0].month, 1);
}

TEST_F(SaveGames, ListNewestFirstAfterTheCurrentGameWhateverTheDates)
{
    writeSave("savegame_1.sav", header(2011, 5, 1, 9, 59, 59));
    writeSave("savegame_2.sav", header(2011, 5, 1, 10, 0, 0, "shipwreck"));
    // Dated after the current game: it must not take the current game's place.
    writeSave("savegame_3.sav", header(2099, 1, 1, 0, 0, 0, "map"));
    writeSave("savegame_5.sav", header(2010, 12, 31, 23, 59, 59));

    EXPECT_TRUE(module().hasSaveGames());
    EXPECT_EQ(listedFiles(false),
              (std::vector<std::string>{"savegame_3.sav", "savegame_2.sav", "savegame_1.sav", "savegame_5.sav"}));
    const std::vector<SaveGameInfo> withCurrent = module().getSaveGameInfoList(true);
    ASSERT_EQ(withCurrent.size(), 5u);
    EXPECT_EQ(withCurrent[0].fileName, "savegame_4.sav") << "the gap is the next new save";
    EXPECT_EQ(withCurrent[1].levelName, "map");
    EXPECT_EQ(withCurrent[2].levelName, "shipwreck");
    EXPECT_EQ(withCurrent[2].hour, 10);
}

TEST_F(SaveGames, ListLeavesOutFilesThatCannotBeLoadedEachWithItsLine)
{
    writeSave("good.sav", header(2011, 5, 1, 10, 0, 0));
    writeSave("old.sav", header(2011, 5, 2, 10, 0, 0), [](TumoSaveGameDesc& d) { d.saveGameInfo.version = 7; });
    writeSave("eight.sav", header(2011, 4, 30, 10, 0, 0), [](TumoSaveGameDesc& d) { d.saveGameInfo.version = 8; });
    writeSave("lost.sav", header(2011, 5, 3, 10, 0, 0, "atlantis"));
    writeSave("short.sav", header(2011, 5, 4, 10, 0, 0));
    const std::string whole = Koro::Testing::readTextFile(saveDirectory() / "short.sav");
    Koro::Testing::writeTextFile(saveDirectory() / "short.sav", whole.substr(0, whole.size() - 3));
    std::string altered = whole;
    altered[altered.size() - 2] ^= 0x20;
    Koro::Testing::writeTextFile(saveDirectory() / "altered.sav", altered);
    Koro::LevelDesc foreign(ObjectName("dock"));
    Koro::FileResourceLoader files;
    ASSERT_TRUE(foreign.storeAsBinFile((saveDirectory() / "foreign.sav").string(), &files));

    EXPECT_EQ(listedFiles(false), (std::vector<std::string>{"good.sav", "eight.sav"}));
    EXPECT_TRUE(debugLog->contains("The savegame 'old.sav' is outdated and cannot be loaded."));
    for (const char* name : {"lost.sav", "short.sav", "altered.sav", "foreign.sav"})
        EXPECT_TRUE(debugLog->contains("The savegame '" + std::string(name) + "' cannot be loaded.")) << name;
}

TEST_F(SaveGames, TheLoadabilityOfASaveByNameIsReadFromTheSaveGroup)
{
    writeSave("good.sav", header(2011, 5, 1, 10, 0, 0));
    writeSave("old.sav", header(2011, 5, 2, 10, 0, 0), [](TumoSaveGameDesc& d) { d.saveGameInfo.version = 7; });
    game().application().refreshSaveResourceGroup();
    struct Case
    {
        const char* file;
        bool loadable;
    };
    for (const Case& c : {Case{"good.sav", true}, Case{"old.sav", false}, Case{"absent.sav", false}})
    {
        TumoSaveGameDesc desc;
        EXPECT_EQ(desc.isSaveGameLoadable(c.file), c.loadable) << c.file;
    }
    EXPECT_TRUE(debugLog->contains("The save game 'old.sav' is outdated and cannot be loaded."));
}

TEST_F(SaveGames, EachXmlFileOfAListingStartsFresh)
{
    const fs::path full = saveDirectory() / "full.xml";
    const fs::path partial = saveDirectory() / "partial.xml";
    const auto property = [](const char* key, std::uint32_t value)
    { return std::string("<Property name=\"") + key + "\" value=\"" + std::to_string(value) + "\"/>"; };
    const std::string dock = std::to_string(ObjectName::hashOf("dock"));
    Koro::Testing::writeTextFile(
        full, "<SaveGame><Properties>" + property("info.year", 2011) + property("info.month", 5) +
                  property("info.day", 1) + property("info.hour", 10) + property("info.minutes", 30) +
                  property("info.playTimeInSeconds", 77) +
                  property("info.mainLevelName", ObjectName::hashOf("shipwreck")) + "</Properties></SaveGame>");
    Koro::Testing::writeTextFile(partial, "<SaveGame><Properties>" + property("info.year", 2012) +
                                              property("info.mainLevelName", ObjectName::hashOf("dock")) +
                                              "</Properties></SaveGame>");
    Koro::Testing::writeTextFile(saveDirectory() / "empty.xml", "");

    TumoSaveGameDesc desc;
    SaveGameInfo first;
    SaveGameInfo second;
    SaveGameInfo third;
    bool ok = false;
    desc.getSaveGameInfo(first, full.string(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(first.levelName, "shipwreck");
    EXPECT_EQ(first.minutes, 30);
    desc.getSaveGameInfo(second, partial.string(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(second.year, 2012);
    EXPECT_EQ(second.levelName, "dock");
    EXPECT_EQ(second.month, 0) << "nothing of the file before";
    EXPECT_EQ(second.minutes, 0);
    EXPECT_EQ(second.playTimeInSeconds, 0u);
    EXPECT_EQ(second.fileName, partial.string());
    desc.getSaveGameInfo(third, (saveDirectory() / "empty.xml").string(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(desc.isSaveGameLoadable(partial.string()));
}

TEST_F(SaveGames, SavingShowsTheMessageAndNewSavesTakeTheLowestFreeNumbers)
{
    for (const char* expected : {"savegame_1.sav", "savegame_2.sav"})
    {
        const std::string name = Tumo::makeSaveGameFileName();
        EXPECT_EQ(name, expected);
        EXPECT_TRUE(module().saveGame(name));
        EXPECT_EQ(shownText(), interfaceText("ID_MENU_GAME_SAVED"));
        EXPECT_TRUE(fs::exists(saveDirectory() / expected));
    }
    EXPECT_EQ(module().getSaveGameInfoList(false).size(), 2u);
    fs::rename(saveDirectory() / "savegame_2.sav", saveDirectory() / "savegame_3.sav");
    game().advance(Step);
    EXPECT_EQ(Tumo::makeSaveGameFileName(), "savegame_2.sav");
    fs::remove(saveDirectory() / "savegame_1.sav");
    game().advance(Step);
    EXPECT_EQ(Tumo::makeSaveGameFileName(), "savegame_1.sav");
}

TEST_F(SaveGames, AFailedSaveShowsItsMessageAndLeavesTheEarlierFileWhole)
{
    ASSERT_TRUE(module().saveGame("savegame_1.sav"));
    const std::string earlier = Koro::Testing::readTextFile(saveDirectory() / "savegame_1.sav");
    hud().setHintCount(9);

    // No room: writes past a few bytes fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit tiny = before;
    tiny.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const bool savedWithoutRoom = module().saveGame("savegame_1.sav");
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(savedWithoutRoom);
    EXPECT_EQ(shownText(), interfaceText("ID_MENU_SAVE_FAILED"));
    EXPECT_EQ(Koro::Testing::readTextFile(saveDirectory() / "savegame_1.sav"), earlier);

    // No folder.
    const fs::path moved = game().userDirectory() / "saves-moved";
    fs::rename(saveDirectory(), moved);
    game().application().getGUIWindowManager()->showText("", 0.0f);
    EXPECT_FALSE(module().saveGame("savegame_1.sav"));
    EXPECT_EQ(shownText(), interfaceText("ID_MENU_SAVE_FAILED"));
    EXPECT_EQ(Koro::Testing::readTextFile(moved / "savegame_1.sav"), earlier);
    EXPECT_TRUE(game().logContains("The game was not saved as 'savegame_1.sav'"));
}

TEST_F(SaveGames, NamesOutsideTheSaveFolderAreRefusedAlsoFromScripts)
{
    for (const char* name : {"../outside.sav", "/tmp/outside.sav", "sub/outside.sav", "..", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(module().saveGame(name));
        EXPECT_FALSE(module().loadGame(name));
    }
    game().application().executeScriptLine("TumoApp:saveGame('../script.sav')");
    EXPECT_FALSE(fs::exists(game().userDirectory() / "script.sav"));
    EXPECT_FALSE(fs::exists(game().userDirectory() / "outside.sav"));
    EXPECT_TRUE(game().logContains("Refused the save name '../script.sav': not a plain file name"));
    EXPECT_FALSE(game().logContains("Script error"));
}

TEST_F(SaveGames, LoadingPutsTheSavedGameBackAndStartsItsMusic)
{
    hud().addTextIconEntry(ObjectName("lantern"), 2);
    hud().addInventoryItem(ObjectName("key"));
    hud().setHintCount(1);
    module().getLevelMusicMap()[ObjectName("dock")] = ObjectName("ambient_harbour");
    module().setPlayTimeInSeconds(321);
    ASSERT_TRUE(module().saveGame("savegame_1.sav"));

    Koro::LevelManager::getInstance().setMainLevelName(ObjectName("shipwreck"));
    game().advance(SettleSeconds);
    hud().setHintCount(3);
    module().getLevelMusicMap().clear();
    module().setPlayTimeInSeconds(999);

    ASSERT_TRUE(module().loadGame("savegame_1.sav"));
    EXPECT_EQ(mainLevel(), ObjectName("dock"));
    EXPECT_TRUE(module().isGameRunning());
    EXPECT_EQ(hud().getHintCount(), 1);
    EXPECT_TRUE(hud().hasInventoryItem(ObjectName("key")));
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("lantern")));
    EXPECT_EQ(module().getPlayTimeInSeconds(), 321u);
    EXPECT_EQ(module().getLevelMusicMap()[ObjectName("dock")], ObjectName("ambient_harbour"));
    EXPECT_EQ(Koro::SoundManagerOAL::getInstance().getCurrentMusicName().toString(), "Shared/ambient_harbour");
    EXPECT_FALSE(game().logContains("ERROR")) << game().logText();
    for (const char* name : {"load_image", "load_background"})
    {
        if (const Koro::GUIWindow* window = game().element(name))
        {
            EXPECT_FALSE(window->isVisible()) << name;
        }
    }
}

TEST_F(SaveGames, AFileThatCannotBeLoadedChangesNothing)
{
    writeSave("good.sav", header(2011, 5, 1, 10, 0, 0));
    const std::string whole = Koro::Testing::readTextFile(saveDirectory() / "good.sav");
    Koro::Testing::writeTextFile(saveDirectory() / "short.sav", whole.substr(0, whole.size() / 2));
    std::string altered = whole;
    altered[altered.size() / 2] ^= 0x01;
    Koro::Testing::writeTextFile(saveDirectory() / "altered.sav", altered);
    writeSave("old.sav", header(2011, 5, 1, 10, 0, 0), [](TumoSaveGameDesc& d) { d.saveGameInfo.version = 7; });
    writeSave("lost.sav", header(2011, 5, 1, 10, 0, 0),
              [](TumoSaveGameDesc& d) { d.setMainLevelName(ObjectName("atlantis")); });
    Koro::LevelDesc foreign(ObjectName("dock"));
    Koro::FileResourceLoader files;
    ASSERT_TRUE(foreign.storeAsBinFile((saveDirectory() / "foreign.sav").string(), &files));

    module().quitToMainMenu();
    game().advance(SettleSeconds);
    ASSERT_EQ(mainLevel(), ObjectName("intro"));
    ASSERT_FALSE(module().isGameRunning());
    hud().setHintCount(7);
    for (const char* name : {"short.sav", "altered.sav", "old.sav", "lost.sav", "foreign.sav", "missing.sav"})
    {
        SCOPED_TRACE(name);
        game().application().getGUIWindowManager()->showText("", 0.0f);
        EXPECT_FALSE(module().loadGame(name));
        EXPECT_EQ(mainLevel(), ObjectName("intro"));
        EXPECT_FALSE(module().isGameRunning());
        EXPECT_EQ(hud().getHintCount(), 7);
        EXPECT_EQ(shownText(), interfaceText("ID_MENU_LOAD_FAILED"));
        EXPECT_TRUE(game().logContains("The save game '" + std::string(name) + "' was not loaded"));
    }
    EXPECT_TRUE(debugLog->contains("The save game '" + (saveDirectory() / "old.sav").string() +
                                   "' is outdated and cannot be loaded."));
    EXPECT_TRUE(game().logContains("the game has no level 'atlantis'"));
    EXPECT_TRUE(game().logContains("the checksum does not match"));
}

TEST_F(SaveGames, AVersion8SaveLoads)
{
    hud().setHintCount(2);
    writeSave("eight.sav", header(2011, 5, 1, 10, 0, 0),
              [](TumoSaveGameDesc& d)
              {
                  d.saveGameInfo.version = 8;
                  d.hintsEnabled = false;
              });
    hud().setHintCount(5);
    ASSERT_TRUE(module().loadGame("eight.sav"));
    EXPECT_EQ(hud().getHintCount(), 2);
    EXPECT_FALSE(hud().getHintsEnabled()) << "the fields after the timer are read from their own place";
}

TEST_F(SaveGames, ATimedGameLoadedOverARelaxedOneKeepsItsTimer)
{
    hud().setTimerTicking(false);
    hud().setTimerValue(120.0f);
    ASSERT_FALSE(module().isRelaxMode());
    ASSERT_TRUE(module().saveGame("timed.sav"));

    module().setRelaxMode(true);
    hud().setTimerValue(5.0f);
    ASSERT_TRUE(module().loadGame("timed.sav"));
    EXPECT_FALSE(module().isRelaxMode());
    EXPECT_EQ(hud().getTimerValue(), 120.0f);
    EXPECT_EQ(hud().getTimerStartValue(), 120.0f);
}

TEST_F(SaveGames, ARestoredTimerAtZeroIsNoTimeRunningOut)
{
    // The dock's script answers a timer that runs out with a fresh countdown.
    hud().setTimerTicking(false);
    writeSave("stopped.sav", header(2011, 5, 1, 10, 0, 0), [](TumoSaveGameDesc& d) { d.timerValue = 0.0f; });
    hud().setTimerValue(50.0f);
    ASSERT_TRUE(module().loadGame("stopped.sav"));
    EXPECT_EQ(hud().getTimerValue(), 0.0f);
}

TEST_F(SaveGames, QuitToMainMenuEntersIntroAndForgetsTheGame)
{
    hud().addInventoryItem(ObjectName("key"));
    hud().addTextIconEntry(ObjectName("lantern"));
    Koro::LevelManager::getInstance().setMainLevelName(ObjectName("shipwreck"));
    game().advance(SettleSeconds);
    module().quitToMainMenu();
    game().advance(SettleSeconds);
    EXPECT_EQ(mainLevel(), ObjectName("intro"));
    EXPECT_FALSE(module().isGameRunning());
    EXPECT_TRUE(hud().inventories.empty() || std::all_of(hud().inventories.begin(), hud().inventories.end(),
                                                         [](const auto& level) { return level.second.size() == 0; }));
    for (const auto& [name, level] : Koro::LevelManager::getInstance().getObjectMap())
        EXPECT_TRUE(level->getSaveGameLevelDesc().isNull()) << name.toString();
}

TEST_F(SaveGames, ScriptsSaveLoadQuitAndClearThroughThePackage)
{
    lua_State* state = game().application().getScriptInterpreter()->getLuaState();
    const auto run = [state](const std::string& chunk)
    {
        std::string error;
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 0, 0) != 0)
        {
            error = lua_tostring(state, -1);
            lua_pop(state, 1);
        }
        return error;
    };
    const auto global = [state](const char* name)
    {
        lua_getglobal(state, name);
        std::string text = lua_isboolean(state, -1) ? (lua_toboolean(state, -1) ? "true" : "false")
                                                    : (lua_tostring(state, -1) ? lua_tostring(state, -1) : "nil");
        lua_pop(state, 1);
        return text;
    };

    ASSERT_EQ(run("saved, savedName = TumoApp:saveGame('savegame_7.sav')"), "");
    EXPECT_EQ(global("saved"), "true");
    EXPECT_EQ(global("savedName"), "savegame_7.sav");
    EXPECT_TRUE(fs::exists(saveDirectory() / "savegame_7.sav"));
    ASSERT_EQ(run("refused, refusedName = TumoApp:saveGame('../savegame_7.sav')"), "");
    EXPECT_EQ(global("refused"), "false");
    EXPECT_EQ(global("refusedName"), "../savegame_7.sav");
    EXPECT_NE(run("TumoApp:loadGame()").find("error in function 'loadGame'."), std::string::npos);

    hud().addInventoryItem(ObjectName("key"));
    ASSERT_EQ(run("TumoApp:clearSaveGameInfo()"), "");
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("key")));
    ASSERT_EQ(run("TumoApp:quitToMainMenu()"), "");
    EXPECT_EQ(mainLevel(), ObjectName("intro"));
    ASSERT_EQ(run("loaded, loadedName = TumoApp:loadGame('savegame_7.sav')"), "");
    EXPECT_EQ(global("loaded"), "true");
    EXPECT_EQ(global("loadedName"), "savegame_7.sav");
    EXPECT_EQ(mainLevel(), ObjectName("dock"));
    EXPECT_TRUE(module().isGameRunning());
}

class StartingLevel : public Koro::Testing::GameFixture
{
};

TEST_F(StartingLevel, LastIsTheLevelOfTheNewestSave)
{
    Koro::Testing::ScratchDirectory scratch;
    const fs::path user = scratch.path() / "user";
    fs::create_directories(user / "saves");
    // Saves made without a running game: the header and an engine part naming the level.
    struct Save
    {
        const char* file;
        SaveGameInfo info;
    };
    const Save saves[] = {{"savegame_1.sav", header(2011, 5, 1, 10, 0, 0, "map")},
                          {"savegame_2.sav", header(2012, 5, 1, 10, 0, 0, "shipwreck")}};
    for (const Save& save : saves)
    {
        TumoSaveGameDesc desc;
        desc.saveGameInfo = save.info;
        desc.setMainLevelName(ObjectName(save.info.mainLevelName));
        Koro::FileResourceLoader files;
        ASSERT_TRUE(desc.storeAsBinFile((user / "saves" / save.file).string(), &files));
    }
    GameOptions options = dockOptions();
    options.userDirectory = user;
    options.settings = {{"game_mode", "None"}, {"starting_level", "last"}};
    boot(options);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("shipwreck"));
}

} // namespace
