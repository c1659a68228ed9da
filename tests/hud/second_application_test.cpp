// A second game in one process: the heads-up display outlives the game that made it, holds nothing of it once it
// has ended, and serves the next game in that game's windows and on its clock.

#include "app/GameDirectory.h"
#include "hud/TumoInterface.h"
#include "support/GameSession.h"

#include "engine/core/ObjectName.h"
#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Koro::ObjectName;
using Tumo::Interface;

const ObjectName Rope("rope");

/// The windows the display keeps between its layout runs, the effects' included.
std::vector<const Koro::GUIWindow*> keptWindows(const Interface& hud)
{
    std::vector<const Koro::GUIWindow*> windows = {
        hud.hintImageWindow,    hud.hintImage2Window,   hud.backgroundWindow,    hud.menuTextWindow,
        hud.hintTextWindow,     hud.hintCountWindow,    hud.timerWindow,         hud.mapTextWindow,
        hud.cursorItemWindow,   hud.putBackPanelWindow, hud.inventoryHintWindow, hud.inventoryHintBackgroundWindow,
        hud.pickupEffectWindow, hud.pickupEffect2Window};
    for (const auto* row : {&hud.inventoryImageWindows, &hud.inventoryTextWindows})
        windows.insert(windows.end(), row->begin(), row->end());
    windows.insert(windows.end(), hud.textIconWindows.begin(), hud.textIconWindows.end());
    return windows;
}

/// Fills the lists, holds an item, starts the countdown and a hint's cool-down, and shows the pick-up stars.
void play(Interface& hud, Koro::Testing::GameSession& game)
{
    hud.addTextIconEntry(ObjectName("anchor"));
    hud.addInventoryItem(Rope);
    hud.setCursorItemName(Rope);
    hud.playPickupEffect(Rope);
    hud.setHintCount(3);
    hud.setTimerValue(40.0f);
    hud.setTimerTicking(true);
    hud.setHintCooldown(5.0f);
    hud.setHintCooldownLeft(2.0f);
    game.advance(0.5f);
}

TEST(SecondApplicationTest, TheDisplayOfAnEndedGameServesTheNextOneAsANewDisplayWould)
{
    Tumo::Testing::GameDirectory directory({"dock", "map"}, "<GameObject name=\"rope\"/>");
    Koro::Testing::GameOptions options = directory.options({{"game_mode", "None"}, {"starting_level", "dock"}});
    options.step = 0.05f;

    Interface* hud = nullptr;
    {
        Koro::Testing::GameSession first(options);
        hud = Interface::getInstancePtr();
        ASSERT_NE(hud, nullptr);
        play(*hud, first);
        ASSERT_NE(hud->pickupEffectWindow, nullptr);
        first.quit();
    }
    ASSERT_EQ(Interface::getInstancePtr(), hud) << "the display lives to the end of the process";
    for (const Koro::GUIWindow* window : keptWindows(*hud))
        EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(hud->textIconEntries.empty());
    EXPECT_TRUE(hud->inventories.empty());
    EXPECT_FALSE(hud->getCursorItemName().isValid());
    EXPECT_EQ(hud->getHintCount(), 0);
    EXPECT_EQ(hud->getTimerValue(), 0.0f);
    EXPECT_FALSE(hud->isTimerTicking());
    EXPECT_EQ(hud->getHintCooldownLeft(), 0.0f);
    EXPECT_EQ(hud->hintCooldown, Interface::BuiltHintCooldown);

    Koro::Testing::GameSession second(options);
    ASSERT_EQ(Interface::getInstancePtr(), hud);
    ASSERT_NE(hud->timerWindow, nullptr);
    EXPECT_EQ(hud->timerWindow, second.element("Tumo/Interface/Timer/Value"));
    EXPECT_TRUE(hud->timerWindow->isVisible());
    EXPECT_EQ(hud->timerWindow->getText(), "0:00");

    // The next game's clock drives the cool-down and the countdown, and its windows show the held item and the stars.
    play(*hud, second);
    EXPECT_FLOAT_EQ(hud->getHintCooldownLeft(), 1.5f);
    EXPECT_EQ(hud->timerWindow->getText(), "0:40");
    second.advance(1.0f);
    EXPECT_EQ(hud->timerWindow->getText(), "0:39");
    EXPECT_EQ(hud->cursorItemWindow, hud->inventoryImageWindows[0]);
    ASSERT_NE(hud->pickupEffectWindow, nullptr);
    EXPECT_EQ(hud->pickupEffectWindow, second.element(hud->pickupEffectWindow->getName().toString()));
    second.quit();
}

} // namespace
