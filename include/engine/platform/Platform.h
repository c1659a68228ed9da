#pragma once
/// The process's link to the window system: SDL's video, event and game controller parts.
///
/// Exactly one `Platform` lives while the engine shows anything. It is created before the `Window` and destroyed
/// after it. Without a usable display the constructor throws a `Koro::Exception` whose description begins with
/// "No display: ", so that the launcher can end with one clear line.
///
/// Once per frame `pumpEvents` moves what the window system reported into a queue of plain records, and the input
/// layer drains that queue with `pollEvent`. The windows follow their own size changes during the pump, before the
/// matching `Resized` record is queued, so a consumer always sees the new size. A window that the window system
/// destroys is reported as `Quit`, and the failed requests on it until the end do not end the process.

#include "KoroSingleton.h"
#include "engine/core/Coordinates.h"

#include <cstdint>
#include <vector>

struct _SDL_GameController;

namespace Koro
{

class Window;

enum class PlatformEventType : std::uint8_t
{
    Quit,
    Resized,
    Minimised,
    Restored,
    FocusLost,
    FocusGained,
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    ControllerButtonDown,
    ControllerButtonUp,
};

namespace MouseButton
{
constexpr int Left = 1;
constexpr int Middle = 2;
constexpr int Right = 3;
} // namespace MouseButton

/// One report of the window system. Which fields count depends on the type:
/// - `Resized`: `x`, `y` are the new width and height in pixels.
/// - `KeyDown`, `KeyUp`: `code` is the SDL scancode, `modifiers` the SDL key modifiers, `repeat` marks auto-repeat.
/// - `Text`: `text` holds the typed characters in UTF-8, null-terminated.
/// - `MouseMove`: `x`, `y` the position in window pixels, `relX`, `relY` the motion since the last record.
/// - `MouseButtonDown`, `MouseButtonUp`: `code` is a `MouseButton`, `x`, `y` the position.
/// - `MouseWheel`: `relX`, `relY` the scrolled steps, positive away from the user; `x`, `y` the pointer position.
/// - `ControllerButtonDown`, `ControllerButtonUp`: `code` is the SDL game controller button, `device` the pad.
struct PlatformEvent
{
    static constexpr std::size_t TextCapacity = 32;

    PlatformEventType type = PlatformEventType::Quit;
    std::uint32_t timestamp = 0; ///< milliseconds since the platform started
    int x = 0;
    int y = 0;
    int relX = 0;
    int relY = 0;
    int code = 0;
    int device = 0;
    std::uint16_t modifiers = 0;
    bool repeat = false;
    char text[TextCapacity] = {};
};

class Platform : public Singleton<Platform>
{
public:
    Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform();

    /// The size of the display the first window is on (the primary display before there is one).
    Rect2D getDesktopSize() const;

    /// Reads every pending report of the window system into the queue. Consecutive mouse moves merge into one
    /// record whose relative motion is their sum.
    void pumpEvents();
    /// Takes the oldest queued record; false when the queue is empty.
    bool pollEvent(PlatformEvent& event);
    std::size_t getQueuedEventCount() const { return m_queue.size() - m_readIndex; }

    /// For `Window` only: events of the registered window reach it during `pumpEvents`.
    void _registerWindow(Window* window);
    void _unregisterWindow(Window* window);

private:
    void push(const PlatformEvent& event);
    Window* findWindow(std::uint32_t sdlWindowId) const;
    Window* findNativeWindow(unsigned long nativeHandle) const;
    void openController(int deviceIndex);
    void closeController(int instanceId);

    std::vector<PlatformEvent> m_queue;
    std::size_t m_readIndex = 0;
    std::vector<Window*> m_windows;
    std::vector<_SDL_GameController*> m_controllers;
};

} // namespace Koro
