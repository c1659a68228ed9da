#include "engine/platform/Platform.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Koro
{

namespace
{

constexpr const char* SourceFile = "engine\\platform\\Platform";
constexpr Uint32 Subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
/// Enough for a frame of typing and clicking; moves merge, so the queue rarely grows past it.
constexpr std::size_t InitialQueueCapacity = 256;

/// Xlib has one error handler for the whole process, and its own ends the process. The window system may destroy
/// the game's window (a tool closing it, the desktop session ending); every request on it then fails until the game
/// has ended, which must end as a close does.
XErrorHandler g_previousXErrorHandler = nullptr;
bool g_windowGone = false;

int onXError(Display* display, XErrorEvent* error)
{
    if (g_windowGone)
        return 0;
    // The first failures may come before the report that the window is gone.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
    {
        char window[2 + 2 * sizeof(error->resourceid) + 1];
        std::snprintf(window, sizeof(window), "0x%lx", error->resourceid);
        KORO_LOG_WARNING(std::string("The window system refused a request on the window ") + window +
                         ", which is gone");
        return 0;
    }
    return g_previousXErrorHandler ? g_previousXErrorHandler(display, error) : 0;
}

PlatformEvent makeEvent(PlatformEventType type, Uint32 timestamp)
{
    PlatformEvent event;
    event.type = type;
    event.timestamp = timestamp;
    return event;
}

PlatformEvent keyEvent(const SDL_KeyboardEvent& key)
{
    PlatformEvent event =
        makeEvent(key.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp, key.timestamp);
    event.code = key.keysym.scancode;
    event.modifiers = key.keysym.mod;
    event.repeat = key.repeat != 0;
    return event;
}

PlatformEvent buttonEvent(const SDL_MouseButtonEvent& button)
{
    PlatformEvent event = makeEvent(button.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::MouseButtonDown
                                                                       : PlatformEventType::MouseButtonUp,
                                    button.timestamp);
    event.code = button.button;
    event.x = button.x;
    event.y = button.y;
    return event;
}

PlatformEvent wheelEvent(const SDL_MouseWheelEvent& wheel)
{
    PlatformEvent event = makeEvent(PlatformEventType::MouseWheel, wheel.timestamp);
    const int sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    event.relX = wheel.x * sign;
    event.relY = wheel.y * sign;
    event.x = wheel.mouseX;
    event.y = wheel.mouseY;
    return event;
}

PlatformEvent controllerEvent(const SDL_ControllerButtonEvent& button)
{
    PlatformEvent event = makeEvent(button.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventType::ControllerButtonDown
                                                                            : PlatformEventType::ControllerButtonUp,
                                    button.timestamp);
    event.code = button.button;
    event.device = button.which;
    return event;
}

PlatformEvent textEvent(const SDL_TextInputEvent& input)
{
    static_assert(sizeof(input.text) <= PlatformEvent::TextCapacity);
    PlatformEvent event = makeEvent(PlatformEventType::Text, input.timestamp);
    std::memcpy(event.text, input.text, sizeof(input.text));
    event.text[PlatformEvent::TextCapacity - 1] = '\0';
    return event;
}

} // namespace

Platform::Platform()
{
    // Without this the click that focuses the window is swallowed, and the game would miss it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // OGRE draws through GLX, so X11 it is; without this SDL falls back to an off-screen driver when there is no
    // display, and the failure would come later and less clearly. SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(Subsystems) != 0 || SDL_GetNumVideoDisplays() < 1)
    {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        KORO_THROW(Exception, "No display: " + reason, __LINE__, "Koro::Platform::Platform", SourceFile, 0);
    }
    m_queue.reserve(InitialQueueCapacity);
    g_windowGone = false;
    if (XErrorHandler previous = XSetErrorHandler(&onXError); previous != &onXError)
        g_previousXErrorHandler = previous;
    // The window system's own reports, for the destruction of a window, which SDL does not pass on.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    KORO_LOG_INFO(std::string("Video driver: ") + SDL_GetCurrentVideoDriver());
}

Platform::~Platform()
{
    for (SDL_GameController* controller : m_controllers)
        SDL_GameControllerClose(controller);
    m_controllers.clear();
    SDL_QuitSubSystem(Subsystems);
    SDL_Quit();
    // Put back only if SDL has not put back a handler of its own on the way out.
    if (XErrorHandler current = XSetErrorHandler(g_previousXErrorHandler); current != &onXError)
        XSetErrorHandler(current);
}

Rect2D Platform::getDesktopSize() const
{
    int display = m_windows.empty() ? 0 : SDL_GetWindowDisplayIndex(m_windows.front()->_getSdlWindow());
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
    {
        KORO_LOG_ERROR(std::string("Cannot read the desktop size: ") + SDL_GetError());
        return {};
    }
    return {static_cast<unsigned int>(mode.w), static_cast<unsigned int>(mode.h)};
}

void Platform::pumpEvents()
{
    // Records already read are dropped here, so the queue's storage is reused frame after frame.
    if (m_readIndex > 0)
    {
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_readIndex));
        m_readIndex = 0;
    }

    SDL_Event sdl;
    while (SDL_PollEvent(&sdl))
    {
        switch (sdl.type)
        {
        case SDL_QUIT:
            push(makeEvent(PlatformEventType::Quit, sdl.quit.timestamp));
            break;
        case SDL_WINDOWEVENT:
        {
            Window* window = findWindow(sdl.window.windowID);
            const Uint32 time = sdl.window.timestamp;
            switch (sdl.window.event)
            {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Reported also when the game itself resized the window, so that layouts hear of every change.
                if (window)
                {
                    window->_followSize();
                    PlatformEvent event = makeEvent(PlatformEventType::Resized, time);
                    const Rect2D size = window->getSize();
                    event.x = static_cast<int>(size.width);
                    event.y = static_cast<int>(size.height);
                    push(event);
                }
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (window)
                    window->_onExposed();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (window)
                    window->_onMinimised(true);
                push(makeEvent(PlatformEventType::Minimised, time));
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (window)
                    window->_onMinimised(false);
                push(makeEvent(PlatformEventType::Restored, time));
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (window)
                    window->_onFocus(false);
                push(makeEvent(PlatformEventType::FocusLost, time));
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (window)
                    window->_onFocus(true);
                push(makeEvent(PlatformEventType::FocusGained, time));
                break;
            default:
                break;
            }
            break;
        }
        case SDL_SYSWMEVENT:
            if (sdl.syswm.msg && sdl.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                sdl.syswm.msg->msg.x11.event.type == DestroyNotify &&
                findNativeWindow(sdl.syswm.msg->msg.x11.event.xdestroywindow.window))
            {
                KORO_LOG_WARNING("The window system destroyed the window");
                g_windowGone = true;
                push(makeEvent(PlatformEventType::Quit, sdl.syswm.timestamp));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            push(keyEvent(sdl.key));
            break;
        case SDL_TEXTINPUT:
            push(textEvent(sdl.text));
            break;
        case SDL_MOUSEMOTION:
        {
            PlatformEvent event = makeEvent(PlatformEventType::MouseMove, sdl.motion.timestamp);
            event.x = sdl.motion.x;
            event.y = sdl.motion.y;
            event.relX = sdl.motion.xrel;
            event.relY = sdl.motion.yrel;
            push(event);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            push(buttonEvent(sdl.button));
            break;
        case SDL_MOUSEWHEEL:
            push(wheelEvent(sdl.wheel));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(sdl.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(sdl.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            push(controllerEvent(sdl.cbutton));
            break;
        default:
            break;
        }
    }
}

bool Platform::pollEvent(PlatformEvent& event)
{
    if (m_readIndex >= m_queue.size())
        return false;
    event = m_queue[m_readIndex++];
    return true;
}

void Platform::push(const PlatformEvent& event)
{
    if (event.type == PlatformEventType::MouseMove && m_queue.size() > m_readIndex &&
        m_queue.back().type == PlatformEventType::MouseMove)
    {
        PlatformEvent& last = m_queue.back();
        last.x = event.x;
        last.y = event.y;
        last.relX += event.relX;
        last.relY += event.relY;
        last.timestamp = event.timestamp;
        return;
    }
    m_queue.push_back(event);
}

void Platform::_registerWindow(Window* window)
{
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void Platform::_unregisterWindow(Window* window)
{
    std::erase(m_windows, window);
}

Window* Platform::findWindow(std::uint32_t sdlWindowId) const
{
    for (Window* window : m_windows)
        if (window->_getSdlWindowId() == sdlWindowId)
            return window;
    return nullptr;
}

Window* Platform::findNativeWindow(unsigned long nativeHandle) const
{
    for (Window* window : m_windows)
        if (window->getNativeHandle() == nativeHandle)
            return window;
    return nullptr;
}

void Platform::openController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
    {
        KORO_LOG_WARNING(std::string("Cannot open a game controller: ") + SDL_GetError());
        return;
    }
    m_controllers.push_back(controller);
}

void Platform::closeController(int instanceId)
{
    for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it)
    {
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(*it);
        if (joystick && SDL_JoystickInstanceID(joystick) == instanceId)
        {
            SDL_GameControllerClose(*it);
            m_controllers.erase(it);
            return;
        }
    }
}

} // namespace Koro
