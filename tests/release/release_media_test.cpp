// The release form of the game: the folder the build makes, played with binary_files=true as a player would, and
// the program that writes its binary descriptions, run on small game folders of the tests' own.

#include "TumoLevelsDesc.h"
#include "TumoPlugin.h"
#include "hud/SamplePlay.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "sprites/TumoSpriteLayerComponentDesc.h"
#include "support/GameFixture.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/LevelDesc.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Conversation.h"
#include "engine/story/Quest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Koro::ObjectName;
using Koro::Testing::writeTextFile;
using Tumo::Testing::SampleSettleSeconds;
/// Longer than any line of the dock's talk takes to read.
constexpr float LongestReadingSeconds = 4.0f;
constexpr int MaxGreetingLines = 3;

fs::path releaseGameDirectory()
{
    return Koro::Testing::stagedGameDirectory().parent_path() / "game-release";
}

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// --- The release folder ---------------------------------------------------------------------------------------------

TEST(ReleaseFolderTest, HoldsTheBinaryFormsAndNoneOfTheirSources)
{
    const fs::path release = releaseGameDirectory();
    ASSERT_TRUE(fs::is_directory(release)) << release;

    // What binary mode reads, wherever its resource folders lie.
    const char* const binaryFiles[] = {
        "media-release.cfg",
        "media/levels.bin",
        "media/Tumo.bin",
        "media/emote_preset_mgr.bin",
        "media/attach_registry.bin",
        "media/shared/quests/quests.bin",
        "media/shared/dock_talk.conversation.bin",
        "media/shared/string_tables/interface.string_table.bin",
        "media/shared/string_tables/conversations.string_table.bin",
    };
    for (const char* file : binaryFiles)
        EXPECT_TRUE(fs::is_regular_file(release / file)) << file;

    // Every listed level: its description alone in its folder, its media in the archive beside it.
    Tumo::LevelsDesc levels;
    ASSERT_TRUE(levels.initFromBinFile((release / "media/levels.bin").string()));
    ASSERT_FALSE(levels.getLevelNames().empty());
    for (const std::string& level : levels.getLevelNames())
    {
        const fs::path folder = release / "media/levels" / level;
        EXPECT_TRUE(fs::is_regular_file(folder / (level + ".level.bin"))) << level;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << level;
        EXPECT_TRUE(fs::is_regular_file(folder.string() + ".dat")) << level;
    }

    const char* const sourceEndings[] = {".level.xml",
                                         "levels.xml",
                                         ".quest_manager.xml",
                                         ".conversation.xml",
                                         ".string_table.xml",
                                         "emote_preset_mgr.description.xml",
                                         ".lua",
                                         "quest_manager.bin"};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(release))
    {
        for (const char* ending : sourceEndings)
            EXPECT_FALSE(endsWith(entry.path().filename().string(), ending)) << entry.path();
    }
}

Koro::Testing::GameOptions releaseOptions(const std::string& startingLevel)
{
    Koro::Testing::GameOptions options = Tumo::Testing::sampleOptions(startingLevel);
    options.gameDirectory = releaseGameDirectory();
    options.settings.insert(options.settings.begin(), {"binary_files", "true"});
    return options;
}

void expectACleanLog(const Koro::Testing::GameSession& game)
{
    EXPECT_FALSE(game.logContains("ERROR")) << game.logText();
    EXPECT_FALSE(game.logContains("WARNING")) << game.logText();
    EXPECT_FALSE(game.logContains("Script error")) << game.logText();
}

class ReleaseLevelTest : public Koro::Testing::GameFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ReleaseLevelTest, IsEnteredFromItsArchiveWithoutAnErrorOrAWarning)
{
    boot(releaseOptions(GetParam()));
    game().advance(SampleSettleSeconds);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName(GetParam()));
    expectACleanLog(game());
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, ReleaseLevelTest,
                         ::testing::Values("intro", "map", "dock", "shipwreck", "chart_puzzle"));

class ReleasePlayTest : public Tumo::Testing::SamplePlayTest
{
protected:
    void SetUp() override { start(releaseOptions("dock")); }
};

TEST_F(ReleasePlayTest, TheDockPlaysFromTheBinaryFormsWithoutAnErrorOrAWarning)
{
    EXPECT_TRUE(game().logContains("Loading file 'levels.bin'..."));
    EXPECT_TRUE(game().logContains("1 conversation(s) read"));

    // A found object leaves the scene and the list, whose lines come from the binary string table.
    ASSERT_TRUE(hud().hasTextIconEntry(ObjectName("anchor")));
    clickObject("anchor");
    EXPECT_FALSE(object("anchor")->isActive());
    EXPECT_FALSE(hud().hasTextIconEntry(ObjectName("anchor")));

    // The key from the level's archive opens the shed, as the compiled main script has it.
    clickObject("key");
    ASSERT_TRUE(hud().hasInventoryItem(ObjectName("key")));
    clickWindow(hud().inventoryImageWindows[0]);
    clickObject("shed_door");
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("key")));
    EXPECT_TRUE(object("lantern")->isActive());

    // The dockhand's talk, read from its binary form, offers its questions in words.
    clickObject("dockhand");
    ASSERT_TRUE(Koro::ConversationManager::getInstance().isRunning());
    const auto& choices = Tumo::MultiChoicePresenter::getInstance().getChoiceWindows();
    for (int line = 0; line < MaxGreetingLines && choices.empty(); ++line)
        game().advance(LongestReadingSeconds * 2);
    ASSERT_FALSE(choices.empty());
    for (const Koro::GUIWindow* choice : choices)
    {
        EXPECT_FALSE(choice->getText().empty());
        EXPECT_EQ(choice->getText().find("ID_"), std::string::npos) << choice->getText();
    }

    expectACleanLog(game());
}

// --- The program that writes the binary forms -----------------------------------------------------------------------

struct ToolRun
{
    int exitCode = -1;
    std::string output;
};

/// Runs the program on the two folders, with what it writes to standard error.
ToolRun runTool(const fs::path& game, const fs::path& release)
{
    const fs::path tool = Koro::Testing::testBinaryDirectory() / "release_descriptions";
    const std::string command = "'" + tool.string() + "' '" + game.string() + "' '" + release.string() + "' 2>&1";
    ToolRun run;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return run;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get()))
        run.output += buffer.data();
    const int status = pclose(pipe.release());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ReleaseToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Koro::registerSceneComponents(components);
        Tumo::registerComponentFactories(components);
    }

    fs::path game() const { return scratch.path() / "game with blanks"; }
    fs::path release() const { return scratch.path() / "release"; }

    Koro::Testing::ScratchDirectory scratch;
    Koro::ComponentProvider components;
};

const char* const QuestFile =
    R"(<QuestManager><Quest name="%s"><Item name="Seen" done="true"/></Quest></QuestManager>)";

std::string questFile(const std::string& name)
{
    std::string text = QuestFile;
    return text.replace(text.find("%s"), 2, name);
}

TEST_F(ReleaseToolTest, WritesEachKindInBinaryFormMergesTheQuestsAndCopiesTheRest)
{
    writeTextFile(game() / "media/levels.xml", R"(<Levels><Level name="pier"/></Levels>)");
    writeTextFile(game() / "media/levels/pier/pier.level.xml", R"(<Level name="pier"><Properties/>
        <GameObject name="water"><Component type="SpriteLayer"><Properties>
        <Property name="m_SpriteImageFile" value="water.png"/></Properties></Component></GameObject></Level>)");
    writeTextFile(game() / "media/levels/pier/textures/water.png", "picture");
    writeTextFile(game() / "media/a.quest_manager.xml", questFile("Harbour"));
    writeTextFile(game() / "media/shared/quests/b.quest_manager.xml", questFile("Wreck"));
    // What an earlier run of the game stored beside its sources: left out, or replaced.
    writeTextFile(game() / "media/shared/quests/b.quest_manager.bin", "stale");
    writeTextFile(game() / "media/levels/pier/pier.level.bin", "stale");
    // A file that no description reads stays as it is, XML or not.
    writeTextFile(game() / "media/menus/title.layout.xml", "<Layout/>");

    const ToolRun run = runTool(game(), release());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");

    Tumo::LevelsDesc levels;
    ASSERT_TRUE(levels.initFromBinFile((release() / "media/levels.bin").string()));
    EXPECT_EQ(levels.getLevelNames(), std::list<std::string>{"pier"});

    Koro::LevelDesc level;
    ASSERT_TRUE(level.initFromBinFile((release() / "media/levels/pier/pier.level.bin").string()));
    ASSERT_EQ(level.getGameObjectDescs().size(), 1u);
    const auto& water = level.getGameObjectDescs().front()->getComponentDescs();
    ASSERT_EQ(water.size(), 1u);
    const auto* layer = dynamic_cast<const Tumo::SpriteLayerComponentDesc*>(water.front().get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->SpriteImageFile, "water.png");

    // The quests of both files in one, in the order of their paths, beside the first.
    Koro::QuestManagerDesc quests;
    ASSERT_TRUE(quests.initFromBinFile((release() / "media/quests.bin").string()));
    ASSERT_EQ(quests.getQuests().size(), 2u);
    EXPECT_EQ(quests.getQuests()[0].name, ObjectName("Harbour"));
    EXPECT_EQ(quests.getQuests()[1].name, ObjectName("Wreck"));
    EXPECT_FALSE(fs::exists(release() / "media/shared/quests/b.quest_manager.bin"));
    EXPECT_FALSE(fs::exists(release() / "media/a.quest_manager.xml"));

    // Without a source the registry is written empty, since binary mode reads it all the same.
    EXPECT_TRUE(fs::is_regular_file(release() / "media/attach_registry.bin"));
    EXPECT_EQ(Koro::Testing::readTextFile(release() / "media/levels/pier/textures/water.png"), "picture");
    EXPECT_EQ(Koro::Testing::readTextFile(release() / "media/menus/title.layout.xml"), "<Layout/>");
    EXPECT_FALSE(fs::exists(release() / "media/levels/pier/pier.level.xml"));
}

TEST_F(ReleaseToolTest, ASourceThatCannotBeReadFailsTheReleaseAndIsNamed)
{
    writeTextFile(game() / "media/levels.xml", R"(<Levels><Level name="pier"/></Levels>)");
    writeTextFile(game() / "media/levels/pier/pier.level.xml", "<Level name=\"pier\"><GameObject>");

    const ToolRun run = runTool(game(), release());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("pier.level.xml"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(release() / "media/levels/pier/pier.level.bin"));
}

} // namespace
