// The menu layout manager and the menu functions of layout files, on the title menu of the sample game.

#include "MenuTesting.h"

#include "TumoApplicationModule.h"
#include "menu/TumoCreditScreen.h"
#include "menu/TumoMenuDialogs.h"
#include "menu/TumoMenuDifficultyLayout.h"
#include "menu/TumoMenuOptionsLayout.h"

#include "KoroEventHandler.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using MenuTesting::menus;
using MenuTesting::SettleSeconds;
using MenuTesting::topState;

class MenuManagerTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        boot(MenuTesting::titleOptions());
        game().advance(SettleSeconds);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuStart");
    }

    void run(const std::string& func)
    {
        menus().executeEventFunction(func);
        game().advance(SettleSeconds);
    }
};

TEST_F(MenuManagerTest, TheTitleMenuOpensAtStartWithTheDialogsMade)
{
    EXPECT_EQ(topState(), "TumoMenu");
    EXPECT_FALSE(menus().isBusy());
    struct Dialog
    {
        const char* name;
        Tumo::MenuLayout* (*step)();
    };
    const Dialog dialogs[] = {
        {"MenuFileOverwrite", []() -> Tumo::MenuLayout* { return menus().createFileOverwriteMenu(); }},
        {"MenuFileDelete", []() -> Tumo::MenuLayout* { return menus().createFileDeleteMenu(); }},
        {"MenuExit", []() -> Tumo::MenuLayout* { return menus().createExitMenu(); }},
        {"MenuSaveInfo", []() -> Tumo::MenuLayout* { return menus().createSaveInfoMenu(); }},
        {"MenuRestartInfo", []() -> Tumo::MenuLayout* { return menus().createRestartInfoMenu(); }},
    };
    for (const Dialog& dialog : dialogs)
    {
        const refs::Ptr<Tumo::MenuLayout> layout = menus().getByName(Koro::ObjectName(dialog.name), false);
        ASSERT_FALSE(layout.isNull()) << dialog.name;
        EXPECT_FALSE(layout->getItems().empty()) << dialog.name << " has read its file";
        // A dialog once made is kept: its step hands back that one rather than making another.
        EXPECT_EQ(dialog.step(), layout.get()) << dialog.name;
        EXPECT_EQ(menus().getByName(Koro::ObjectName(dialog.name), false).get(), layout.get()) << dialog.name;
    }
}

TEST_F(MenuManagerTest, MenuFunctionsMatchByPrefixAndTakeTheirArgumentFromTheFirstParentheses)
{
    struct Case
    {
        const char* func;
        const char* menu;
    };
    // Each case starts from the title menu.
    const Case cases[] = {
        {"showMenu", "MenuStart"},
        {"showMenu(", "MenuStart"},
        {"showMenu()", "MenuStart"},
        {"noSuchFunction(MenuCredits)", "MenuStart"},
        {"backToMenu", "MenuStart"},
        {"showMenu(MenuCredits)(MenuExit)", "MenuCredits"},
        {"showMenu(MenuExit)", "MenuExit"},
        {"showConfirmNewGameMenu", "MenuDifficulty"},
        {"showOptionsMenu(MenuOptions)", "MenuOptions"},
        {"loadLastSavegame", "MenuStart"},
    };
    for (const Case& c : cases)
    {
        run(c.func);
        EXPECT_EQ(menus().getCurrentMenuName(), c.menu) << c.func;
        EXPECT_EQ(topState(), "TumoMenu") << c.func;
        if (menus().getCurrentMenuName() != "MenuStart")
            run("showMenu(MenuStart)");
    }
    EXPECT_NE(menus().getCreditScreen("MenuCredits"), nullptr);
    EXPECT_NE(menus().getDifficultyLayout("MenuDifficulty"), nullptr);
    EXPECT_NE(menus().getOptionsLayout("MenuOptions"), nullptr);
    EXPECT_EQ(menus().getOptionsLayout("MenuCredits"), nullptr) << "a layout of another class is no options screen";
}

TEST_F(MenuManagerTest, TheNoticesAndQuestionsAnswerTheirButtons)
{
    struct Case
    {
        const char* dialog;
        const char* button;
        const char* next;
    };
    const Case cases[] = {
        {"MenuRestartInfo", "iGameRestartInfoOk", "MenuStart"},
        {"MenuExit", "iExitNo", "MenuStart"},
        {"MenuNewGameConfirm", "iNewGameYes", "MenuDifficulty"},
        {"MenuNewGameConfirm", "iNewGameNo", "MenuStart"},
    };
    for (const Case& c : cases)
    {
        run(std::string("showMenu(") + c.dialog + ")");
        ASSERT_EQ(menus().getCurrentMenuName(), c.dialog);
        MenuTesting::choose(game(), c.button);
        EXPECT_EQ(menus().getCurrentMenuName(), c.next) << c.dialog << " " << c.button;
        if (menus().getCurrentMenuName() != "MenuStart")
            run("showMenu(MenuStart)");
    }
}

TEST_F(MenuManagerTest, AScreenWithoutAFileIsLoggedAndShownEmpty)
{
    run("showMenu(MenuAnything)");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuAnything");
    EXPECT_TRUE(game().logContains("Could not load XML file 'MenuAnything.xml'."));
    // Escape still leaves it.
    game().pressKey(Koro::KeyCode::Escape);
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
}

TEST_F(MenuManagerTest, BackReturnsToTheScreenLeftAndDoesNothingOnTheTitleMenu)
{
    run("showMenu(MenuCredits)");
    EXPECT_EQ(menus().getPreviousMenu(), Koro::ObjectName("MenuStart"));
    run("back");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
    run("back");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
    EXPECT_EQ(topState(), "TumoMenu");
}

TEST_F(MenuManagerTest, CloseMenuAndLoadLevelLeaveTheMenuState)
{
    run("loadLevel(dock)");
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), Koro::ObjectName("dock"));
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(topState(), "Main");

    Koro::GameStateManager::getInstance().pushGameStateName("TumoMenu", true);
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
    run("closeMenuNow");
    EXPECT_EQ(topState(), "Main");
}

TEST_F(MenuManagerTest, AShowDuringAFadeOutMakesTheFadeEndOnce)
{
    struct Counter
    {
        int ends = 0;
        bool onEnd(const Koro::EventArgs&)
        {
            ++ends;
            return false;
        }
    } counter;
    const refs::Ptr<Tumo::MenuLayout> start = menus().getByName(Koro::ObjectName("MenuStart"), true);
    const refs::Ptr<Koro::Object::Connection> connection = Koro::connectHandler(
        *start, Tumo::MenuLayout::EventFadingOutFinished, &counter, &Counter::onEnd, 0, true, false);

    menus().executeEventFunction("showMenu(MenuCredits)");
    game().advance(0.1f);
    EXPECT_TRUE(menus().isBusy());
    menus().show("MenuExit");
    game().advance(SettleSeconds);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuExit");
    EXPECT_FALSE(menus().isBusy());
}

TEST_F(MenuManagerTest, AShowDuringAFadeInFollowsItAndLeavesNothingOfTheScreenItReplaced)
{
    constexpr int MaxFadeFrames = 100;
    menus().executeEventFunction("showMenu(MenuCredits)");
    // The title menu has faded out and the credits are fading in.
    for (int frame = 0; frame < MaxFadeFrames && menus().hasCurrentMenu(); ++frame)
        game().advance(MenuTesting::Step);
    ASSERT_TRUE(menus().isBusy());
    ASSERT_FALSE(menus().hasCurrentMenu());

    menus().show("MenuExit");
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuExit");
    EXPECT_FALSE(menus().isBusy());
    const refs::Ptr<Tumo::MenuLayout> credits = menus().getByName(Koro::ObjectName("MenuCredits"), true);
    for (const Tumo::MenuLayout::ItemData& item : credits->getItems())
        EXPECT_EQ(item.window, nullptr) << item.name << " of the credits stays on screen";
    run("back");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuCredits");
}

TEST_F(MenuManagerTest, ItemsOfAnUnknownTypeGoThroughFadesAndLayoutChanges)
{
    Tumo::MenuLayout* layout = menus().createCreditScreen("MenuOdd");
    const std::string file = MenuTesting::writeLayoutFile(game(), "MenuOdd.xml", R"(<menuscreen><items>
        <item name="iBack" type="Sprite"><position value="0 0"/><size value="1 1"/></item>
        <item name="iText" type="GUITextElement" text="ID_MENU_BACK"><position value="0.4 0.4"/><size value="0.2 0.1"/>
          <events><event name="EventMouseEnters" color="1 0 0 1"/></events></item>
      </items></menuscreen>)");
    layout->initFromXmlFile(file);
    menus().show("MenuOdd");
    game().advance(SettleSeconds);
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuOdd");
    menus().updateLayout();
    MenuTesting::clickElement(game(), "iText");
    layout->executeEvent(const_cast<Tumo::MenuLayout::ItemData*>(&layout->getItems().front()),
                         Tumo::MenuLayout::MouseEnters);
    run("back");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
}

} // namespace
