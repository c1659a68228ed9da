// Saving, overwriting, deleting and loading through the menus with the mouse, and what a failure of each leaves.

#include "MenuTesting.h"

#include "TumoApplicationModule.h"
#include "menu/TumoMenuDialogs.h"
#include "menu/TumoMenuSlotList.h"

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
        boot(MenuTesting::playOptions());
        game().advance(SettleSeconds);
        ASSERT_EQ(topState(), "Main");
    }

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

    const Tumo::MenuSlotListLayout& screen(const char* name)
    {
        return dynamic_cast<const Tumo::MenuSlotListLayout&>(*menus().getByName(Koro::ObjectName(name), true));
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
    EXPECT_EQ(screen("MenuSave").getSaveGameList().size(), 1u) << "the game in progress alone";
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
    EXPECT_EQ(screen("MenuSave").getSelectedIndex(), 0u) << "the list starts at its top again";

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
    EXPECT_EQ(screen("MenuSave").getSaveGameList().size(), 1u);
}

TEST_F(SaveRoadsTest, ASavedGameIsLoadedFromTheLoadScreenAndResumedFromTheTitle)
{
    saveAnew();
    game().advance(SettleSeconds);
    openInGameMenu();
    EXPECT_TRUE(game().element("iLoad")->isEnabled());
    choose(game(), "iLoad");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuLoad");
    EXPECT_EQ(screen("MenuLoad").getSaveGameList().size(), 1u);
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
    fs::create_directories(saves() / screen("MenuSave").getSaveGameList().front().fileName / "in-the-way");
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
