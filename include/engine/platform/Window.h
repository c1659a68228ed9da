#pragma once
/// The game's one window: an SDL window with an OGRE render window inside it, and the OGRE root that draws.
///
/// The `Window` owns the OGRE root, so every OGRE manager (textures, materials, resource groups) exists exactly as
/// long as the window; create it after the `Platform` and destroy everything that holds OGRE resources (texture
/// cache, renderers) before it. The render window follows the SDL window's size on its own: during
/// `Platform::pumpEvents` and at once after `setSize` and `setFullscreen`. Full screen is borderless and as large as
/// the desktop.
///
/// The window records damage (it was exposed, resized or restored) so that a renderer that draws only on change
/// knows when it must draw anyway; the renderer clears it after drawing.
///
/// The mouse cursor is the window system's own: the window shows or hides it and may give it a picture.

#include "engine/core/Coordinates.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Cursor;
struct SDL_Window;

namespace Ogre
{
class LogManager;
class RenderWindow;
class Root;
} // namespace Ogre

namespace Koro
{

class Platform;

struct WindowSettings
{
    std::string title;
    unsigned int width = 1280;
    unsigned int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    /// Presents frames in step with the display's refresh.
    bool vsync = true;
    /// Where OGRE writes its own log; empty keeps it silent.
    std::string ogreLogFile;
};

class Window
{
public:
    /// Opens the window and starts OGRE with the GL render system and the image codecs. Throws a
    /// `Koro::Exception` when either cannot start.
    Window(Platform& platform, const WindowSettings& settings);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// The drawable size in pixels.
    Rect2D getSize() const;
    /// Changes the windowed size; in full screen it is kept for the return to windowed mode.
    void setSize(const Rect2D& size);
    bool isFullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    bool isVSyncEnabled() const;
    void setVSyncEnabled(bool vsync);
    bool isMinimised() const { return m_minimised; }
    bool hasFocus() const { return m_focused; }
    void setTitle(const std::string& title);

    void setCursorVisible(bool visible);
    bool isCursorVisible() const;
    /// Makes the picture (rows from the top, four bytes a pixel: red, green, blue, alpha) the cursor, with the hot
    /// spot at (hotX, hotY). False, with a logged reason, when the window system refuses it; the cursor stays.
    bool setCursorPicture(const std::uint8_t* rgba, unsigned int width, unsigned int height, int hotX, int hotY);
    /// Back to the system's arrow.
    void resetCursorPicture();
    /// Where the pointer is in window pixels, as the window system last reported it.
    void getPointerPosition(int& x, int& y) const;

    /// The X11 window id of the SDL window, for tools that send input to it.
    unsigned long getNativeHandle() const { return m_nativeHandle; }
    Ogre::Root& getRoot() const { return *m_root; }
    Ogre::RenderWindow* getRenderWindow() const { return m_renderWindow; }

    bool isDamaged() const { return m_damaged; }
    void clearDamage() { m_damaged = false; }

    // For `Platform`, while it pumps events.
    std::uint32_t _getSdlWindowId() const { return m_sdlWindowId; }
    SDL_Window* _getSdlWindow() const { return m_sdlWindow; }
    /// Makes the render window match the SDL window; true when the size changed.
    bool _followSize();
    void _onExposed() { m_damaged = true; }
    void _onMinimised(bool minimised);
    void _onFocus(bool focused) { m_focused = focused; }

private:
    void enterFullscreen();
    void leaveFullscreen();
    void startOgre(const WindowSettings& settings);
    void createRenderWindow(const WindowSettings& settings);

    Platform& m_platform;
    SDL_Window* m_sdlWindow = nullptr;
    SDL_Cursor* m_cursor = nullptr;
    std::uint32_t m_sdlWindowId = 0;
    unsigned long m_nativeHandle = 0;
    void* m_x11Display = nullptr;
    std::unique_ptr<Ogre::LogManager> m_ogreLog;
    std::unique_ptr<Ogre::Root> m_root;
    Ogre::RenderWindow* m_renderWindow = nullptr;
    Rect2D m_windowedSize;
    bool m_fullscreen = false;
    /// Full screen made by hand, as a borderless window over the desktop, where no window manager did it.
    bool m_borderlessCover = false;
    bool m_minimised = false;
    bool m_focused = true;
    bool m_damaged = true;
};

} // namespace Koro
