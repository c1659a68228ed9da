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

#include <OgreZip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

/// Runs the program on the two folders, with what it writes to standard error; `environment` is put before the
/// command as the shell takes it ("PATH=/x").
ToolRun runTool(const fs::path& game, const fs::path& release, const std::string& environment = "")
{
    const fs::path tool = Koro::Testing::testBinaryDirectory() / "release_descriptions";
    const std::string command =
        environment + " '" + tool.string() + "' '" + game.string() + "' '" + release.string() + "' 2>&1";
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

/// The names an archive holds, and the text of one of its files.
class ArchiveReader
{
public:
    explicit ArchiveReader(const fs::path& archive) : m_archive(m_factory.createInstance(archive.string(), true))
    {
        m_archive->load();
    }
    ~ArchiveReader()
    {
        m_archive->unload();
        m_factory.destroyInstance(m_archive);
    }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    std::vector<std::string> names() const
    {
        const Ogre::StringVectorPtr listed = m_archive->list(false, false);
        std::vector<std::string> result(listed->begin(), listed->end());
        std::sort(result.begin(), result.end());
        return result;
    }
    std::string text(const std::string& name) const { return m_archive->open(name)->getAsString(); }

private:
    Ogre::ZipArchiveFactory m_factory;
    Ogre::Archive* m_archive;
};

TEST_F(ReleaseToolTest, WritesEachKindInBinaryFormMergesTheQuestsAndCopiesTheRest)
{
    writeTextFile(game() / "media/levels.xml", R"(<Levels><Level name="pier"/></Levels>)");
    writeTextFile(game() / "media/Tumo.lua", "Pier = {}");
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
    EXPECT_EQ(Koro::Testing::readTextFile(release() / "media/menus/title.layout.xml"), "<Layout/>");

    // The level's files in its archive without their folders; the folder keeps only the binary description.
    const ArchiveReader archive(release() / "media/levels/pier.dat");
    EXPECT_EQ(archive.names(), (std::vector<std::string>{"pier.level.bin", "water.png"}));
    EXPECT_EQ(archive.text("water.png"), "picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(release() / "media/levels/pier"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_regular_file(release() / "media/levels/pier/pier.level.bin"));
    EXPECT_TRUE(fs::is_regular_file(release() / "media/Tumo.bin"));
    EXPECT_FALSE(fs::exists(release() / "media/Tumo.lua"));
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

/// The dock's arrangement under other names: a background, a front layer and one thing to find behind it, which the
/// maker's own part of the main script takes away when it is clicked.
const char* const PierLevel = R"(<Level name="pier"><Properties/>
    <GameObject name="pier_background"><Component type="SpriteLayer"><Properties>
        <Property name="m_SpriteImageFile" value="pier_background.png"/>
        <Property name="m_LayerZValue" value="0"/></Properties></Component></GameObject>
    <GameObject name="pier_front"><Component type="SpriteLayer"><Properties>
        <Property name="m_SpriteImageFile" value="pier_front.png"/>
        <Property name="m_LayerZValue" value="1"/></Properties></Component>
        <GameObject name="buoy"><Component type="SpriteInteraction"><Properties>
            <Property name="m_SpriteImageFile" value="buoy.png"/>
            <Property name="m_SpritePosition" value="0.6171875 0 0.5895833 0"/>
            <Property name="m_ScriptMouseClickLeft" value="Pier.onBuoyClicked"/></Properties></Component>
            <Component type="Interaction"><Properties>
            <Property name="m_DescName" value="ID_PIER_BUOY"/></Properties></Component></GameObject>
    </GameObject></Level>)";

const char* const PierScript = R"(
Pier = {}
function Pier.onBuoyClicked(args)
    args:getSecondObject():setActive(false)
    return true
end
)";

class ReleaseOfAGameTest : public Koro::Testing::GameFixture
{
protected:
    fs::path gameFolder() const { return scratch.path() / "my game"; }
    fs::path releaseFolder() const { return scratch.path() / "my game release"; }

    Koro::Testing::ScratchDirectory scratch;
};

TEST_F(ReleaseOfAGameTest, AGameFolderWithALevelAddedPlaysItsLevelFromTheReleaseForm)
{
    // The sample as a maker starts from it, with a level and a part of the main script of their own.
    Koro::Testing::copyStagedGame(gameFolder());
    const fs::path list = gameFolder() / "media/levels.xml";
    std::string levels = Koro::Testing::readTextFile(list);
    levels.insert(levels.find("</Levels>"), "<Level name=\"pier\"/>");
    writeTextFile(list, levels);
    const fs::path pier = gameFolder() / "media/levels/pier";
    writeTextFile(pier / "pier.level.xml", PierLevel);
    writeTextFile(gameFolder() / "media-src/levels/pier/descriptions/pier.objects.level.xml", PierLevel);
    const fs::path dock = gameFolder() / "media/levels/dock/textures";
    const std::pair<const char*, const char*> pictures[] = {{"dock_background.png", "pier_background.png"},
                                                            {"dock_layer_boats.png", "pier_front.png"},
                                                            {"anchor.png", "buoy.png"}};
    fs::create_directories(pier / "textures");
    for (const auto& [from, to] : pictures)
        fs::copy_file(dock / from, pier / "textures" / to);
    std::ofstream(gameFolder() / "media/Tumo.lua", std::ios::app) << PierScript;
    // What the text writers' lists left in the game folder.
    writeTextFile(gameFolder() / "all_descNames.csv", "ID_PIER_BUOY;MISSING_VALUE;;Interface;0;\n");

    const ToolRun run = runTool(gameFolder(), releaseFolder());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    for (const char* writers : {"media-src", "all_descNames.csv"})
        EXPECT_FALSE(fs::exists(releaseFolder() / writers)) << writers;

    Koro::Testing::GameOptions options = Tumo::Testing::sampleOptions("pier");
    options.gameDirectory = releaseFolder();
    options.settings.insert(options.settings.begin(), {"binary_files", "true"});
    boot(options);
    game().advance(SampleSettleSeconds);
    ASSERT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("pier"));
    for (const char* name : {"pier_background", "pier_front", "buoy"})
    {
        const Koro::GameObject* object = Tumo::Testing::sampleObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->isActive()) << name;
    }
    // The click hits the picture read from the archive and runs the maker's part of the compiled script.
    Tumo::Testing::clickObject(game(), "buoy");
    EXPECT_FALSE(Tumo::Testing::sampleObject("buoy")->isActive());
    expectACleanLog(game());
}

struct ToolFault
{
    const char* what;
    /// Spoils the game folder, a copy of a small sound one; the release folder is given as `release`.
    void (*spoil)(const fs::path& game, const fs::path& release);
    /// The release folder is taken inside the game folder.
    bool releaseInsideGame;
    const char* environment;
    /// What the message names.
    const char* named;
};

void writeSmallGame(const fs::path& game)
{
    writeTextFile(game / "media/levels.xml", R"(<Levels><Level name="pier"/></Levels>)");
    writeTextFile(game / "media/levels/pier/pier.level.xml", R"(<Level name="pier"><Properties/></Level>)");
    writeTextFile(game / "media/Tumo.lua", "Pier = {}");
}

const ToolFault ToolFaults[] = {
    {"a game folder that does not exist", [](const fs::path& game, const fs::path&) { fs::remove_all(game); }, false,
     "", "does not exist"},
    {"a folder that is no game folder",
     [](const fs::path& game, const fs::path&) { fs::remove(game / "media/levels.xml"); }, false, "",
     "has no level list 'media/levels.xml'"},
    {"no main script", [](const fs::path& game, const fs::path&) { fs::remove(game / "media/Tumo.lua"); }, false, "",
     "has no main script 'Tumo.lua'"},
    {"a main script that does not compile",
     [](const fs::path& game, const fs::path&) { writeTextFile(game / "media/Tumo.lua", "Pier = {\nfunction"); }, false,
     "", "Cannot compile the main script"},
    {"a listed level without its description",
     [](const fs::path& game, const fs::path&) { fs::remove(game / "media/levels/pier/pier.level.xml"); }, false, "",
     "The level 'pier'"},
    {"a release folder that holds files",
     [](const fs::path&, const fs::path& release) { writeTextFile(release / "kept.txt", "mine"); }, false, "",
     "is not empty"},
    {"a release folder inside the game folder", [](const fs::path&, const fs::path&) {}, true, "",
     "lies inside the game folder"},
    {"no zip to pack the archives", [](const fs::path&, const fs::path&) {}, false, "PATH=/nonexistent",
     "zip, found on the PATH, cannot be started"},
};

TEST_F(ReleaseToolTest, WhatStandsInTheWayOfAReleaseIsNamed)
{
    for (const ToolFault& fault : ToolFaults)
    {
        SCOPED_TRACE(fault.what);
        fs::remove_all(game());
        fs::remove_all(release());
        writeSmallGame(game());
        fault.spoil(game(), release());
        const fs::path target = fault.releaseInsideGame ? game() / "release" : release();
        const bool releaseHeldFiles = fs::exists(release());
        const ToolRun run = runTool(game(), target, fault.environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(fault.named), std::string::npos) << run.output;
        // A release folder that holds files is left as it was.
        if (releaseHeldFiles)
        {
            EXPECT_EQ(std::distance(fs::directory_iterator(release()), fs::directory_iterator()), 1);
            EXPECT_EQ(Koro::Testing::readTextFile(release() / "kept.txt"), "mine");
        }
    }
}

} // namespace
