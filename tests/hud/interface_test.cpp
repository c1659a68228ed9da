// The heads-up display in the running game: the per-level lists and their names, the inventory's limits, the
// countdown on the stepped clock, hints and their cool-down, the three buttons and the bar's layout.

#include "app/GameDirectory.h"
#include "hud/TumoInterface.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "TumoApplicationModule.h"

#include "KoroEventHandler.h"
#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Koro::ObjectName;
using Tumo::Interface;
using Tumo::Testing::GameDirectory;

const ObjectName Dock("dock");
const ObjectName Cove("cove");
const ObjectName Map("map");

std::string property(const std::string& key, const std::string& value)
{
    return "<Property name=\"m_" + key + "\" value=\"" + value + "\"/>";
}

/// A sprite of an item type with an interaction component naming its text id.
std::string item(const std::string& name, const std::string& x, const std::string& type, const std::string& textId,
                 const std::string& alpha = "1")
{
    return "<GameObject name=\"" + name + "\"><Component type=\"SpriteInteraction\"><Properties>" +
           property("SpriteImageFile", name + ".png") + property("SpritePosition", x + " 0 0.1 0") +
           property("ItemTypeName", type) + property("SpriteAlpha", alpha) +
           "</Properties></Component><Component type=\"Interaction\"><Properties>" + property("DescName", textId) +
           "</Properties></Component></GameObject>";
}

/// Two shells of one type, one of them faded out, an anchor of its own and a net that names no text.
std::string levelObjects()
{
    return item("shell_a", "0.1", "shell", "ID_SHELL", "0") + item("shell_b", "0.3", "shell", "ID_SHELL") +
           item("anchor", "0.5", "", "ID_ANCHOR") + item("net", "0.7", "", "");
}

/// A click on a sprite the player was not asked to find tells the sprite's owner.
constexpr const char* InvalidClickScript = R"(
function onInvalidSpriteIconClicked(args)
    return args:getSecondObject():fire("EventInvalidClick")
end
)";

/// Counts the firings of one event.
struct EventCounter
{
    int count = 0;
    bool on(const Koro::EventArgs&)
    {
        ++count;
        return false;
    }
};

class HudTest : public Koro::Testing::GameFixture
{
protected:
    void bootHud(Koro::Rect2D windowSize = {800, 600})
    {
        Koro::Testing::GameOptions options =
            m_game.options({{"game_mode", "None"}, {"starting_level", Dock.toString()}});
        options.windowSize = windowSize;
        options.step = 0.05f;
        constexpr unsigned int PictureSide = 64;
        for (const char* picture : {"shell_a.png", "shell_b.png", "anchor.png", "net.png"})
            Koro::Testing::writeTextFile(
                m_game.levelFolder(Dock.toString()) / picture,
                Koro::Testing::encodePng(Koro::Testing::patternPicture(PictureSide, PictureSide)));
        Koro::Testing::writeTextFile(m_game.path() / "media" / "Tumo.lua", InvalidClickScript);
        boot(options);
        ASSERT_NE(Interface::getInstancePtr(), nullptr);
    }

    static Interface& hud() { return Interface::getInstance(); }
    static Koro::LevelManager& levels() { return Koro::LevelManager::getInstance(); }

    refs::Ptr<Koro::Object::Connection> count(const char* event, EventCounter& counter,
                                              Koro::GameObject* source = nullptr)
    {
        Koro::GameObject* player = source ? source : game().application().getPlayer();
        EXPECT_NE(player, nullptr);
        if (!player)
            return refs::null;
        return Koro::connectHandler(*player, ObjectName(event), &counter, &EventCounter::on);
    }

    /// A left click in the middle of a display window.
    void clickOn(const Koro::GUIWindow* window)
    {
        ASSERT_NE(window, nullptr);
        const Koro::UVector2& at = window->getPosition();
        const Koro::UVector2& size = window->getSize();
        game().click(static_cast<int>(at.x.pixels + size.x.pixels / 2),
                     static_cast<int>(at.y.pixels + size.y.pixels / 2));
    }

    /// The texts the list's six lines show, hidden lines left out.
    static std::vector<std::string> shownLines()
    {
        std::vector<std::string> lines;
        for (const Koro::GUIWindow* window : hud().textIconWindows)
            if (window && window->isVisible())
                lines.push_back(window->getText());
        return lines;
    }

private:
    GameDirectory m_game{{"dock", "cove", "map"}, levelObjects()};
};

TEST_F(HudTest, ObjectsOfOneItemTypeShareALineUnderTheirTextId)
{
    bootHud();
    hud().addTextIconEntry(ObjectName("shell_a"));
    hud().addTextIconEntry(ObjectName("shell_b"));
    ASSERT_EQ(hud().textIconEntries[Dock].size(), 1u);
    const Tumo::TextIconEntry& entry = hud().textIconEntries[Dock].front();
    EXPECT_EQ(entry.stringID, ObjectName("ID_SHELL"));
    EXPECT_EQ(entry.objectName, ObjectName("shell"));
    EXPECT_EQ(entry.count, 2);
    EXPECT_EQ(shownLines(), std::vector<std::string>{"ID_SHELL (x2)"});

    // Matching by text id: any object naming it, or the type itself, finds the line.
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("shell_b")));
    EXPECT_TRUE(hud().hasTextIconEntry(ObjectName("shell")));
    EXPECT_FALSE(hud().hasTextIconEntry(ObjectName("anchor")));
    hud().setTextIconEntryActive(ObjectName("shell_a"), false);
    EXPECT_TRUE(shownLines().empty());
    EXPECT_FALSE(hud().getTextIconEntryActive(ObjectName("shell_b")));
    hud().setTextIconEntryActive(ObjectName("shell"), true);

    hud().removeTextIconEntry(ObjectName("shell_a"));
    EXPECT_EQ(shownLines(), std::vector<std::string>{"ID_SHELL"});
    hud().removeTextIconEntry(ObjectName("shell_b"));
    EXPECT_TRUE(hud().textIconEntries[Dock].empty());
    EXPECT_TRUE(shownLines().empty());

    hud().addTextIconEntry(ObjectName("driftwood"), 0);
    EXPECT_EQ(shownLines(), std::vector<std::string>{"driftwood"}) << "a name of no object stands for itself";
    hud().addTextIconEntry(ObjectName("net"));
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"driftwood", "net"})) << "an object naming no text, too";
    EXPECT_FALSE(hud().hasTextIconEntry(ObjectName("rope")));
}

TEST_F(HudTest, SixLinesShowAndOnlyTheFirstSixEntriesAreAskedWhetherActive)
{
    bootHud();
    const std::vector<std::string> names{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
    for (const std::string& name : names)
        hud().addTextIconEntry(ObjectName(name));
    EXPECT_EQ(shownLines(), std::vector<std::string>(names.begin(), names.begin() + 6));

    hud().setTextIconEntryActive(ObjectName("n1"), false);
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"n0", "n2", "n3", "n4", "n5", "n6"}));
    EXPECT_TRUE(hud().getTextIconEntryActive(ObjectName("n5")));
    EXPECT_FALSE(hud().getTextIconEntryActive(ObjectName("n6"))) << "shown, but seventh in the list";

    hud().removeTextIconEntry(ObjectName("n0"));
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"n2", "n3", "n4", "n5", "n6", "n7"}));
}

TEST_F(HudTest, EachLevelKeepsItsOwnListsAndCountsHoldWithinRange)
{
    bootHud();
    hud().addTextIconEntry(ObjectName("anchor"));
    hud().addInventoryItem(ObjectName("rope"));
    ASSERT_TRUE(levels().setMainLevelName(Cove));
    EXPECT_TRUE(shownLines().empty());
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("rope")));
    hud().addTextIconEntry(ObjectName("shell_b"));
    EXPECT_EQ(shownLines(), std::vector<std::string>{"ID_SHELL"});

    ASSERT_TRUE(levels().setMainLevelName(Dock));
    EXPECT_EQ(shownLines(), std::vector<std::string>{"ID_ANCHOR"});
    EXPECT_TRUE(hud().hasInventoryItem(ObjectName("rope")));

    constexpr int Most = std::numeric_limits<int>::max();
    hud().addTextIconEntry(ObjectName("anchor"), Most);
    EXPECT_EQ(hud().textIconEntries[Dock].front().count, Most);
    hud().removeTextIconEntry(ObjectName("anchor"), std::numeric_limits<int>::min());
    EXPECT_EQ(hud().textIconEntries[Dock].front().count, Most);
}

TEST_F(HudTest, OnlyAClickOnASpriteNotSoughtOffersTheInvalidClickScript)
{
    bootHud();
    game().advance(0.1f);
    Koro::GameObject* shell = levels().getGameObjectByName(ObjectName("shell_b"));
    ASSERT_NE(shell, nullptr);
    EventCounter invalid;
    refs::Ptr<Koro::Object::Connection> connection = count("EventInvalidClick", invalid, shell);
    const Koro::UVector2 centre = shell->getComponent<Tumo::SpriteInteractionComponent>(false)->getSpriteCenter();
    const Koro::Rect2D window = game().application().getWindowSize();
    const int x = static_cast<int>(centre.x.relative * static_cast<float>(window.width) + centre.x.pixels);
    const int y = static_cast<int>(centre.y.relative * static_cast<float>(window.height) + centre.y.pixels);
    auto clickShell = [&] { game().click(x, y); };

    clickShell();
    EXPECT_EQ(invalid.count, 1);
    hud().addTextIconEntry(ObjectName("shell_a"));
    clickShell();
    EXPECT_EQ(invalid.count, 1) << "sought under its item type";
    hud().setTextIconEntryActive(ObjectName("shell"), false);
    clickShell();
    EXPECT_EQ(invalid.count, 2);
}

TEST_F(HudTest, TheInventoryHoldsThirtyTwoDifferentNames)
{
    bootHud();
    for (int i = 0; i < 32; ++i)
        hud().addInventoryItem(ObjectName("item" + std::to_string(i)));
    hud().addInventoryItem(ObjectName("item0"));
    EXPECT_EQ(hud().inventories[Dock].size(), 32u);
    EXPECT_THROW(
        {
            try
            {
                hud().addInventoryItem(ObjectName("one_too_many"));
            }
            catch (const Koro::Exception& error)
            {
                EXPECT_NE(error.getFullDescription().find("Array is full"), std::string::npos);
                throw;
            }
        },
        Koro::MemoryAllocationException);
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("one_too_many")));

    hud().removeInventoryItem(ObjectName("item0"));
    EXPECT_EQ(hud().inventories[Dock].size(), 31u);
    EXPECT_EQ(hud().inventories[Dock][0], ObjectName("item1"));
    EXPECT_EQ(hud().inventories[Dock][31], ObjectName::EMPTY) << "nothing lingers behind the used part";

    // A script may hand the display its own field back.
    hud().setCursorItemName(ObjectName("item5"));
    hud().removeInventoryItem(hud().cursorItemName);
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("item5")));
    EXPECT_FALSE(hud().getCursorItemName().isValid());

    // The alias stands for the object the player interacted with last, on the cursor too.
    ASSERT_TRUE(hud().getPlayerActionComponent());
    hud().playerActionComponent->setLastInteractorName(ObjectName("item6"));
    hud().setCursorItemName(ObjectName("item6"));
    EXPECT_TRUE(hud().hasInventoryItem(ObjectName("last_interactor")));
    hud().removeInventoryItem(ObjectName("last_interactor"));
    EXPECT_FALSE(hud().hasInventoryItem(ObjectName("item6")));
    EXPECT_FALSE(hud().getCursorItemName().isValid());

    hud().clearInventory();
    EXPECT_EQ(hud().inventories[Dock].size(), 0u);
}

TEST_F(HudTest, TheTimerShowsMinutesAndSecondsOfAnyValue)
{
    bootHud();
    struct Case
    {
        float seconds;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{0, "0:00"},
                          {5, "0:05"},
                          {59.9f, "0:59"},
                          {60, "1:00"},
                          {125, "2:05"},
                          {600, "10:00"},
                          {3600, "60:00"},
                          {-7, "0:00"},
                          {nan, "0:00"},
                          {-infinity, "0:00"},
                          {infinity, "279620:16"}})
    {
        hud().setTimerValue(c.seconds);
        EXPECT_EQ(hud().timerWindow->getText(), c.text) << c.seconds;
    }
    hud().setTimerValue(-7);
    EXPECT_EQ(hud().getTimerStartValue(), -7.0f);
    EXPECT_EQ(hud().getTimerValue(), 0.0f);
}

TEST_F(HudTest, TheCountdownTicksOnceASecondAndExpiresOnce)
{
    bootHud();
    EventCounter expired;
    refs::Ptr<Koro::Object::Connection> connection = count("EventTimeExpired", expired);
    hud().setTimerValue(3);
    game().advance(2.0f);
    EXPECT_EQ(hud().timerWindow->getText(), "0:03") << "not ticking yet";

    hud().setTimerTicking(true);
    EXPECT_TRUE(hud().isTimerTicking());
    game().advance(1.0f);
    EXPECT_EQ(hud().timerWindow->getText(), "0:02");
    game().advance(2.0f);
    EXPECT_EQ(hud().timerWindow->getText(), "0:00");
    EXPECT_EQ(expired.count, 1);
    game().advance(3.0f);
    EXPECT_EQ(expired.count, 1);
    hud().setTimerValue(0);
    EXPECT_EQ(expired.count, 1) << "a timer at 0 does not expire again";

    hud().setTimerValue(30);
    hud().changeTimerValue(-100);
    EXPECT_EQ(hud().timerWindow->getText(), "0:00");
    EXPECT_EQ(expired.count, 2);

    // On the map the countdown rests.
    hud().setTimerValue(10);
    ASSERT_TRUE(levels().setMainLevelName(Map));
    game().advance(3.0f);
    EXPECT_EQ(hud().getTimerValue(), 10.0f);
    hud().setTimerTicking(false);
}

TEST_F(HudTest, RelaxModeShowsRelaxInsteadOfTheTimer)
{
    bootHud();
    Tumo::TumoApplicationModule* module =
        Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    ASSERT_NE(module, nullptr);
    EventCounter expired;
    refs::Ptr<Koro::Object::Connection> connection = count("EventTimeExpired", expired);
    hud().setTimerValue(5);
    hud().setTimerTicking(true);
    module->setRelaxMode(true);

    hud().setTimerValue(90);
    EXPECT_EQ(hud().timerWindow->getText(), "Relax");
    EXPECT_EQ(hud().getTimerValue(), 5.0f);
    game().advance(1.0f);
    EXPECT_EQ(hud().getTimerStartValue(), -200.0f);
    EXPECT_EQ(hud().getTimerValue(), 5.0f);
    EXPECT_EQ(expired.count, 0);
}

TEST_F(HudTest, HintCountsStayAtOrAboveZeroAndWithinRange)
{
    bootHud();
    struct Case
    {
        int set;
        int change;
        int count;
        const char* text;
    };
    constexpr int Most = std::numeric_limits<int>::max();
    for (const Case& c : {Case{-3, 0, 0, "0x"}, {0, 2, 2, "2x"}, {2, -5, 0, "0x"}, {Most, 1, Most, "2147483647x"}})
    {
        hud().setHintCount(c.set);
        hud().changeHintCount(c.change);
        EXPECT_EQ(hud().getHintCount(), c.count) << c.set << " " << c.change;
        EXPECT_EQ(hud().hintCountWindow->getText(), c.text);
    }
}

TEST_F(HudTest, AHintPointsAtAVisibleSpriteOfTheFirstLineAndCoolsDown)
{
    bootHud();
    EventCounter requested;
    refs::Ptr<Koro::Object::Connection> connection = count("EventHintRequested", requested);
    hud().addTextIconEntry(ObjectName("shell_a"));
    hud().setHintCount(3);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 1);
    EXPECT_EQ(hud().getHintCount(), 2);
    ASSERT_NE(hud().hintImageWindow, nullptr);
    EXPECT_EQ(hud().hintImageWindow->getImage(), "effect_hint_a.png");
    EXPECT_EQ(hud().hintImage2Window->getImage(), "effect_hint_b.png");
    EXPECT_FLOAT_EQ(hud().hintTextWindow->getAlpha(), 0.35f);

    // The faded shell_a gives way to shell_b, whose centre the images take.
    game().advance(0.75f);
    EXPECT_FLOAT_EQ(hud().hintImageWindow->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(hud().hintImageWindow->getSize().x.pixels, 300.0f * Tumo::g_GuiScale);
    Koro::GameObject* shell = levels().getGameObjectByName(ObjectName("shell_b"));
    ASSERT_NE(shell, nullptr);
    const Koro::UVector2 centre = shell->getComponent<Tumo::SpriteInteractionComponent>(false)->getSpriteCenter();
    EXPECT_FLOAT_EQ(hud().hintImageWindow->getPosition().x.pixels, centre.x.pixels);
    EXPECT_FLOAT_EQ(hud().hintImage2Window->getPosition().y.pixels, centre.y.pixels);

    // The freshly built display cools down for a second.
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 1);
    game().advance(0.35f);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 2);
    EXPECT_FLOAT_EQ(hud().hintTextWindow->getAlpha(), 0.35f);
    game().advance(1.1f);
    EXPECT_FLOAT_EQ(hud().hintTextWindow->getAlpha(), 1.0f);

    hud().setHintCooldown(10.0f);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 3);
    EXPECT_EQ(hud().getHintCount(), 0);
    game().advance(5.0f);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 3) << "still cooling down";

    // With no hints left the request is still heard and cools down, and spends nothing.
    game().advance(5.1f);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 4);
    EXPECT_EQ(hud().getHintCount(), 0);
    EXPECT_GT(hud().getHintCooldownLeft(), 0.0f);

    hud().setHintsEnabled(false);
    EXPECT_FLOAT_EQ(hud().hintTextWindow->getAlpha(), 0.3f);
    game().advance(10.1f);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 4);
}

TEST_F(HudTest, ResetGivesANewGamesValues)
{
    bootHud();
    hud().addTextIconEntry(ObjectName("anchor"));
    hud().addInventoryItem(ObjectName("rope"));
    hud().setHintCount(4);
    hud().setTimerValue(50);
    hud().setTimerTicking(true);
    hud().setMapEnabled(false);
    EXPECT_EQ(hud().hintCooldown, 1.0f);

    hud().reset();
    EXPECT_TRUE(hud().textIconEntries.empty());
    EXPECT_EQ(hud().inventories[Dock].size(), 0u);
    EXPECT_EQ(hud().getHintCount(), 0);
    EXPECT_EQ(hud().getTimerValue(), 0.0f);
    EXPECT_FALSE(hud().isTimerTicking());
    EXPECT_TRUE(hud().getMapEnabled());
    EXPECT_EQ(hud().hintCooldown, 10.0f);
    EXPECT_FLOAT_EQ(hud().mapTextWindow->getAlpha(), 0.3f) << "the button's look stays as it was";
}

TEST_F(HudTest, TheMapButtonGoesToTheMapWhereOnlyTheMenuButtonIsLeft)
{
    bootHud();
    hud().setMapEnabled(false);
    EXPECT_FLOAT_EQ(hud().mapTextWindow->getAlpha(), 0.3f);
    EXPECT_FALSE(hud().mapTextWindow->isEnabled());
    clickOn(hud().mapTextWindow);
    EXPECT_EQ(levels().getMainLevelName(), Dock);

    hud().setMapEnabled(true);
    EXPECT_FLOAT_EQ(hud().mapTextWindow->getAlpha(), 1.0f);
    clickOn(hud().mapTextWindow);
    game().advance(0.5f);
    ASSERT_EQ(levels().getMainLevelName(), Map);

    hud().init(0.0f);
    for (const Koro::GUIWindow* window :
         {hud().backgroundWindow, hud().timerWindow, hud().hintTextWindow, hud().hintCountWindow, hud().mapTextWindow})
        EXPECT_FALSE(window->isVisible()) << window->getDynamicName().toString();
    EXPECT_TRUE(hud().menuTextWindow->isVisible());
    EXPECT_FLOAT_EQ(hud().menuTextWindow->getPosition().x.pixels, 52.0f * Tumo::g_GuiScale);
    EXPECT_FLOAT_EQ(hud().menuTextWindow->getPosition().y.pixels, 898.0f * Tumo::g_GuiScale);

    ASSERT_TRUE(levels().setMainLevelName(Dock));
    hud().init(0.0f);
    EXPECT_TRUE(hud().backgroundWindow->isVisible());
    EXPECT_FLOAT_EQ(hud().menuTextWindow->getPosition().x.pixels, 42.0f * Tumo::g_GuiScale);
}

TEST_F(HudTest, TheMenuButtonOpensOneMenuPerSecond)
{
    bootHud();
    Tumo::TumoApplicationModule* module =
        Tumo::TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    ASSERT_NE(module, nullptr);
    module->setMenuCooldown(0);
    clickOn(hud().menuTextWindow);
    EXPECT_EQ(module->getMenuCooldown(), 1);
    module->setMenuCooldown(2);
    clickOn(hud().menuTextWindow);
    EXPECT_EQ(module->getMenuCooldown(), 2) << "a click during the cool-down does nothing";
}

TEST_F(HudTest, TheBarFollowsTheWindowSizeAndEveryRunKeepsOneHandlerPerButton)
{
    bootHud();
    struct Case
    {
        Koro::Rect2D window;
        float scale;
        float offsetX;
        float offsetY;
        bool borders;
    };
    for (const Case& c :
         {Case{{1600, 1200}, 1.25f, 0.0f, 0.0f, false}, Case{{1920, 1080}, 1.125f, 240.0f, 0.0f, true},
          Case{{1100, 960}, 0.859375f, 0.0f, 67.5f, false}, Case{{800, 600}, 0.625f, 0.0f, 0.0f, false}})
    {
        game().application().setWindowSize(c.window);
        game().advance(0.05f);
        const Koro::GUIWindow* background = hud().backgroundWindow;
        EXPECT_FLOAT_EQ(background->getPosition().x.pixels, c.offsetX) << c.window.width;
        EXPECT_FLOAT_EQ(background->getPosition().y.pixels, 792.0f * c.scale + c.offsetY) << c.window.width;
        EXPECT_FLOAT_EQ(background->getSize().x.pixels, 1280.0f * c.scale) << c.window.width;
        EXPECT_FLOAT_EQ(hud().textIconWindows[5]->getPosition().x.pixels,
                        c.scale * 1280.0f * 0.249f + c.scale * 1280.0f * 0.17625f + c.offsetX)
            << c.window.width;
        EXPECT_EQ(game().element("Tumo/Border/Left")->isVisible(), c.borders) << c.window.width;
    }

    // A run at a given scale lays the bar out at it.
    hud().init(1.0f);
    EXPECT_FLOAT_EQ(hud().hintTextWindow->getPosition().x.pixels, 200.0f);
    hud().init(0.0005f);
    EXPECT_FLOAT_EQ(hud().hintTextWindow->getPosition().x.pixels, 200.0f * 0.625f);

    Koro::GUIWindow* hint = hud().hintTextWindow;
    hud().init(0.0f);
    EXPECT_EQ(hud().hintTextWindow, hint) << "the same window every run";
    EventCounter requested;
    refs::Ptr<Koro::Object::Connection> connection = count("EventHintRequested", requested);
    clickOn(hud().hintTextWindow);
    EXPECT_EQ(requested.count, 1);

    hud().setVisible(false);
    for (const Koro::GUIWindow* window : {hud().backgroundWindow, hud().menuTextWindow, hud().timerWindow})
        EXPECT_FALSE(window->isVisible()) << window->getDynamicName().toString();
    EXPECT_EQ(hud().timerWindow->getText(), "0:00") << "filled while hidden";
}

} // namespace
