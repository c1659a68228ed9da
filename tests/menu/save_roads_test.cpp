// Saving, overwriting, deleting and loading through the menus with the mouse, and what a failure of each leaves.

#include "MenuTesting.h"

#include "TumoApplicationModule.h"
#include "menu/TumoMenuDialogs.h"
#include "menu/TumoMenuLoadLayout.h"
#include "menu/TumoMenuSaveLayout.h"

#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using MenuTesting::choose;
using MenuTesting::menus;
using MenuTesting::SettleSeconds;
using MenuTesting::topState;

/// Escape is held shut for two stop-watch seconds after each press.
constexpr float MenuCooldownSeconds = 2.5f;

Tumo::TumoApplicationModule& module()
{
    return *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}

class SaveRoadsTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        boot(gameOptions());
        game().advance(SettleSeconds);
        ASSERT_EQ(topState(), "Main");
    }

    virtual Koro::Testing::GameOptions gameOptions() { return MenuTesting::playOptions(); }

    fs::path saves() { return game().userDirectory() / "saves"; }

    std::vector<std::string> saveFiles()
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(saves()))
            if (entry.path().extension() == ".sav")
                files.push_back(entry.path().filename().string());
        return files;
    }

    void openInGameMenu()
    {
        game().advance(MenuCooldownSeconds);
        game().pressKey(Koro::KeyCode::Escape);
        game().advance(SettleSeconds);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    }

    template <class Screen> static const Screen& screen(const char* name)
    {
        return dynamic_cast<const Screen&>(*menus().getByName(Koro::ObjectName(name), true));
    }
    static const Tumo::MenuSaveLayout& saveScreen() { return screen<Tumo::MenuSaveLayout>("MenuSave"); }
    static const Tumo::MenuLoadLayout& loadScreen() { return screen<Tumo::MenuLoadLayout>("MenuLoad"); }

    /// The button clicked once, or the first row's trigger clicked twice in a row, as the player chooses.
    void act(const char* button, bool onTheFirstRow)
    {
        if (onTheFirstRow)
        {
            const MenuTesting::Point row = MenuTesting::centreOf(game(), "iMenuSaveGameTrigger1");
            game().doubleClick(row.x, row.y);
        }
        else
            MenuTesting::clickElement(game(), button);
        game().advance(SettleSeconds);
    }

    /// Saves the game in progress into a new file through the save screen, as a player does.
    void saveAnew()
    {
        openInGameMenu();
        choose(game(), "isSave");
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuSave");
        choose(game(), "iFileSave");
    }
};

TEST_F(SaveRoadsTest, SavingAnewShowsTheNoticeWhichClosesTheMenu)
{
    openInGameMenu();
    choose(game(), "isSave");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuSave");
    EXPECT_EQ(saveScreen().getSaveGameList().size(), 1u) << "the game in progress alone";
    EXPECT_FALSE(game().element("iFileDelete")->isEnabled());
    EXPECT_NE(game().element("iMenuSaveGameNo1")->getText().find("(new)"), std::string::npos);

    MenuTesting::clickElement(game(), "iFileSave");
    // The save screen fades out and the notice in, a quarter of a second each; it stays half a second.
    game().advance(0.7f);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuSaveInfo");
    game().advance(SettleSeconds);
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(topState(), "Main");
    EXPECT_EQ(saveFiles().size(), 1u);
}

TEST_F(SaveRoadsTest, ASavedGameIsOverwrittenOnlyAfterYes)
{
    saveAnew();
    game().advance(SettleSeconds);
    ASSERT_EQ(saveFiles().size(), 1u);
    const fs::path file = saves() / saveFiles().front();
    const fs::file_time_type written = fs::last_write_time(file);

    openInGameMenu();
    choose(game(), "isSave");
    choose(game(), "iMenuSaveGameTrigger2");
    EXPECT_TRUE(game().element("iFileDelete")->isEnabled());
    choose(game(), "iFileSave");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuFileOverwrite");
    choose(game(), "iFileOverwriteNo");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuSave");
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(saveScreen().getSelectedIndex(), 0u) << "the list starts at its top again";

    choose(game(), "iMenuSaveGameTrigger2");
    choose(game(), "iFileSave");
    choose(game(), "iFileOverwriteYes");
    game().advance(SettleSeconds);
    EXPECT_EQ(saveFiles().size(), 1u);
    EXPECT_NE(fs::last_write_time(file), written);
    EXPECT_EQ(topState(), "Main");
}

TEST_F(SaveRoadsTest, DeletingRemovesTheChosenSaveAndReturnsToTheList)
{
    saveAnew();
    game().advance(SettleSeconds);
    ASSERT_EQ(saveFiles().size(), 1u);

    openInGameMenu();
    choose(game(), "isSave");
    choose(game(), "iMenuSaveGameTrigger2");
    choose(game(), "iFileDelete");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuFileDelete");
    choose(game(), "iFileDeleteYes");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuSave");
    EXPECT_TRUE(saveFiles().empty());
    EXPECT_EQ(saveScreen().getSaveGameList().size(), 1u);
}

TEST_F(SaveRoadsTest, ASavedGameIsLoadedFromTheLoadScreenAndResumedFromTheTitle)
{
    saveAnew();
    game().advance(SettleSeconds);
    openInGameMenu();
    EXPECT_TRUE(game().element("iLoad")->isEnabled());
    choose(game(), "iLoad");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuLoad");
    EXPECT_EQ(loadScreen().getSaveGameList().size(), 1u);
    EXPECT_EQ(game().element("iMenuSaveGameChapter1")->getText(), "The Old Dock");
    choose(game(), "iMenuSaveGameTrigger1");
    choose(game(), "iFileLoad");
    game().advance(SettleSeconds);
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(topState(), "Main");
    EXPECT_TRUE(module().isGameRunning());

    // Back at the title, "Continue" loads the newest save.
    openInGameMenu();
    choose(game(), "iMainMenu");
    game().advance(SettleSeconds);
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuStart");
    ASSERT_TRUE(game().element("iResume")->isVisible());
    choose(game(), "iResume");
    game().advance(SettleSeconds);
    EXPECT_EQ(topState(), "Main");
    EXPECT_TRUE(module().isGameRunning());
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), Koro::ObjectName("dock"));
}

TEST_F(SaveRoadsTest, AFailedSaveReturnsToTheSaveScreen)
{
    openInGameMenu();
    choose(game(), "isSave");
    // A folder in the new file's place cannot be replaced by the save.
    fs::create_directories(saves() / saveScreen().getSaveGameList().front().fileName / "in-the-way");
    choose(game(), "iFileSave");
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuSave");
    EXPECT_EQ(topState(), "TumoMenu");
}

TEST_F(SaveRoadsTest, AFailedLoadOpensTheMenuAgain)
{
    saveAnew();
    game().advance(SettleSeconds);
    ASSERT_EQ(saveFiles().size(), 1u);
    openInGameMenu();
    choose(game(), "iLoad");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuLoad");
    // The file goes bad after it was listed.
    std::ofstream(saves() / saveFiles().front(), std::ios::trunc) << "damaged";
    choose(game(), "iFileLoad");
    game().advance(SettleSeconds);
    EXPECT_EQ(topState(), "TumoMenu");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");
}

/// The same game with save and load screens that show nothing behind their elements: every fade of theirs ends
/// where it begins, inside the call that starts it.
class TransparentListsTest : public SaveRoadsTest
{
protected:
    Koro::Testing::GameOptions gameOptions() override
    {
        const fs::path folder = scratch.path() / "game";
        Koro::Testing::copyStagedGame(folder);
        for (const char* screen : {"MenuSave.xml", "MenuLoad.xml"})
        {
            const fs::path file = folder / "media" / "shared" / "menus" / screen;
            std::string text = Koro::Testing::readTextFile(file);
            const std::string root = "<menuscreen";
            const std::size_t at = text.find(root + ">");
            EXPECT_NE(at, std::string::npos) << file;
            if (at != std::string::npos)
                text.insert(at + root.size(), " background_alpha=\"0\"");
            Koro::Testing::writeTextFile(file, text);
        }
        Koro::Testing::GameOptions options = MenuTesting::playOptions();
        options.gameDirectory = folder;
        return options;
    }

    Koro::Testing::ScratchDirectory scratch;
};

struct ListRoad
{
    const char* name;
    bool onTheFirstRow;
};
constexpr ListRoad ListRoads[] = {{"the button", false}, {"a double click on the row", true}};

TEST_F(TransparentListsTest, TheGameIsSavedByTheButtonAndByARow)
{
    for (const ListRoad& road : ListRoads)
    {
        SCOPED_TRACE(road.name);
        const std::size_t before = saveFiles().size();
        openInGameMenu();
        choose(game(), "isSave");
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuSave");
        ASSERT_EQ(saveScreen().getBackgroundAlpha(), 0.0f);
        act("iFileSave", road.onTheFirstRow);
        game().advance(SettleSeconds);
        EXPECT_EQ(saveFiles().size(), before + 1);
        EXPECT_FALSE(menus().hasCurrentMenu());
        EXPECT_EQ(topState(), "Main");
    }
}

TEST_F(TransparentListsTest, TheGameIsLoadedFromTheTitleByTheButtonAndByARow)
{
    ASSERT_TRUE(module().saveGame(module().getSaveGameInfoList(true).front().fileName));
    for (const ListRoad& road : ListRoads)
    {
        SCOPED_TRACE(road.name);
        openInGameMenu();
        choose(game(), "iMainMenu");
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuStart");
        ASSERT_FALSE(module().isGameRunning());
        choose(game(), "iLoad");
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuLoad");
        ASSERT_EQ(loadScreen().getBackgroundAlpha(), 0.0f);
        ASSERT_EQ(loadScreen().getSaveGameList().size(), 1u);
        act("iFileLoad", road.onTheFirstRow);
        EXPECT_FALSE(menus().hasCurrentMenu());
        EXPECT_EQ(topState(), "Main");
        EXPECT_TRUE(module().isGameRunning());
        EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), Koro::ObjectName("dock"));
    }
}

TEST_F(SaveRoadsTest, AFailedDeleteIsLogged)
{
    EXPECT_FALSE(Tumo::MenuFileDelete::deleteSaveFile("no_such_save.sav"));
    EXPECT_TRUE(game().logContains("Could not delete the save game"));
    for (const char* name : {"../settings-user.ini", "/etc/hostname", ".."})
    {
        EXPECT_FALSE(Tumo::MenuFileDelete::deleteSaveFile(name)) << name;
        EXPECT_TRUE(game().logContains(std::string("The save game '") + name + "' is not a file name")) << name;
    }
}

} // namespace
