// The roads a player takes through the menus with the mouse and Escape alone.

#include "MenuTesting.h"
#include "support/SampleRoad.h"

#include "TumoApplicationModule.h"
#include "hud/TumoMultiChoicePresenter.h"

#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Conversation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using MenuTesting::choose;
using MenuTesting::menus;
using MenuTesting::SettleSeconds;
using MenuTesting::Step;
using MenuTesting::topState;

constexpr float MenuCooldownSeconds = 2.5f;
constexpr float ChoicesLimitSeconds = 60.0f;

Tumo::TumoApplicationModule& module()
{
    return *Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
}

class MenuRoadsTest : public Koro::Testing::GameFixture
{
protected:
    void bootTitle()
    {
        boot(MenuTesting::titleOptions());
        game().advance(SettleSeconds);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuStart");
    }

    void escape()
    {
        game().pressKey(Koro::KeyCode::Escape);
        game().advance(SettleSeconds);
    }
};

struct Difficulty
{
    const char* choice;
    bool relaxMode;
};

class NewGameTest : public MenuRoadsTest, public ::testing::WithParamInterface<Difficulty>
{
};

TEST_P(NewGameTest, ANewGameStartsAtTheChosenDifficulty)
{
    bootTitle();
    // A relax mode left from an earlier game goes with the choice.
    module().setRelaxMode(!GetParam().relaxMode);
    choose(game(), "iNewGame");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuDifficulty");
    choose(game(), GetParam().choice);
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(topState(), "Main");
    EXPECT_TRUE(module().isGameRunning());
    EXPECT_EQ(module().isRelaxMode(), GetParam().relaxMode);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, NewGameTest,
                         ::testing::Values(Difficulty{"iDifficultyEasy", true}, Difficulty{"iDifficultyMedium", false},
                                           Difficulty{"iDifficultyHard", false}),
                         [](const ::testing::TestParamInfo<Difficulty>& info)
                         { return std::string(info.param.choice).substr(1); });

TEST_F(MenuRoadsTest, EscapeOpensAndClosesTheInGameMenu)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    ASSERT_EQ(topState(), "Main");

    escape();
    EXPECT_EQ(topState(), "TumoMenu");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");

    // Escape on a sub-screen returns to the in-game menu, and on the in-game menu leaves the menu.
    choose(game(), "iOptions");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuOptions");
    escape();
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    escape();
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(topState(), "Main");

    // Escape is held shut for two stop-watch seconds after each press; the next opening starts afresh.
    game().advance(MenuCooldownSeconds);
    escape();
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    choose(game(), "iResume");
    EXPECT_EQ(topState(), "Main");
}

/// The spots that tests driving the launcher click lie on the middle of the elements they name.
TEST_F(MenuRoadsTest, TheRoadsSpotsLieOnTheirElements)
{
    constexpr int Tolerance = 1;
    const auto expectSpots = [&](const char* menu, std::initializer_list<SampleRoad::Spot> spots)
    {
        ASSERT_EQ(menus().getCurrentMenuName(), menu);
        for (const SampleRoad::Spot& spot : spots)
        {
            const MenuTesting::Point centre = MenuTesting::centreOf(game(), spot.name);
            EXPECT_NEAR(centre.x, spot.x, Tolerance) << menu << " " << spot.name;
            EXPECT_NEAR(centre.y, spot.y, Tolerance) << menu << " " << spot.name;
        }
    };
    bootTitle();
    expectSpots("MenuStart", {SampleRoad::TitleNewGame, SampleRoad::TitleLoad, SampleRoad::TitleQuit});
    choose(game(), SampleRoad::TitleNewGame.name);
    expectSpots("MenuDifficulty", {SampleRoad::DifficultyEasy});
    choose(game(), SampleRoad::DifficultyEasy.name);
    escape();
    expectSpots("MenuIngame", {SampleRoad::InGameSave, SampleRoad::InGameMainMenu, SampleRoad::InGameQuit});
    choose(game(), SampleRoad::InGameSave.name);
    expectSpots("MenuSave", {SampleRoad::SaveAnew});
    choose(game(), SampleRoad::SaveAnew.name);
    game().advance(MenuCooldownSeconds);
    escape();
    choose(game(), "iLoad");
    expectSpots("MenuLoad", {SampleRoad::FirstSaveGame, SampleRoad::LoadChosen});
    escape();
    choose(game(), SampleRoad::InGameQuit.name);
    expectSpots("MenuExit", {SampleRoad::QuitYes});
}

TEST_F(MenuRoadsTest, TheInGameMenuReturnsToTheTitle)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    escape();
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    choose(game(), "iMainMenu");
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
    EXPECT_EQ(topState(), "TumoMenu");
    EXPECT_FALSE(module().isGameRunning());
}

TEST_F(MenuRoadsTest, TheMenuOpensAndClosesOverAConversation)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    Koro::ConversationManager& conversations = Koro::ConversationManager::getInstance();
    ASSERT_TRUE(conversations.start(Koro::ObjectName("dock_talk")));
    game().advance(Step);
    ASSERT_EQ(topState(), "Conversation");

    escape();
    EXPECT_EQ(topState(), "TumoMenu");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    game().advance(MenuCooldownSeconds);
    escape();
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(topState(), "Conversation") << "the conversation goes on where it was";
    EXPECT_TRUE(conversations.isRunning());
}

TEST_F(MenuRoadsTest, TheMenuOverTheChoicesKeepsItsKeys)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    ASSERT_TRUE(Koro::ConversationManager::getInstance().start(Koro::ObjectName("dock_talk")));
    const Tumo::MultiChoicePresenter& presenter = Tumo::MultiChoicePresenter::getInstance();
    // The greeting is read out until the first choices show.
    for (float waited = 0.0f; presenter.getChoiceWindows().size() == 0 && waited < ChoicesLimitSeconds; waited += Step)
        game().advance(Step);
    ASSERT_GT(presenter.getChoiceWindows().size(), 1u);
    game().pressKey(Koro::KeyCode::Down);
    const Koro::GUIWindow* selected = presenter.getSelectedWindow();
    ASSERT_NE(selected, nullptr);

    escape();
    ASSERT_EQ(topState(), "TumoMenu");
    for (unsigned int key : {Koro::KeyCode::Down, Koro::KeyCode::Return, Koro::KeyCode::Space})
        game().pressKey(key);
    game().advance(MenuCooldownSeconds);
    escape();
    ASSERT_EQ(topState(), "Conversation");
    EXPECT_EQ(presenter.getSelectedWindow(), selected) << "the menu's keys moved the choice under it";
    EXPECT_GT(presenter.getChoiceWindows().size(), 1u) << "the menu's keys chose a line under it";
}

TEST_F(MenuRoadsTest, ThePlayerReadsTheCreditsAndComesBack)
{
    bootTitle();
    choose(game(), "iTeam");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuCredits");
    Koro::GUIWindow* back = game().element("iBack");
    ASSERT_NE(back, nullptr);
    // The back button stands in its place of the reference area: at this window size, in its pixels.
    EXPECT_FLOAT_EQ(back->getPosition().x.pixels, 1050.0f);
    EXPECT_FLOAT_EQ(back->getPosition().y.pixels, 870.0f);
    choose(game(), "iBack");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
}

TEST_F(MenuRoadsTest, TheTitleMenuPlacesItsButtonsInTheReferenceArea)
{
    struct Case
    {
        const char* button;
        float x;
        float y;
    };
    const Case cases[] = {
        {"iNewGame", 805.0f, 520.0f},
        {"iOptions", 805.0f, 610.0f},
        {"iTeam", 805.0f, 700.0f},
        {"iEndGame", 805.0f, 800.0f},
    };
    bootTitle();
    for (const Case& c : cases)
    {
        Koro::GUIWindow* window = game().element(c.button);
        ASSERT_NE(window, nullptr) << c.button;
        EXPECT_FLOAT_EQ(window->getPosition().x.pixels, c.x) << c.button;
        EXPECT_FLOAT_EQ(window->getPosition().y.pixels, c.y) << c.button;
        EXPECT_FLOAT_EQ(window->getSize().x.pixels, 324.0f) << c.button;
    }
    // Without save games there is nothing to continue or load.
    for (const char* button : {"iResume", "iLoad"})
    {
        Koro::GUIWindow* window = game().element(button);
        ASSERT_NE(window, nullptr) << button;
        EXPECT_FALSE(window->isVisible()) << button;
        EXPECT_FALSE(window->isEnabled()) << button;
    }
}

TEST_F(MenuRoadsTest, TheHighlightFollowsTheMouseAndKeepsItsSize)
{
    struct Case
    {
        const char* button;
        const char* menu;
        const char* highlight;
        float width;
    };
    const Case cases[] = {
        {"iNewGame", "MenuStart", "Tumo/Menu/Highlight", 324.0f},
        {"iOptions", "MenuStart", "Tumo/Menu/Highlight", 324.0f},
        {"iBack", "MenuCredits", "Tumo/Menu/Credits/Highlight", 185.0f},
    };
    bootTitle();
    for (const Case& c : cases)
    {
        if (menus().getCurrentMenuName() != c.menu)
            choose(game(), "iTeam");
        ASSERT_EQ(menus().getCurrentMenuName(), c.menu);
        MenuTesting::hoverElement(game(), c.button);
        game().advance(Step);
        Koro::GUIWindow* highlight = game().element(c.highlight);
        ASSERT_NE(highlight, nullptr) << c.highlight;
        EXPECT_TRUE(highlight->isVisible()) << c.button;
        EXPECT_TRUE(highlight->isAlwaysOnTop()) << c.button;
        EXPECT_FLOAT_EQ(highlight->getPosition().x.pixels, game().element(c.button)->getPosition().x.pixels)
            << c.button;
        EXPECT_FLOAT_EQ(highlight->getPosition().y.pixels, game().element(c.button)->getPosition().y.pixels)
            << c.button;
        // Leaving for an empty spot hides it again.
        game().move(10, 10);
        game().advance(Step);
        EXPECT_FALSE(highlight->isVisible()) << c.button;
        // The buttons follow a change of window size; the highlight keeps the size it was made with.
        game().application().setWindowSize(Koro::Rect2D{1920, 1080});
        game().advance(SettleSeconds);
        EXPECT_FLOAT_EQ(highlight->getSize().x.pixels, c.width) << c.button;
        EXPECT_GT(game().element(c.button)->getSize().x.pixels, c.width) << c.button;
        game().application().setWindowSize(MenuTesting::WindowSize);
        game().advance(SettleSeconds);
    }
}

TEST_F(MenuRoadsTest, AButtonThatFadesInUnderTheRestingPointerLightsUp)
{
    // The colour the menus give an element under the pointer.
    const Ogre::ColourValue lit(1.0f, 0.82f, 0.35f, 1.0f);
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    // Saving is possible: the menu enables the button while it fades in.
    game().move(SampleRoad::InGameSave.x, SampleRoad::InGameSave.y);
    escape();
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    EXPECT_EQ(game().element(SampleRoad::InGameSave.name)->getTextColour(), lit);
    // And it goes on taking the pointer as any other.
    game().move(10, 10);
    game().advance(SettleSeconds);
    EXPECT_NE(game().element(SampleRoad::InGameSave.name)->getTextColour(), lit);
    choose(game(), SampleRoad::InGameSave.name);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuSave");
}

TEST_F(MenuRoadsTest, TheInGameMenuDimsLoadingWithoutSavesYetShowsIt)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    escape();
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    Koro::GUIWindow* load = game().element("iLoad");
    Koro::GUIWindow* save = game().element("isSave");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(load->isEnabled());
    EXPECT_TRUE(load->isVisible());
    EXPECT_FLOAT_EQ(load->getAlpha(), 0.3f);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FLOAT_EQ(save->getAlpha(), 1.0f);
}

TEST_F(MenuRoadsTest, TheDifficultyDescriptionShowsWhileTheMouseIsOnAChoice)
{
    bootTitle();
    choose(game(), "iNewGame");
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuDifficulty");
    Koro::GUIWindow* description = game().element("iDifficultyDescription");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getText(), "");
    MenuTesting::hoverElement(game(), "iDifficultyEasy");
    game().advance(Step);
    EXPECT_EQ(description->getText(), menus().getText("ID_MENU_DIFFICULTY_DESC_EASY"));
    EXPECT_FALSE(description->getText().empty());
    MenuTesting::hoverElement(game(), "iDifficultyHard");
    game().advance(Step);
    EXPECT_EQ(description->getText(), menus().getText("ID_MENU_DIFFICULTY_DESC_HARD"));
    game().move(10, 10);
    game().advance(Step);
    EXPECT_EQ(description->getText(), "");
}

TEST_F(MenuRoadsTest, AChangeOfWindowSizeMovesTheMenuAndItsPicture)
{
    bootTitle();
    game().application().setWindowSize(Koro::Rect2D{1920, 1080});
    game().advance(SettleSeconds);
    // At 16:9 the reference area is 1440 pixels wide, centred, at the scale of the height.
    constexpr float Scale = 1080.0f / 960.0f;
    constexpr float Margin = (1920.0f - 1280.0f * Scale) / 2.0f;
    Koro::GUIWindow* picture = game().element("Tumo/Menu/Background/Image");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getPosition().x.pixels, Margin);
    EXPECT_FLOAT_EQ(picture->getSize().x.asAbsolute(1920.0f), 1280.0f * Scale);
    Koro::GUIWindow* button = game().element("iNewGame");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getPosition().x.pixels, Margin + 805.0f * Scale);
    EXPECT_FLOAT_EQ(button->getSize().y.pixels, 101.0f * Scale);
}

TEST_F(MenuRoadsTest, QuitEndsTheGameWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bootTitle();
            choose(game(), "iEndGame");
            if (menus().getCurrentMenuName() == "MenuExit")
                choose(game(), "iExitYes");
        },
        ::testing::ExitedWithCode(0), "");
}

/// The names of the game states from the bottom, each followed by a space.
std::string stateStack()
{
    std::string stack;
    for (const auto& state : *Koro::GameStateManager::getInstance().getGameStateStack())
        stack.append(state->getName().toString()).append(" ");
    return stack;
}

constexpr const char* EmptyStackWarning = "the stack was empty";
/// Frames enough for any of the menu's fades to reach a moment.
constexpr int ClosingFrames = 100;
/// A change of level, the loading screen included, ends within this.
constexpr float LevelChangeSeconds = 20.0f;
constexpr const char* OtherLevel = "map";

TEST_F(MenuRoadsTest, AClosingMenuFunctionWithNoMenuOpenLeavesTheStatesOfPlay)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    for (const char* function : {"closeMenu", "back", "loadLevel(dock)"})
    {
        SCOPED_TRACE(function);
        ASSERT_FALSE(menus().hasCurrentMenu());
        menus().executeEventFunction(function);
        // The heads-up display puts a lost "Main" back within a second, and says so.
        EXPECT_EQ(stateStack(), "Main ");
        game().advance(SettleSeconds);
        EXPECT_FALSE(game().logContains(EmptyStackWarning));

        game().advance(MenuCooldownSeconds);
        escape();
        EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");
        game().advance(MenuCooldownSeconds);
        escape();
        EXPECT_EQ(stateStack(), "Main ");
    }
}

/// Escape on the in-game menu, then a change of level once the closing has come as far as `reached` says.
void closeThenChangeLevel(Koro::Testing::GameSession& game, bool (*reached)())
{
    game.pressKey(Koro::KeyCode::Escape);
    for (int frame = 0; frame < ClosingFrames && !reached(); ++frame)
        game.advance(Step);
    ASSERT_TRUE(reached());
    Koro::LevelManager::getInstance().setMainLevelName(Koro::ObjectName(OtherLevel));
}

/// A way of closing the menu with a change of level on its heels.
struct ClosingWithLevelChange
{
    const char* name;
    void (*start)(Koro::Testing::GameSession&);
};

/// Cases are named by their way.
void PrintTo(const ClosingWithLevelChange& way, std::ostream* out)
{
    *out << way.name;
}

class LevelChangeWhileClosingTest : public MenuRoadsTest, public ::testing::WithParamInterface<ClosingWithLevelChange>
{
};

TEST_P(LevelChangeWhileClosingTest, TheGameEndsInPlayOnTheNewLevelWithAMenuThatOpensAgain)
{
    boot(MenuTesting::playOptions());
    game().advance(SettleSeconds);
    escape();
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    game().advance(MenuCooldownSeconds);

    GetParam().start(game());
    for (float waited = 0.0f; waited < LevelChangeSeconds && Koro::LevelManager::getInstance().isChangingMainLevel();
         waited += Step)
        game().advance(Step);
    game().advance(SettleSeconds);

    EXPECT_EQ(stateStack(), "Main ");
    EXPECT_FALSE(menus().hasCurrentMenu());
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName().toString(), OtherLevel);

    game().advance(MenuCooldownSeconds);
    escape();
    EXPECT_EQ(topState(), "TumoMenu");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LevelChangeWhileClosingTest,
    ::testing::Values(ClosingWithLevelChange{"TheMenusLevelFunction",
                                             [](Koro::Testing::GameSession&)
                                             {
                                                 std::string function = "loadLevel(";
                                                 function.append(OtherLevel).append(")");
                                                 menus().executeEventFunction(function);
                                             }},
                      ClosingWithLevelChange{
                          "WhileTheScreenFadesOut", [](Koro::Testing::GameSession& game)
                          { closeThenChangeLevel(game, [] { return menus().hasCurrentMenu() && menus().isBusy(); }); }},
                      ClosingWithLevelChange{"WhileThePlateCloses",
                                             [](Koro::Testing::GameSession& game) {
                                                 closeThenChangeLevel(
                                                     game, []
                                                     { return !menus().hasCurrentMenu() && topState() == "TumoMenu"; });
                                             }}),
    [](const ::testing::TestParamInfo<ClosingWithLevelChange>& info) { return std::string(info.param.name); });

} // namespace
