// Plays the sample's wreck and chart table with the mouse: the wreck is dark under the search mask and its list
// empties as things are found; on the table a quarter of the chart is taken, turned in the hand and laid in its place.

#include "app/TumoApplicationModule.h"
#include "hud/SamplePlay.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Koro::ObjectName;

constexpr const char* FirstSlotImage = "Tumo/Interface/Inventory/Image/0";
constexpr int PointerX = 600;
constexpr int PointerY = 400;

class SampleLevelsTest : public Tumo::Testing::SamplePlayTest
{
protected:
    static std::string picture(const char* name) { return sprite(name)->getSpriteImageFile(); }
};

TEST_F(SampleLevelsTest, TheWreckIsSearchedUnderTheMask)
{
    start("shipwreck");
    const auto* module =
        dynamic_cast<const Tumo::TumoApplicationModule*>(Koro::Application::getInstance().getApplicationModule());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->getSearchMaskEnabled());
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("hourglass")));

    clickObject("hourglass");
    EXPECT_FALSE(object("hourglass")->isActive());
    EXPECT_FALSE(hud().hasTextIconEntry(ObjectName("hourglass")));
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("sextant")));

    // The mask belongs to the wreck alone.
    ASSERT_TRUE(Koro::LevelManager::getInstance().setMainLevelName(ObjectName("chart_puzzle")));
    game().advance(SettleSeconds);
    EXPECT_FALSE(module->getSearchMaskEnabled());
    EXPECT_FALSE(game().logContains("ERROR"));
    EXPECT_FALSE(game().logContains("Script error"));
}

TEST_F(SampleLevelsTest, AQuarterOfTheChartIsTurnedUprightAndLaidInItsPlace)
{
    start("chart_puzzle");
    const char* const piece = "item_jigsaw_chart_nw";
    const char* const place = "jigsaw_slot_chart_nw";
    const char* const otherPlace = "jigsaw_slot_chart_se";

    // The piece leaves the table for the bar, and is taken from there into the hand.
    clickObject(piece);
    EXPECT_FALSE(object(piece)->isActive());
    ASSERT_TRUE(hud().hasInventoryItem(ObjectName(piece)));
    Koro::GUIWindow* held = game().element(FirstSlotImage);
    ASSERT_NE(held, nullptr);
    takeFromFirstSlot();
    ASSERT_EQ(hud().getCursorItemName(), ObjectName(piece));

    // The piece in hand follows the pointer.
    game().move(PointerX, PointerY);
    game().advance(Step);
    EXPECT_EQ(held->getPosition(), Koro::UVector2({static_cast<float>(PointerX) / WindowSize.width, 0.0f},
                                                  {static_cast<float>(PointerY) / WindowSize.height, 0.0f}));

    // The right button turns the held piece, and the hand shows the turn; a turned piece, or a piece on the wrong
    // place, stays in the hand.
    for (int turn = 0; turn < QuarterTurns && isTurned(picture(piece)); ++turn)
    {
        clickObject(place);
        EXPECT_EQ(hud().getCursorItemName(), ObjectName(piece));
        const std::string before = picture(piece);
        clickObject(place, Koro::MouseEventArgs::Right);
        EXPECT_NE(picture(piece), before);
        EXPECT_EQ(held->getImage(), picture(piece));
        EXPECT_EQ(hud().getCursorItemName(), ObjectName(piece));
    }
    ASSERT_EQ(picture(piece), "chart_piece_nw.png");
    clickObject(otherPlace);
    EXPECT_EQ(hud().getCursorItemName(), ObjectName(piece));

    clickObject(place);
    EXPECT_EQ(picture(place), "chart_piece_nw.png");
    EXPECT_FALSE(hud().getCursorItemName().isValid());
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName(piece)));
    EXPECT_FALSE(game().logContains("ERROR"));
    EXPECT_FALSE(game().logContains("Script error"));
}

} // namespace
