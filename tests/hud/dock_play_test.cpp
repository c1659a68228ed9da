// Plays the sample's dock to its end with the mouse, as a player would: each object is clicked at the centre of
// its picture, the key is taken from the bar and used on the shed door, and the last object ends the level.

#include "hud/SamplePlay.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Koro::ObjectName;

constexpr float CountdownSeconds = 300.0f;
constexpr float PenaltySeconds = 10.0f;

// The dock's objects in the order the list shows them; the lantern is found last, behind the shed door.
const char* const SoughtObjects[] = {"anchor",      "bottle", "map_tube",  "ships_bell", "crate",   "crate_small",
                                     "fish_basket", "oar",    "rope_coil", "spyglass",   "compass", "gull"};

class DockPlayTest : public Tumo::Testing::SamplePlayTest
{
protected:
    void SetUp() override { start("dock"); }
};

TEST_F(DockPlayTest, ThePlayerFindsEverythingOpensTheShedAndReachesTheMap)
{
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("crate")));
    EXPECT_FALSE(hud().getMapEnabled());
    EXPECT_FALSE(object("lantern")->isActive());
    const int hints = hud().getHintCount();
    EXPECT_GT(hints, 0);

    // A hint points at the first line and costs one; a second at once waits for the cool-down.
    clickWindow(hud().hintTextWindow);
    EXPECT_EQ(hud().getHintCount(), hints - 1);
    clickWindow(hud().hintTextWindow);
    EXPECT_EQ(hud().getHintCount(), hints - 1);

    // The locked door without the key is a wrong click: time off the countdown.
    const float before = hud().timer;
    clickObject("shed_door");
    EXPECT_LT(hud().timer, before - PenaltySeconds / 2);
    EXPECT_GT(hud().timer, CountdownSeconds - 2 * PenaltySeconds);

    for (const char* name : SoughtObjects)
    {
        clickObject(name);
        EXPECT_FALSE(object(name)->isActive()) << name;
    }
    EXPECT_FALSE(hud().hasTextIconEntry(ObjectName("crate")));

    clickObject("key");
    EXPECT_TRUE(hud().hasInventoryItem(ObjectName("key")));
    EXPECT_FALSE(object("key")->isActive());
    clickWindow(hud().inventoryImageWindows[0]);
    EXPECT_EQ(hud().getCursorItemName(), ObjectName("key"));

    clickObject("shed_door");
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("key")));
    EXPECT_TRUE(hud().getMapEnabled());
    EXPECT_TRUE(object("lantern")->isActive());
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("lantern")));

    clickObject("lantern");
    game().advance(SettleSeconds);
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevelName(), ObjectName("map"));
    EXPECT_FALSE(game().logContains("ERROR"));
    EXPECT_FALSE(game().logContains("Script error"));
}

} // namespace
