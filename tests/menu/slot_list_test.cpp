// The save-game list of the load and save screens: its texts, and scrolling and selecting from tables over lists
// of given lengths.

#include "MenuTesting.h"

#include "menu/TumoMenuLoadLayout.h"
#include "menu/TumoMenuSaveLayout.h"

#include "engine/input/InputEventArgs.h"
#include "engine/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using MenuTesting::menus;
using MenuTesting::SettleSeconds;
/// The texts of a row are the same on both screens.
using Rows = Tumo::MenuLoadLayout;
using Tumo::SaveGameInfo;

TEST(SlotTexts, PlayTimesReadAsHoursMinutesAndSeconds)
{
    struct Case
    {
        std::uint32_t seconds;
        const char* text;
    };
    const Case cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(Rows::playTimeText(c.seconds), c.text) << c.seconds;
}

TEST(SlotTexts, ALevelsPictureOrTheLogo)
{
    struct Case
    {
        const char* level;
        const char* picture;
    };
    const Case cases[] = {{"dock", "dock_sg.png"},
                          {"oasis_2", "oasis_2_sg.png"},
                          {"intro", "mondu_logo_color.dds"},
                          {"", "mondu_logo_color.dds"}};
    for (const Case& c : cases)
    {
        SaveGameInfo info;
        info.mainLevelName = Koro::ObjectName::hashOf(c.level);
        EXPECT_EQ(Rows::getThumbnail(info), c.picture) << c.level;
    }
}

TEST(SlotTexts, ADateThatCannotBeWrittenIsEmpty)
{
    setenv("LC_ALL", "C", 1);
    SaveGameInfo info;
    info.year = 2026;
    info.month = 12;
    info.day = 29;
    info.hour = 17;
    info.minutes = 5;
    info.seconds = 9;
    EXPECT_EQ(Rows::dateText(info), "12/29/26 - 17:05:09");
    EXPECT_EQ(Rows::dateText(SaveGameInfo()), "");
}

/// The load screen over a list that the test gives, shown as the menus show it.
class GivenList : public Tumo::MenuLoadLayout
{
public:
    using MenuLoadLayout::MenuLoadLayout;
    void give(std::size_t count)
    {
        saveGameList.assign(count, SaveGameInfo());
        for (std::size_t index = 0; index < count; ++index)
        {
            saveGameList[index].fileName = "savegame_" + std::to_string(index) + ".sav";
            saveGameList[index].levelName = "dock";
        }
        refresh();
        placeFrame();
    }
};

class SlotListTest : public Koro::Testing::GameFixture
{
protected:
    enum Action
    {
        Down,
        Up,
        WheelDown,
        WheelUp,
        Row0,
        Row1,
        Row2
    };
    struct Expected
    {
        std::uint32_t firstVisible;
        int selectedRow;
        bool downEnabled;
        bool upEnabled;
    };
    struct Case
    {
        const char* name;
        std::size_t listLength;
        std::vector<Action> actions;
        Expected expected;
    };

    void SetUp() override
    {
        boot(MenuTesting::playOptions());
        Koro::ObjectDesc desc;
        desc.setObjectName(Koro::ObjectName("MenuLoad"));
        screen = static_cast<GivenList*>(menus().createLayout<GivenList>(desc).get());
        screen->initFromXmlFile("MenuLoad.xml");
        Koro::GameStateManager::getInstance().pushGameStateName("TumoMenu", true);
        game().advance(SettleSeconds);
        menus().executeEventFunction("showLoadMenu(MenuLoad)");
        game().advance(SettleSeconds);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuLoad");
    }

    void act(Action action)
    {
        switch (action)
        {
        case Down:
            MenuTesting::clickElement(game(), "iMenuSaveDown");
            break;
        case Up:
            MenuTesting::clickElement(game(), "iMenuSaveUp");
            break;
        case WheelDown:
        case WheelUp:
            screen->onMouseWheelMoved(Koro::MouseEventArgs(nullptr, Koro::USize(), Koro::MouseEventArgs::NoButton,
                                                           action == WheelUp ? 1 : -1));
            break;
        default:
            MenuTesting::clickElement(game(), "iMenuSaveGameTrigger" + std::to_string(action - Row0 + 1));
            break;
        }
    }

    bool enabled(const char* element) { return game().element(element)->isEnabled(); }

    GivenList* screen = nullptr;
};

TEST_F(SlotListTest, ArrowsWheelAndRowsMoveTheSelectionAndScrollTheList)
{
    const Case cases[] = {
        {"nothing listed", 0, {Down, WheelDown, WheelUp}, {0, 0, false, false}},
        {"one entry", 1, {WheelDown, Down}, {0, 0, false, false}},
        {"five, down once", 5, {Down}, {1, 0, true, true}},
        {"five, down to the end", 5, {Down, Down, Down}, {2, 0, false, true}},
        {"row 1 keeps its entry", 5, {Row1, Down}, {1, 0, true, true}},
        {"row 2 and up", 5, {Down, Down, Row2, Up}, {1, 2, true, true}},
        {"wheel down thrice", 5, {WheelDown, WheelDown, WheelDown}, {1, 2, true, true}},
        {"wheel up from the top", 5, {WheelUp}, {0, 0, true, false}},
        {"wheel past the end", 4, {WheelDown, WheelDown, WheelDown, WheelDown}, {1, 2, false, true}},
        {"wheel back up", 5, {Down, Down, WheelUp, WheelUp, WheelUp}, {0, 0, true, false}},
    };
    for (const Case& c : cases)
    {
        // Every case starts from the top of a list shown anew.
        menus().executeEventFunction("showLoadMenu(MenuLoad)");
        game().advance(SettleSeconds);
        screen->give(c.listLength);
        for (Action action : c.actions)
            act(action);
        EXPECT_EQ(screen->getFirstVisible(), c.expected.firstVisible) << c.name;
        EXPECT_EQ(screen->getSelectedRow(), c.expected.selectedRow) << c.name;
        EXPECT_EQ(screen->getSelectedIndex(), c.expected.firstVisible + c.expected.selectedRow) << c.name;
        EXPECT_EQ(enabled("iMenuSaveDown"), c.expected.downEnabled) << c.name;
        EXPECT_EQ(enabled("iMenuSaveUp"), c.expected.upEnabled) << c.name;
        // Rows show exactly the listed entries, and only their triggers take clicks.
        for (std::size_t row = 0; row < 3; ++row)
        {
            const bool filled = c.expected.firstVisible + row < c.listLength;
            const std::string suffix = std::to_string(row + 1);
            EXPECT_EQ(game().element("iMenuSaveGameTrigger" + suffix)->isVisible(), filled) << c.name << row;
            EXPECT_EQ(game().element("iMenuSaveGameChapter" + suffix)->isEnabled(), false) << c.name << row;
        }
    }
}

TEST_F(SlotListTest, LoadingWithNothingListedDoesNothing)
{
    screen->give(0);
    MenuTesting::clickElement(game(), "iFileLoad");
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuLoad");
    EXPECT_EQ(menus().getPendingAction(), Tumo::MenuLayoutManager::PendingAction::None);
}

TEST_F(SlotListTest, AScreenWithoutItsElementsLogsThemAndWorksOn)
{
    const std::string file = MenuTesting::writeLayoutFile(game(), "MenuLoadBare.xml", R"(<menuscreen><items>
        <item name="iMenuSaveGameTrigger1" type="GUIImageElement"><position value="0.1 0.1"/><size value="0.7 0.2"/></item>
      </items></menuscreen>)");
    Koro::ObjectDesc desc;
    desc.setObjectName(Koro::ObjectName("MenuLoadBare"));
    auto* bare = static_cast<GivenList*>(menus().createLayout<GivenList>(desc).get());
    bare->initFromXmlFile(file);
    menus().show("MenuLoadBare");
    game().advance(SettleSeconds);
    ASSERT_EQ(menus().getCurrentMenuName(), "MenuLoadBare");
    for (int element : {1, 15, 17})
        EXPECT_TRUE(game().logContains("Init a Load dialog, where option element " + std::to_string(element) +
                                       " were missing!"))
            << element;
    EXPECT_FALSE(game().logContains("option element 0 "));
    EXPECT_FALSE(game().logContains("option element 18 ")) << "the load screen has no delete button";
    bare->give(5);
    bare->onMouseWheelMoved(Koro::MouseEventArgs(nullptr, Koro::USize(), Koro::MouseEventArgs::NoButton, -1));
    MenuTesting::clickElement(game(), "iMenuSaveGameTrigger1");
    EXPECT_EQ(bare->getSelectedIndex(), 0u);
    // Escape leaves it for the screen shown before it.
    game().pressKey(Koro::KeyCode::Escape);
    game().advance(SettleSeconds);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuLoad");
}

TEST_F(SlotListTest, TheFrameGoesWithTheScreen)
{
    EXPECT_NE(screen->getSlotFrame(), nullptr);
    game().pressKey(Koro::KeyCode::Escape);
    game().advance(SettleSeconds);
    EXPECT_EQ(screen->getSlotFrame(), nullptr);
    EXPECT_EQ(game().element("slot_back"), nullptr);
    // Scrolling a screen that is gone touches no freed element.
    screen->give(5);
    screen->placeFrame();
}

} // namespace
