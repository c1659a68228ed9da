// Plays the sample from the dock to the ending and back to the title with the mouse, as a player would, and runs
// out of time on the timed levels; a whole run from the title menu, in both forms of the game's media, leaves a
// clean log.

#include "hud/SamplePlay.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "menu/MenuTesting.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Conversation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
using Koro::ObjectName;

/// Long enough for the message of a level done, shown over the next one, to go.
constexpr float LevelChangeSeconds = 5.0f;
/// Longer than the dock's talk takes to read out a line.
constexpr float LineSeconds = 8.0f;
constexpr int GreetingLines = 3;
constexpr float WaitLimitSeconds = 30.0f;

const char* const DockObjects[] = {"anchor",      "bottle", "map_tube",  "ships_bell", "crate",   "crate_small",
                                   "fish_basket", "oar",    "rope_coil", "spyglass",   "compass", "gull"};
const char* const WreckObjects[] = {"doubloon", "hourglass", "sextant", "skull",
                                    "teapot",   "candle",    "boot",    "starfish"};
const char* const Quarters[] = {"nw", "ne", "sw", "se"};

class SampleRoadTest : public Tumo::Testing::SamplePlayTest
{
protected:
    static std::string mainLevel() { return Koro::LevelManager::getInstance().getMainLevelName().toString(); }

    void playDock()
    {
        for (const char* name : DockObjects)
            clickObject(name);
        clickObject("key");
        takeFromFirstSlot();
        clickObject("shed_door");
        clickObject("lantern");
        game().advance(LevelChangeSeconds);
    }

    void playWreck()
    {
        for (const char* name : WreckObjects)
        {
            clickObject(name);
            // The last find leaves the wreck, and its objects with it.
            const Koro::GameObject* found = object(name);
            EXPECT_TRUE(found == nullptr || !found->isActive()) << name;
        }
        game().advance(LevelChangeSeconds);
    }

    void playChart()
    {
        for (const char* quarter : Quarters)
        {
            const std::string piece = std::string("item_jigsaw_chart_").append(quarter);
            const std::string place = std::string("jigsaw_slot_chart_").append(quarter);
            clickObject(piece);
            takeFromFirstSlot();
            ASSERT_EQ(hud().getCursorItemName(), ObjectName(piece));
            for (int turn = 0; turn < QuarterTurns && isTurned(sprite(piece)->getSpriteImageFile()); ++turn)
                clickObject(place, Koro::MouseEventArgs::Right);
            clickObject(place);
            EXPECT_FALSE(hud().hasInventoryItem(ObjectName(piece))) << piece;
        }
        game().advance(LevelChangeSeconds);
    }

    static bool sealShown(const char* place) { return object(std::string(place) + "_done")->isActive(); }

    void advanceUntil(const std::function<bool()>& done, const char* what)
    {
        Tumo::Testing::advanceUntil(game(), Step, WaitLimitSeconds, done, what);
    }

    /// The dockhand's talk, from the greeting to good night.
    void talkOnTheDock()
    {
        clickObject("dockhand");
        ASSERT_TRUE(Koro::ConversationManager::getInstance().isRunning());
        const Tumo::MultiChoicePresenter& presenter = Tumo::MultiChoicePresenter::getInstance();
        for (int line = 0; line < GreetingLines && presenter.getChoiceWindows().empty(); ++line)
            game().advance(LineSeconds);
        ASSERT_FALSE(presenter.getChoiceWindows().empty());
        // The last choice says good night.
        game().pressKey(Koro::KeyCode::Up);
        game().pressKey(Koro::KeyCode::Return);
        advanceUntil([] { return !Koro::ConversationManager::getInstance().isRunning(); }, "the talk's end");
        game().advance(SettleSeconds);
    }
};

TEST_F(SampleRoadTest, TheWholeRoadLeadsFromTheDockOverTheMapToTheEndingAndBackToTheTitle)
{
    start("dock");
    playDock();
    ASSERT_EQ(mainLevel(), "map");
    EXPECT_FALSE(sealShown("map_wreck"));
    EXPECT_FALSE(sealShown("map_chart"));

    clickObject("map_wreck");
    game().advance(SettleSeconds);
    ASSERT_EQ(mainLevel(), "shipwreck");
    playWreck();
    ASSERT_EQ(mainLevel(), "map");
    EXPECT_TRUE(sealShown("map_wreck"));
    EXPECT_FALSE(sealShown("map_chart"));

    // A place done leads nowhere any more.
    clickObject("map_wreck");
    game().advance(SettleSeconds);
    EXPECT_EQ(mainLevel(), "map");

    clickObject("map_chart");
    game().advance(SettleSeconds);
    ASSERT_EQ(mainLevel(), "chart_puzzle");
    playChart();
    ASSERT_EQ(mainLevel(), "ending");

    clickObject("ending_sign");
    game().advance(SettleSeconds);
    EXPECT_EQ(mainLevel(), "intro");
    EXPECT_FALSE(game().logContains("ERROR"));
    EXPECT_FALSE(game().logContains("Script error"));
}

/// The staged game and its release form, each played from the title menu to the ending and back.
class SampleRunTest : public SampleRoadTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SampleRunTest, AWholeRunOnTheRelaxedDifficultyLogsNoErrorWarningOrMissingString)
{
    const bool release = GetParam();
    Koro::Testing::GameOptions options = MenuTesting::titleOptions();
    options.windowSize = WindowSize;
    options.step = Step;
    if (release)
    {
        options.gameDirectory = Koro::Testing::stagedGameDirectory().parent_path() / "game-release";
        options.settings.emplace_back("binary_files", "true");
    }
    boot(options);
    advanceUntil([] { return MenuTesting::menus().getCurrentMenuName() == "MenuStart"; }, "the title menu");
    game().advance(MenuTesting::SettleSeconds);
    MenuTesting::choose(game(), "iNewGame");
    ASSERT_EQ(MenuTesting::menus().getCurrentMenuName(), "MenuDifficulty");
    MenuTesting::choose(game(), "iDifficultyEasy");
    advanceUntil([] { return mainLevel() == "dock" && MenuTesting::topState() == "Main"; }, "the dock");
    game().advance(SettleSeconds);

    // Relaxed: the countdown shows no time and stands still.
    const float timer = hud().timer;
    EXPECT_EQ(hud().timerWindow->getText(), "Relax");
    game().advance(LevelChangeSeconds);
    EXPECT_EQ(hud().timer, timer);
    EXPECT_EQ(hud().timerWindow->getText(), "Relax");

    talkOnTheDock();
    playDock();
    ASSERT_EQ(mainLevel(), "map");
    clickObject("map_wreck");
    game().advance(SettleSeconds);
    ASSERT_EQ(mainLevel(), "shipwreck");
    playWreck();
    clickObject("map_chart");
    game().advance(SettleSeconds);
    ASSERT_EQ(mainLevel(), "chart_puzzle");
    playChart();
    ASSERT_EQ(mainLevel(), "ending");
    // The sign's word comes from the string table.
    EXPECT_EQ(sprite("ending_sign")->getWindow()->getText(), "Title");
    clickObject("ending_sign");
    game().advance(SettleSeconds);
    EXPECT_EQ(mainLevel(), "intro");

    const std::filesystem::path missingStrings = game().userDirectory() / "logs" / "missingStringIDs";
    game().quit();
    EXPECT_EQ(game().logText().find("ERROR"), std::string::npos) << game().logText();
    EXPECT_EQ(game().logText().find("WARNING"), std::string::npos) << game().logText();
    EXPECT_FALSE(game().logContains("Script error")) << game().logText();
    if (std::filesystem::exists(missingStrings))
    {
        EXPECT_EQ(Koro::Testing::readTextFile(missingStrings), "");
    }
}

INSTANTIATE_TEST_SUITE_P(MediaForms, SampleRunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Release" : "Staged"); });

/// A timed level and an object found on it before the time runs out.
struct TimedLevel
{
    const char* level;
    const char* found;
};

class SampleTimeUpTest : public SampleRoadTest, public ::testing::WithParamInterface<TimedLevel>
{
};

TEST_P(SampleTimeUpTest, RunningOutOfTimeStartsTheLevelAfresh)
{
    const TimedLevel& c = GetParam();
    start(c.level);
    clickObject(c.found);
    ASSERT_FALSE(object(c.found)->isActive());
    ASSERT_FALSE(hud().hasTextIconEntry(ObjectName(c.found)));

    hud().setTimerValue(Step);
    game().advance(SettleSeconds);
    EXPECT_EQ(mainLevel(), c.level);
    EXPECT_TRUE(object(c.found)->isActive());
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName(c.found)));
    EXPECT_GT(hud().timer, SettleSeconds);
    EXPECT_FALSE(game().logContains("Script error"));
}

INSTANTIATE_TEST_SUITE_P(TimedLevels, SampleTimeUpTest,
                         ::testing::Values(TimedLevel{"dock", "anchor"}, TimedLevel{"shipwreck", "hourglass"}),
                         [](const ::testing::TestParamInfo<TimedLevel>& info)
                         { return std::string(info.param.level); });

} // namespace
