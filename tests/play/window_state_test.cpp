// The window left and come back to: losing the focus or being minimised with a button or a key held leaves nothing
// held once the window is back, and a window resized while minimised is laid out for its new size when restored.
// The in-game menu is the witness: a click on one of its items opens that item's screen only when the press and the
// release both reached it. A seeded loop then leaves and comes back many times, with buttons and keys held at random.

#include "menu/MenuTesting.h"
#include "support/TestSeed.h"

#include "KoroEventHandler.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Koro::PlatformEventType;
using MenuTesting::menus;

constexpr const char* HeldItem = "iTeam";
constexpr const char* ClickedItem = "iOptions";
constexpr const char* ClickedItemScreen = "MenuOptions";
constexpr unsigned int HeldKey = Koro::KeyCode::A;
/// The layout puts elements on whole pixels.
constexpr float PixelRounding = 1.0f;
/// Frames the window system may take to tell the game of a change of the real window.
constexpr int WindowSystemFrames = 200;

struct Counter
{
    bool count(const Koro::EventArgs&)
    {
        ++heard;
        return false;
    }
    int heard = 0;
};

class WindowState : public Koro::Testing::GameFixture
{
public:
    /// The dock in play with the in-game menu open.
    void openInGameMenu()
    {
        boot(MenuTesting::playOptions());
        game().advance(MenuTesting::SettleSeconds);
        game().pressKey(Koro::KeyCode::Escape);
        game().advance(MenuTesting::SettleSeconds);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
    }

    Koro::Window& realWindow() { return *game().application().getWindow(); }

    /// A window record as the window system sends it, through SDL's queue.
    void pushWindowEvent(SDL_WindowEventID event)
    {
        SDL_Event record{};
        record.type = SDL_WINDOWEVENT;
        record.window.windowID = realWindow()._getSdlWindowId();
        record.window.event = static_cast<Uint8>(event);
        ASSERT_EQ(SDL_PushEvent(&record), 1) << SDL_GetError();
        game().advance(MenuTesting::Step);
    }

    /// The centre of an element, placed as a layout for the window's present size places it.
    MenuTesting::Point centreFor(const std::string& name)
    {
        const Koro::GUIWindow* element = game().element(name);
        EXPECT_NE(element, nullptr) << name;
        if (!element)
            return {0, 0};
        const Koro::Rect2D size = realWindow().getSize();
        const auto width = static_cast<float>(size.width);
        const auto height = static_cast<float>(size.height);
        return {static_cast<int>(element->getPosition().x.asAbsolute(width) +
                                 0.5f * element->getSize().x.asAbsolute(width)),
                static_cast<int>(element->getPosition().y.asAbsolute(height) +
                                 0.5f * element->getSize().y.asAbsolute(height))};
    }

    /// The input system knows the window's size, and the menu item is placed as a layout for that size places it.
    void expectLaidOutFor(const Koro::Rect2D& size)
    {
        EXPECT_EQ(Koro::InputSystem::getInstance().getWindowSize(), size);
        const Koro::GUIWindow* item = game().element(ClickedItem);
        ASSERT_NE(item, nullptr);
        const auto width = static_cast<float>(size.width);
        const auto height = static_cast<float>(size.height);
        const Koro::PixelRect& placed = item->getScreenRect();
        EXPECT_NEAR(placed.left, item->getPosition().x.asAbsolute(width), PixelRounding);
        EXPECT_NEAR(placed.bottom, item->getPosition().y.asAbsolute(height) + item->getSize().y.asAbsolute(height),
                    PixelRounding);
    }

    /// Runs frames until the condition holds or the window system had its time.
    bool waitFor(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < WindowSystemFrames && !condition(); ++frame)
            game().advance(MenuTesting::Step);
        return condition();
    }
};

struct Leaving
{
    const char* name;
    std::function<void(WindowState&, Koro::Testing::GameSession&)> away;
    std::function<void(WindowState&, Koro::Testing::GameSession&)> back;
};

TEST_F(WindowState, NothingStaysHeldAfterTheFocusWentOrTheWindowWasMinimised)
{
    openInGameMenu();
    Counter keyPresses;
    const auto connection = Koro::connectHandler(Koro::InputSystem::getInstance(), Koro::InputSystem::EventKeyPressed,
                                                 &keyPresses, &Counter::count, 0, true);
    // The session's own records stand for the focus: the real window's focus is the shared screen's.
    const Leaving leavings[] = {
        {"focus", [](WindowState&, auto& game) { game.windowRecord(PlatformEventType::FocusLost); },
         [](WindowState&, auto& game) { game.windowRecord(PlatformEventType::FocusGained); }},
        {"minimise", [](WindowState& test, auto&) { test.pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
         [](WindowState& test, auto&) { test.pushWindowEvent(SDL_WINDOWEVENT_RESTORED); }},
    };
    for (const Leaving& leaving : leavings)
    {
        SCOPED_TRACE(leaving.name);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
        const int pressesBefore = keyPresses.heard;
        const MenuTesting::Point held = centreFor(HeldItem);
        game().press(held.x, held.y);
        game().keyDown(HeldKey);
        leaving.away(*this, game());
        // The releases happen over another window and never reach this one.
        leaving.back(*this, game());

        const MenuTesting::Point clicked = centreFor(ClickedItem);
        game().click(clicked.x, clicked.y);
        game().pressKey(HeldKey);
        game().advance(MenuTesting::SettleSeconds);
        EXPECT_EQ(menus().getCurrentMenuName(), ClickedItemScreen);
        EXPECT_EQ(keyPresses.heard, pressesBefore + 2);

        game().pressKey(Koro::KeyCode::Escape);
        game().advance(MenuTesting::SettleSeconds);
    }
}

struct Resizing
{
    const char* name;
    std::function<void(WindowState&)> minimise;
    std::function<void(WindowState&, const Koro::Rect2D&)> resize;
    std::function<void(WindowState&)> restore;
    Koro::Rect2D size;
};

/// Runs xdotool on the game's real window; bounded, since a window system that ignores the request never syncs.
void onRealWindow(WindowState& test, const std::string& verb, const std::string& arguments = {})
{
    const std::string command =
        "timeout 10 xdotool " + verb + " --sync " + std::to_string(test.realWindow().getNativeHandle()) + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(WindowState, AWindowResizedWhileMinimisedIsLaidOutForItsSizeWhenRestored)
{
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: the package list installs it";
    openInGameMenu();
    const Resizing resizings[] = {
        {"records through SDL",
         [](WindowState& test) { test.pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
         [](WindowState& test, const Koro::Rect2D& size) {
             SDL_SetWindowSize(test.realWindow()._getSdlWindow(), static_cast<int>(size.width),
                               static_cast<int>(size.height));
         },
         [](WindowState& test) { test.pushWindowEvent(SDL_WINDOWEVENT_RESTORED); },
         {1024, 768}},
        // Without a window manager an unmapped window stands for a minimised one, as SDL reports it.
        {"the real window",
         [](WindowState& test) { onRealWindow(test, "windowunmap"); },
         [](WindowState& test, const Koro::Rect2D& size)
         { onRealWindow(test, "windowsize", " " + std::to_string(size.width) + " " + std::to_string(size.height)); },
         [](WindowState& test) { onRealWindow(test, "windowmap"); },
         {880, 660}},
    };
    for (const Resizing& resizing : resizings)
    {
        SCOPED_TRACE(resizing.name);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");
        resizing.minimise(*this);
        ASSERT_TRUE(waitFor([this] { return realWindow().isMinimised(); }));
        resizing.resize(*this, resizing.size);
        resizing.restore(*this);
        ASSERT_TRUE(waitFor([this, &resizing]
                            { return !realWindow().isMinimised() && realWindow().getSize() == resizing.size; }));
        game().advance(MenuTesting::Step);

        expectLaidOutFor(resizing.size);
        const MenuTesting::Point clicked = centreFor(ClickedItem);
        game().click(clicked.x, clicked.y);
        game().advance(MenuTesting::SettleSeconds);
        EXPECT_EQ(menus().getCurrentMenuName(), ClickedItemScreen);

        game().pressKey(Koro::KeyCode::Escape);
        game().advance(MenuTesting::SettleSeconds);
    }
}

/// What the input system fired, by event and by button or key.
class InputLog
{
public:
    enum Event
    {
        Pressed,
        Released,
        Clicked,
        KeyPressed,
        KeyReleased
    };

    InputLog()
    {
        Koro::InputSystem& input = Koro::InputSystem::getInstance();
        const std::pair<const Koro::ObjectName&, bool (InputLog::*)(const Koro::EventArgs&)> events[] = {
            {Koro::InputSystem::EventMousePressed, &InputLog::on<Pressed>},
            {Koro::InputSystem::EventMouseReleased, &InputLog::on<Released>},
            {Koro::InputSystem::EventMouseClicked, &InputLog::on<Clicked>},
            {Koro::InputSystem::EventKeyPressed, &InputLog::on<KeyPressed>},
            {Koro::InputSystem::EventKeyReleased, &InputLog::on<KeyReleased>},
        };
        for (const auto& [event, handler] : events)
            m_connections.push_back(Koro::connectHandler(input, event, this, handler, 0, true));
    }

    int count(Event event, unsigned int what) const
    {
        const auto found = m_counts.find({event, what});
        return found == m_counts.end() ? 0 : found->second;
    }
    void clear() { m_counts.clear(); }

private:
    template <Event E> bool on(const Koro::EventArgs& args)
    {
        unsigned int what = 0;
        if constexpr (E == KeyPressed || E == KeyReleased)
            what = static_cast<const Koro::KeyEventArgs&>(args).getKey();
        else
            what = static_cast<const Koro::MouseEventArgs&>(args).getButton();
        ++m_counts[{E, what}];
        return false;
    }

    std::map<std::pair<Event, unsigned int>, int> m_counts;
    std::vector<refs::Ptr<Koro::Object::Connection>> m_connections;
};

TEST_F(WindowState, ASeededRunOfLeavingsWithThingsHeldLeavesNothingHeldAndTheLayoutRight)
{
    Koro::Testing::SeededRandom seeded;
    std::mt19937& random = seeded.random;
    constexpr int Rounds = 16;
    const unsigned int buttons[] = {Koro::MouseEventArgs::Left, Koro::MouseEventArgs::Right};
    const unsigned int keys[] = {HeldKey, Koro::KeyCode::B};
    const Koro::Rect2D sizes[] = {{1024, 768}, {1280, 960}, {880, 660}, {1280, 1024}};
    const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };

    openInGameMenu();
    InputLog log;
    for (int round = 0; round < Rounds; ++round)
    {
        const bool minimise = chance(50);
        const bool resize = minimise && chance(50);
        const Koro::Rect2D size = sizes[random() % std::size(sizes)];
        SCOPED_TRACE("round " + std::to_string(round) + (minimise ? ", minimised" : ", focus lost") +
                     (resize ? ", resized to " + std::to_string(size.width) + "x" + std::to_string(size.height) : ""));
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuIngame");

        std::vector<unsigned int> heldButtons, heldKeys;
        for (unsigned int button : buttons)
            if (chance(60))
                heldButtons.push_back(button);
        for (unsigned int key : keys)
            if (chance(60))
                heldKeys.push_back(key);
        const MenuTesting::Point held = centreFor(HeldItem);
        for (unsigned int button : heldButtons)
            game().press(held.x, held.y, button);
        for (unsigned int key : heldKeys)
            game().keyDown(key);
        log.clear();

        if (minimise)
        {
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            if (resize)
                SDL_SetWindowSize(realWindow()._getSdlWindow(), static_cast<int>(size.width),
                                  static_cast<int>(size.height));
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            if (resize)
            {
                ASSERT_TRUE(waitFor([this, &size] { return realWindow().getSize() == size; }));
            }
        }
        else
        {
            game().windowRecord(PlatformEventType::FocusLost);
            game().windowRecord(PlatformEventType::FocusGained);
        }
        game().advance(MenuTesting::Step);

        // Each held button and key was let go once, without a click, and the held item did nothing.
        for (unsigned int button : buttons)
        {
            const bool wasHeld = std::find(heldButtons.begin(), heldButtons.end(), button) != heldButtons.end();
            EXPECT_EQ(log.count(InputLog::Released, button), wasHeld ? 1 : 0) << "button " << button;
            EXPECT_EQ(log.count(InputLog::Clicked, button), 0) << "button " << button;
        }
        for (unsigned int key : keys)
        {
            const bool wasHeld = std::find(heldKeys.begin(), heldKeys.end(), key) != heldKeys.end();
            EXPECT_EQ(log.count(InputLog::KeyReleased, key), wasHeld ? 1 : 0) << "key " << key;
        }
        EXPECT_EQ(menus().getCurrentMenuName(), "MenuIngame");

        expectLaidOutFor(realWindow().getSize());

        // Every key is heard when pressed again, and a click on an item opens its screen.
        log.clear();
        for (unsigned int key : keys)
        {
            game().pressKey(key);
            EXPECT_EQ(log.count(InputLog::KeyPressed, key), 1) << "key " << key;
        }
        const MenuTesting::Point clicked = centreFor(ClickedItem);
        game().click(clicked.x, clicked.y, Koro::MouseEventArgs::Right);
        EXPECT_EQ(log.count(InputLog::Clicked, Koro::MouseEventArgs::Right), 1);
        game().click(clicked.x, clicked.y);
        game().advance(MenuTesting::SettleSeconds);
        EXPECT_EQ(menus().getCurrentMenuName(), ClickedItemScreen);
        game().pressKey(Koro::KeyCode::Escape);
        game().advance(MenuTesting::SettleSeconds);
    }
}

} // namespace
