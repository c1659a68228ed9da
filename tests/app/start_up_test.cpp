#include "GameDirectory.h"
#include "ModuleHarness.h"
#include "TumoApplicationModule.h"
#include "TumoLevelsDesc.h"

#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelDesc.h"
#include "engine/scene/LevelManager.h"
#include "engine/script/ScriptInterpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Koro::ObjectName;
using Koro::Testing::GameFixture;
using Tumo::TumoApplicationModule;
using Tumo::Testing::GameDirectory;

namespace
{

/// A zip archive holding one empty file "readme.txt". OGRE refuses an archive without entries, and leaks it then.
const std::string
    SmallArchive("\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                 "\x00\x0a\x00\x00\x00\x72\x65\x61\x64\x6d\x65\x2e\x74\x78\x74\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00"
                 "\x00\x00\x00\x00\x21\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0a\x00\x00\x00\x00\x00\x00"
                 "\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00\x72\x65\x61\x64\x6d\x65\x2e\x74\x78\x74\x50\x4b\x05\x06"
                 "\x00\x00\x00\x00\x01\x00\x01\x00\x38\x00\x00\x00\x28\x00\x00\x00\x00\x00",
                 118);

TumoApplicationModule& theModule()
{
    return dynamic_cast<TumoApplicationModule&>(*Koro::Application::getInstance().getApplicationModule());
}

/// Records the source of every line as well, on a log manager of the test's own that outlives the game.
class StartUpTest : public GameFixture
{
protected:
    Koro::LogManager logs;
    Koro::Testing::LogRecorder recorder{*logs.getDefaultLog()};
};

TEST_F(StartUpTest, WithoutMenusTheGameRunsInTheStartingLevel)
{
    const GameDirectory directory({"dock", "intro", "map"});
    boot(directory.options({{"game_mode", "None"}, {"starting_level", "map"}}));

    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    for (const char* name : {"dock", "intro", "map"})
        EXPECT_TRUE(levels.has(name)) << name;
    Koro::Level* map = levels.getMainLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getName(), ObjectName("map"));
    EXPECT_EQ(map->getByName("hero", false), theModule().getPlayer());
    ASSERT_TRUE(map->has("gameCamera"));
    EXPECT_EQ(map->getActiveCamera(), map->getByName("gameCamera", true));

    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    EXPECT_EQ(states.getTopGameStateName(), ObjectName("Main"));
    EXPECT_EQ(states.getGameStateStack()->size(), 1u);
    for (const char* state : {"PointNClick", "Main", "LevelChange"})
        EXPECT_NE(states.getByName(state, false), nullptr) << state;
    EXPECT_FALSE(states.isFading()) << "no fade-in without menus";
    EXPECT_TRUE(theModule().isGameRunning());
    EXPECT_TRUE(fs::exists(game().userDirectory() / "logs" / "missingStringIDs"));

    // Every line of the sequence names it as its source, whichever of its steps writes the line.
    std::vector<std::string> lines;
    for (const Koro::Testing::LogRecorder::Message& message :
         recorder.from("Tumo::TumoApplicationModule::initPostRenderWindow"))
    {
        EXPECT_EQ(message.level, Koro::LogLevel::Information) << message.text;
        lines.push_back(message.text);
    }
    auto at = lines.begin();
    for (const char* step :
         {"Parsing file 'levels.xml'...", "  Registering GameStateFactory for Components of type 'Main'",
          "  Registering GameStateFactory for GameState of type 'LevelChange'",
          "Initializing the EmotePresetManager..."})
    {
        at = std::find(at, lines.end(), step);
        EXPECT_NE(at, lines.end()) << "missing or out of order: " << step;
    }
}

TEST_F(StartUpTest, ShutDownDropsTheLevelHandlers)
{
    const GameDirectory directory({"dock", "map"});
    boot(directory.options({{"game_mode", "None"}}));
    EXPECT_TRUE(theModule().shutdown());
    Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    ASSERT_TRUE(levels.setMainLevelName("map"));
    EXPECT_FALSE(levels.getMainLevel()->has("hero"));
}

TEST_F(StartUpTest, AGameWhoseMainScriptFailsToLoadNamesEachMissingFunctionOnceAndGoesOn)
{
    const GameDirectory directory({"dock", "map"});
    Koro::Testing::writeTextFile(directory.path() / "media" / "Tumo.lua", "function preRun(\n");
    boot(directory.options({{"game_mode", "None"}, {"starting_level", "dock"}}));

    Koro::ScriptInterpreter* scripts = game().application().getScriptInterpreter();
    ASSERT_NE(scripts, nullptr);
    const Koro::ObjectEventArgs click(nullptr, theModule().getPlayer());
    for (int round = 0; round < 3; ++round)
    {
        theModule().preRun();
        theModule().postRun();
        EXPECT_FALSE(scripts->executeScriptedEventHandler("onInvalidSpriteIconClicked", click));
        game().advance(0.1f);
    }
    EXPECT_TRUE(game().isRunning());

    const auto linesNaming = [this](const std::string& fragment)
    {
        int count = 0;
        for (const Koro::Testing::LogRecorder::Message& message : recorder.messages)
            count += message.level <= Koro::LogLevel::Warning && message.text.find(fragment) != std::string::npos;
        return count;
    };
    EXPECT_EQ(linesNaming("Tumo.lua"), 1) << "the failed load";
    for (const std::string function : {"preRun", "postRun", "onInvalidSpriteIconClicked"})
        EXPECT_EQ(linesNaming("'" + function + "'"), 1) << function;
}

TEST_F(StartUpTest, AGameModeWithMenusOpensTheMenuOverPlayAndWaitsForANewGame)
{
    const GameDirectory directory({"intro"});
    boot(directory.options({{"game_mode", "Default"}}));
    EXPECT_FALSE(theModule().isGameRunning());
    const Koro::GameStateManager::Stack& stack = *Koro::GameStateManager::getInstance().getGameStateStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0]->getName(), ObjectName("Main"));
    EXPECT_EQ(stack[1]->getName(), ObjectName("TumoMenu"));
}

TEST_F(StartUpTest, BinaryModeReadsTheBinaryFiles)
{
    const GameDirectory directory({});
    Tumo::LevelsDesc list;
    list.getLevelNames() = {"dock", "intro"};
    ASSERT_TRUE(list.storeAsBinFile((directory.path() / "levels.bin").string()));
    for (const std::string& name : list.getLevelNames())
    {
        fs::create_directories(directory.levelFolder(name));
        ASSERT_TRUE(
            Koro::LevelDesc(name).storeAsBinFile((directory.levelFolder(name) / (name + ".level.bin")).string()));
        // In binary mode a level's media come packed in an archive beside its folder.
        Koro::Testing::writeTextFile(directory.levelFolder(name).string() + ".dat", SmallArchive);
    }
    boot(directory.options({{"game_mode", "None"}, {"binary_files", "true"}}));

    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("intro"));
    EXPECT_TRUE(game().logContains("Loading file 'levels.bin'..."));
    EXPECT_TRUE(game().logContains("  Loading Binary Quest File 'quests.bin'"));
}

struct StartingLevelCase
{
    const char* name;
    const char* gameMode;
    const char* startingLevel;
    std::vector<std::string> levels;
    const char* expected;
};

class StartingLevelTest : public GameFixture, public ::testing::WithParamInterface<StartingLevelCase>
{
};

TEST_P(StartingLevelTest, ResolvesToAListedLevel)
{
    const StartingLevelCase& c = GetParam();
    const GameDirectory directory(c.levels);
    boot(directory.options({{"game_mode", c.gameMode}, {"starting_level", c.startingLevel}}));
    EXPECT_EQ(theModule().getStartingLevel(), ObjectName(c.expected));
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName(c.expected));
    EXPECT_TRUE(theModule().isGameRunning()) << "an empty game mode has no menus either";
}

template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

void PrintTo(const StartingLevelCase& c, std::ostream* out)
{
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartingLevelTest,
    ::testing::Values(StartingLevelCase{"LastWithoutSavesIsIntro", "None", "last", {"dock", "intro"}, "intro"},
                      StartingLevelCase{"LastWithoutIntroIsTheFirst", "None", "last", {"dock", "map"}, "dock"},
                      StartingLevelCase{"UnknownIsTheFirst", "", "nowhere", {"map", "dock"}, "map"}),
    caseName<StartingLevelCase>);

struct LevelListCase
{
    const char* name;
    std::vector<std::string> levels;
    /// Replaces the list's file: empty for no file at all, null to keep the list as written.
    const char* file;
    const char* reason;
};

void PrintTo(const LevelListCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadLevelListTest : public ::testing::TestWithParam<LevelListCase>
{
};

TEST_P(BadLevelListTest, EndsStartUpNamingFileAndReason)
{
    const LevelListCase& c = GetParam();
    const GameDirectory directory(c.levels);
    if (c.file && *c.file)
        Koro::Testing::writeTextFile(directory.path() / "levels.xml", c.file);
    else if (c.file)
        fs::remove(directory.path() / "levels.xml");
    try
    {
        Koro::Testing::GameSession session(directory.options({{"game_mode", "None"}}));
        ADD_FAILURE() << "start-up went on";
    }
    catch (const Koro::Exception& e)
    {
        EXPECT_NE(e.getDescription().find("'levels.xml'"), std::string::npos) << e.getDescription();
        EXPECT_NE(e.getDescription().find(c.reason), std::string::npos) << e.getDescription();
        EXPECT_EQ(e.getDescription().find('\n'), std::string::npos) << "one line: " << e.getDescription();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadLevelListTest,
    ::testing::Values(LevelListCase{"Missing", {}, "", "cannot be read"},
                      LevelListCase{"Malformed", {"intro"}, "<Levels><Level name=\"intro\"", "cannot be read"},
                      LevelListCase{"Empty", {}, nullptr, "it lists no level"},
                      LevelListCase{"Nameless", {"intro", ""}, nullptr, "level 2 has no name"},
                      LevelListCase{"Duplicate", {"intro", "map", "intro"}, nullptr, "level 'intro' is listed twice"}),
    caseName<LevelListCase>);

} // namespace
