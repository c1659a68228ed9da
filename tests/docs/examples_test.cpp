// The documents' examples, run as a level or menu maker would use them: each file under docs/examples is read by
// the game's own readers or run by its script interpreter, so that a page whose example breaks fails here.

#include "hud/TumoInterface.h"
#include "menu/MenuTesting.h"
#include "save/TumoSaveGameDesc.h"

#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"
#include "engine/script/ScriptInterpreter.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

namespace
{
using Koro::Testing::readTextFile;
using Koro::Testing::writeTextFile;

std::filesystem::path examples()
{
    return std::filesystem::path(TUMO_DOCS_DIR) / "examples";
}

std::string example(const std::string& name)
{
    return readTextFile(examples() / name);
}

Tumo::Interface& hud()
{
    return Tumo::Interface::getInstance();
}

class ExamplesTest : public Koro::Testing::GameFixture
{
protected:
    /// Runs a chunk; the empty text when it succeeded, else the error it raised.
    static std::string run(const std::string& chunk)
    {
        lua_State* state = Koro::Application::getInstance().getScriptInterpreter()->getLuaState();
        std::string error;
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 0, 0) != 0)
        {
            error = lua_tostring(state, -1);
            lua_pop(state, 1);
        }
        return error;
    }

    /// A game of the example level, its pictures copied beside it as a maker would, and an empty "dock", without
    /// the sample's script. The window is the reference area's size, so that window pixels are reference pixels.
    void bootExampleGame()
    {
        const std::filesystem::path levels = scratch.path() / "media" / "levels";
        writeTextFile(scratch.path() / "levels.xml", R"(<Levels><Level name="example"/><Level name="dock"/></Levels>)");
        writeTextFile(levels / "example" / "example.level.xml", example("example.level.xml"));
        std::filesystem::copy(examples() / "textures", levels / "example" / "textures");
        writeTextFile(levels / "dock" / "dock.level.xml", R"(<Level name="dock"><Properties/></Level>)");
        Koro::Testing::GameOptions options;
        options.gameDirectory = scratch.path();
        options.settings = {{"game_mode", "None"}, {"starting_level", "example"}};
        options.windowSize = {1280, 960};
        boot(options);
        game().advance(0.1f);
    }

    /// The staged sample game in play on a level.
    void bootSample(const std::string& level)
    {
        Koro::Testing::GameOptions options = MenuTesting::playOptions();
        options.settings = {{"game_mode", "None"}, {"starting_level", level}};
        boot(options);
    }

    Koro::Testing::ScratchDirectory scratch;
};

TEST(ExamplePages, ShowEachExampleAsItsFileHasIt)
{
    const std::pair<const char*, const char*> shown[] = {
        {"levels.md", "levels.xml"},       {"levels.md", "example.level.xml"},  {"levels.md", "alias.lua"},
        {"menus.md", "MenuExample.xml"},   {"scripting.md", "level_start.lua"}, {"scripting.md", "time_expired.lua"},
        {"scripting.md", "timed_map.lua"}, {"saves.md", "save_header.xml"},
    };
    for (const auto& [page, file] : shown)
    {
        const std::string text = readTextFile(examples().parent_path() / page);
        EXPECT_NE(text.find("```" + std::string(std::filesystem::path(file).extension() == ".lua" ? "lua" : "xml") +
                            "\n" + example(file) + "```"),
                  std::string::npos)
            << page << " does not show " << file << " as it stands";
    }
}

TEST(ExampleSaveHeader, ReadsAsTheHeaderOfAnXmlSave)
{
    TiXmlDocument document;
    document.Parse(example("save_header.xml").c_str());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    Tumo::TumoSaveGameDesc desc;
    desc.initPropertiesFromXml(document.RootElement());
    const Tumo::SaveGameInfo& info = desc.saveGameInfo;
    EXPECT_EQ(std::tie(info.year, info.month, info.day, info.hour, info.minutes, info.seconds),
              std::make_tuple(2026, 12, 29, 18, 30, 0));
    EXPECT_EQ(info.playTimeInSeconds, 754u);
    EXPECT_EQ(info.mainLevelName, 1234567890u);
}

TEST_F(ExamplesTest, TheLevelListMakesEveryLevelAndStartsAtTheFirst)
{
    const std::filesystem::path levels = scratch.path() / "media" / "levels";
    writeTextFile(scratch.path() / "levels.xml", example("levels.xml"));
    for (const char* name : {"intro", "dock"})
        writeTextFile(levels / name / (std::string(name) + ".level.xml"),
                      std::string(R"(<Level name=")").append(name).append(R"("><Properties/></Level>)"));
    Koro::Testing::GameOptions options;
    options.gameDirectory = scratch.path();
    options.settings = {{"game_mode", "None"}};
    boot(options);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), Koro::ObjectName("intro"));
    ASSERT_EQ(run(R"(assert(Koro.LevelManager:getInstancePtr():getByName("dock") ~= nil))"), "");
}

TEST_F(ExamplesTest, TheLevelFileMakesItsObjects)
{
    bootExampleGame();
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), Koro::ObjectName("example"));
    ASSERT_EQ(run(R"(
        local levels = Koro.LevelManager:getInstancePtr()
        local anchor = levels:getGameObjectByName("anchor")
        assert(levels:getGameObjectByName("example_background"):getComponent("SpriteLayer"):getInt("LayerZValue") == 0)
        assert(levels:getGameObjectByName("example_front"):getComponent("SpriteLayer"):getInt("LayerZValue") == 1)
        local sprite = anchor:getComponent("SpriteInteraction")
        assert(sprite:get("ItemTypeName") == "anchor", sprite:get("ItemTypeName"))
        assert(sprite:get("ScriptMouseClickLeft") == "Dock.onObjectClicked")
        assert(anchor:getParent():getName():toString() == "example_front")
        assert(anchor:getComponent("Interaction"):get("DescName") == "ID_DOCK_ANCHOR")
    )"),
              "");
}

TEST_F(ExamplesTest, TheLevelShowsItsObjectWhereThePostLeavesItAndItIsFoundThere)
{
    // Reference pixels of the example's pictures: the anchor's left fluke lies beside the front layer's post, its
    // right fluke behind it.
    struct Spot
    {
        const char* what;
        int x, y;
        bool seen;
    };
    const Spot spots[] = {{"the left fluke", 658, 517, true}, {"the right fluke", 733, 517, false}};
    bootExampleGame();
    ASSERT_EQ(run("Dock = {}"), "");
    ASSERT_EQ(run(example("alias.lua")), "");
    const Koro::ObjectName anchor("anchor");
    hud().addTextIconEntry(anchor);
    const auto found = [this]
    { return run(R"(assert(not Koro.LevelManager:getInstancePtr():getGameObjectByName("anchor"):isActive()))") == ""; };

    std::uint32_t shown[std::size(spots)];
    for (std::size_t i = 0; i < std::size(spots); ++i)
        shown[i] = game().pixel(spots[i].x, spots[i].y);
    // The post takes the click meant for what it covers.
    game().click(spots[1].x, spots[1].y);
    game().advance(0.1f);
    ASSERT_FALSE(found()) << "a click on the post reached the anchor";
    EXPECT_TRUE(hud().hasTextIconEntry(anchor));

    game().click(spots[0].x, spots[0].y);
    game().advance(0.1f);
    ASSERT_TRUE(found()) << "a click on the anchor's visible fluke did not reach its alias";
    EXPECT_FALSE(hud().hasTextIconEntry(anchor));
    // With the anchor gone, what lay behind it shows: a change only where the anchor was seen.
    for (std::size_t i = 0; i < std::size(spots); ++i)
        EXPECT_EQ(game().pixel(spots[i].x, spots[i].y) != shown[i], spots[i].seen)
            << spots[i].what << " at " << spots[i].x << "," << spots[i].y;
}

TEST_F(ExamplesTest, TheMenuLayoutGivesItsItemsAndRecords)
{
    bootSample("dock");
    const std::string file = MenuTesting::writeLayoutFile(game(), "MenuExample.xml", example("MenuExample.xml"));
    Tumo::MenuLayout* layout = MenuTesting::menus().createMenuLayout("MenuExample");
    layout->initFromXmlFile(file);
    ASSERT_EQ(layout->getItems().size(), 2u);
    const Tumo::MenuLayout::ItemData& yes = layout->getItems().back();
    EXPECT_EQ(yes.name, "iExitYes");
    const auto* click = yes.events[Tumo::MenuLayout::MouseClickLeft];
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->func, "quitGame");
    EXPECT_EQ(click->sound, "menu_select.ogg");
    EXPECT_FALSE(game().logContains(file));
}

TEST_F(ExamplesTest, TheLevelStartFillsTheListWhenTheLevelBecomesMain)
{
    bootExampleGame();
    ASSERT_EQ(run(example("level_start.lua")), "");
    ASSERT_EQ(run("preRun()"), "");
    EXPECT_FALSE(hud().hasTextIconEntry(Koro::ObjectName("anchor")));
    Koro::LevelManager::getInstance().setMainLevelName(Koro::ObjectName("dock"));
    game().advance(1.0f);
    EXPECT_TRUE(hud().hasTextIconEntry(Koro::ObjectName("anchor")));
    EXPECT_GT(hud().getTimerValue(), 290.0f);
}

TEST_F(ExamplesTest, TheAliasTakesTheFoundObjectOffTheList)
{
    bootSample("dock");
    const Koro::ObjectName anchor("anchor");
    ASSERT_TRUE(hud().hasTextIconEntry(anchor));
    ASSERT_EQ(run(example("alias.lua")), "");
    // The arguments as a click hands them over: the clicked object is the second one.
    ASSERT_EQ(run(R"(
        local anchor = Koro.LevelManager:getInstancePtr():getGameObjectByName("anchor")
        assert(Dock.onObjectClicked({ getSecondObject = function() return anchor end }) == true)
        assert(not anchor:isActive())
    )"),
              "");
    EXPECT_FALSE(hud().hasTextIconEntry(anchor));
}

TEST_F(ExamplesTest, TimedExamplesActWhenTheirTimeComes)
{
    // The wreck's own restart on a time that ran out stands aside, so that the examples' handlers act alone.
    bootSample("shipwreck");
    ASSERT_EQ(run("Shipwreck.restart = nil"), "");
    ASSERT_EQ(run(example("time_expired.lua")), "");
    ASSERT_EQ(run(example("timed_map.lua")), "");
    ASSERT_EQ(run("Interface:setMapEnabled(false)"), "");
    hud().setTimerValue(0.5f);
    game().advance(1.0f);
    EXPECT_GT(hud().getTimerValue(), 110.0f);
    EXPECT_LE(hud().getTimerValue(), 120.0f);
    EXPECT_FALSE(hud().getMapEnabled());
    game().advance(1.5f);
    EXPECT_TRUE(hud().getMapEnabled());
}

} // namespace
