// The window left and come back to: losing the focus or being minimised with a button or a key held leaves nothing
// held once the window is back, and a window resized while minimised is laid out for its new size when restored.
// The in-game menu is the witness: a click on one of its items opens that item's screen only when the press and the
// release both reached it.

#include "menu/MenuTesting.h"

#include "KoroEventHandler.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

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

        const auto width = static_cast<float>(resizing.size.width);
        const auto height = static_cast<float>(resizing.size.height);
        EXPECT_EQ(Koro::InputSystem::getInstance().getWindowSize(), resizing.size);
        const Koro::GUIWindow* item = game().element(ClickedItem);
        ASSERT_NE(item, nullptr);
        const Koro::PixelRect& placed = item->getScreenRect();
        EXPECT_NEAR(placed.left, item->getPosition().x.asAbsolute(width), PixelRounding);
        EXPECT_NEAR(placed.bottom, item->getPosition().y.asAbsolute(height) + item->getSize().y.asAbsolute(height),
                    PixelRounding);
        const MenuTesting::Point clicked = centreFor(ClickedItem);
        game().click(clicked.x, clicked.y);
        game().advance(MenuTesting::SettleSeconds);
        EXPECT_EQ(menus().getCurrentMenuName(), ClickedItemScreen);

        game().pressKey(Koro::KeyCode::Escape);
        game().advance(MenuTesting::SettleSeconds);
    }
}

} // namespace
