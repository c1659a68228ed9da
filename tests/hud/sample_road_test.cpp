// Plays the sample from the dock to the ending and back to the title with the mouse, as a player would, and runs
// out of time on the timed levels; a whole run from the title menu, in both forms of the game's media, leaves a
// clean log.

#include "hud/SamplePlay.h"
#include "hud/TumoMultiChoicePresenter.h"
#include "menu/MenuTesting.h"
#include "support/SampleRoad.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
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

/// A spot the game places within this many pixels of the table's.
constexpr int SpotTolerance = 1;

class SampleRoadTest : public Tumo::Testing::SamplePlayTest
{
protected:
    static std::string mainLevel() { return Koro::LevelManager::getInstance().getMainLevelName().toString(); }

    void playDock()
    {
        for (const SampleRoad::Spot& find : SampleRoad::DockFinds)
            clickObject(find.name);
        clickObject(SampleRoad::DockKey.name);
        takeFromFirstSlot();
        clickObject(SampleRoad::ShedDoor.name);
        clickObject(SampleRoad::Lantern.name);
        game().advance(LevelChangeSeconds);
    }

    void playWreck()
    {
        for (const SampleRoad::Spot& find : SampleRoad::WreckFinds)
        {
            const std::string name = find.name;
            clickObject(name);
            // The last find leaves the wreck, and its objects with it.
            const Koro::GameObject* found = object(name);
            EXPECT_TRUE(found == nullptr || !found->isActive()) << name;
        }
        game().advance(LevelChangeSeconds);
    }

    void playChart()
    {
        for (const SampleRoad::ChartQuarter& quarter : SampleRoad::ChartQuarters)
        {
            const std::string piece = quarter.piece.name;
            const std::string place = quarter.place.name;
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

    /// The table's spot lies where the game centres the object's picture.
    static void expectSpot(const SampleRoad::Spot& spot)
    {
        const refs::Ptr<Tumo::SpriteInteractionComponent> found = sprite(spot.name);
        ASSERT_TRUE(found.isValid()) << spot.name;
        const Koro::UVector2 centre = found->getSpriteCenter();
        EXPECT_NEAR(centre.x.asAbsolute(static_cast<float>(WindowSize.width)), spot.x, SpotTolerance) << spot.name;
        EXPECT_NEAR(centre.y.asAbsolute(static_cast<float>(WindowSize.height)), spot.y, SpotTolerance) << spot.name;
    }

    /// A piece lying turned or not covers the square of its picture's shorter side at its corner.
    static void expectPieceSpot(const SampleRoad::Spot& spot)
    {
        const refs::Ptr<Tumo::SpriteInteractionComponent> found = sprite(spot.name);
        ASSERT_TRUE(found.isValid() && found->getWindow()) << spot.name;
        const auto width = static_cast<float>(WindowSize.width);
        const auto height = static_cast<float>(WindowSize.height);
        const Koro::GUIWindow& window = *found->getWindow();
        const float side = std::min(window.getSize().x.asAbsolute(width), window.getSize().y.asAbsolute(height));
        EXPECT_NEAR(window.getPosition().x.asAbsolute(width) + 0.5f * side, spot.x, SpotTolerance) << spot.name;
        EXPECT_NEAR(window.getPosition().y.asAbsolute(height) + 0.5f * side, spot.y, SpotTolerance) << spot.name;
    }

    void enter(const char* level)
    {
        ASSERT_TRUE(Koro::LevelManager::getInstance().setMainLevelName(ObjectName(level)));
        game().advance(SettleSeconds);
        ASSERT_EQ(mainLevel(), level);
    }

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

TEST_F(SampleRoadTest, TheRoadsSpotsLieWhereTheLevelsPutTheirObjects)
{
    start("dock");
    for (const SampleRoad::Spot& spot : SampleRoad::DockFinds)
        expectSpot(spot);
    for (const SampleRoad::Spot& spot :
         {SampleRoad::DockKey, SampleRoad::ShedDoor, SampleRoad::Lantern, SampleRoad::Dockhand})
        expectSpot(spot);

    enter("map");
    expectSpot(SampleRoad::MapWreck);
    expectSpot(SampleRoad::MapChart);
    enter("shipwreck");
    for (const SampleRoad::Spot& spot : SampleRoad::WreckFinds)
        expectSpot(spot);
    enter("chart_puzzle");
    for (const SampleRoad::ChartQuarter& quarter : SampleRoad::ChartQuarters)
    {
        expectPieceSpot(quarter.piece);
        expectSpot(quarter.place);
    }
    enter("ending");
    expectSpot(SampleRoad::EndingSign);

    enter("dock");
    // The talk's questions, once the greeting has been read out.
    clickObject(SampleRoad::Dockhand.name);
    const Tumo::MultiChoicePresenter& presenter = Tumo::MultiChoicePresenter::getInstance();
    for (int line = 0; line < GreetingLines && presenter.getChoiceWindows().empty(); ++line)
        game().advance(LineSeconds);
    const auto& choices = presenter.getChoiceWindows();
    ASSERT_EQ(choices.size(), SampleRoad::TalkChoices.size());
    std::size_t k = 0;
    for (const Koro::GUIWindow* choice : choices)
    {
        const SampleRoad::Spot& spot = SampleRoad::TalkChoices[k++];
        const auto width = static_cast<float>(WindowSize.width);
        const auto height = static_cast<float>(WindowSize.height);
        const float x = choice->getPosition().x.asAbsolute(width) + 0.5f * choice->getSize().x.asAbsolute(width);
        const float y = choice->getPosition().y.asAbsolute(height) + 0.5f * choice->getSize().y.asAbsolute(height);
        EXPECT_NEAR(x, spot.x, SpotTolerance) << spot.name;
        EXPECT_NEAR(y, spot.y, SpotTolerance) << spot.name;
    }
}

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
