#include "engine/platform/Window.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <OgreLogManager.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>

namespace Koro
{

namespace
{

constexpr const char* SourceFile = "engine\\platform\\Window";
constexpr const char* RenderWindowName = "Koro/MainWindow";
constexpr const char* GLRenderSystemName = "OpenGL Rendering Subsystem";

/// The GL renderer, and the image codecs for pictures that OGRE loads by itself (those that material scripts name).
constexpr const char* OgrePlugins[] = {"RenderSystem_GL.so", "Codec_STBI.so"};

[[noreturn]] void fail(const std::string& description, unsigned int line, const char* source)
{
    KORO_THROW(Exception, description, line, source, SourceFile, 0);
}

/// Whether a window manager runs: it announces itself on the root window.
bool hasWindowManager(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &remaining, &data);
    const bool announced = status == Success && data && count == 1;
    if (data)
        XFree(data);
    return announced;
}

} // namespace

Window::Window(Platform& platform, const WindowSettings& settings)
    : m_platform(platform), m_windowedSize(settings.width, settings.height)
{
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    m_sdlWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(settings.width), static_cast<int>(settings.height), flags);
    if (!m_sdlWindow)
        fail(std::string("No display: cannot open a window: ") + SDL_GetError(), __LINE__, "Koro::Window::Window");
    m_sdlWindowId = SDL_GetWindowID(m_sdlWindow);

    try
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(m_sdlWindow, &info))
            fail(std::string("No display: cannot reach the native window: ") + SDL_GetError(), __LINE__,
                 "Koro::Window::Window");
        if (info.subsystem != SDL_SYSWM_X11)
            fail("No display: the window system is not X11", __LINE__, "Koro::Window::Window");
        m_nativeHandle = info.info.x11.window;
        m_x11Display = info.info.x11.display;
        if (settings.fullscreen)
            enterFullscreen();

        startOgre(settings);
        createRenderWindow(settings);
    }
    catch (...)
    {
        m_root.reset();
        m_ogreLog.reset();
        SDL_DestroyWindow(m_sdlWindow);
        throw;
    }
    m_platform._registerWindow(this);
}

Window::~Window()
{
    m_platform._unregisterWindow(this);
    resetCursorPicture();
    // OGRE's window is a child of the SDL one, so it has to go first.
    m_root.reset();
    m_ogreLog.reset();
    SDL_DestroyWindow(m_sdlWindow);
    // The failures of requests on a window the window system already destroyed arrive now, while the platform's
    // error handler still takes them, rather than when SDL closes the display.
    XSync(static_cast<Display*>(m_x11Display), False);
}

void Window::startOgre(const WindowSettings& settings)
{
    if (Ogre::Root::getSingletonPtr())
        fail("An OGRE root exists already", __LINE__, "Koro::Window::startOgre");
    try
    {
        if (!Ogre::LogManager::getSingletonPtr())
        {
            m_ogreLog = std::make_unique<Ogre::LogManager>();
            const bool silent = settings.ogreLogFile.empty();
            m_ogreLog->createLog(silent ? "Ogre" : settings.ogreLogFile, true, false, silent);
        }
        // No plugins.cfg, ogre.cfg or log file of OGRE's own: everything is set here.
        m_root = std::make_unique<Ogre::Root>("", "", "");
        for (const char* plugin : OgrePlugins)
        {
            std::string path = KORO_OGRE_PLUGIN_DIR;
            path += '/';
            path += plugin;
            m_root->loadPlugin(path);
        }

        Ogre::RenderSystem* renderSystem = m_root->getRenderSystemByName(GLRenderSystemName);
        if (!renderSystem)
            fail("The GL render system did not load", __LINE__, "Koro::Window::startOgre");
        m_root->setRenderSystem(renderSystem);
        m_root->initialise(false);
    }
    catch (const Ogre::Exception& e)
    {
        fail("Cannot start OGRE: " + e.getDescription(), __LINE__, "Koro::Window::startOgre");
    }
}

void Window::createRenderWindow(const WindowSettings& settings)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_sdlWindow, &width, &height);

    Ogre::NameValuePairList params;
    // A child of SDL's window: given as the external window instead, OGRE dies with an X error on the first resize.
    params["parentWindowHandle"] = std::to_string(m_nativeHandle);
    params["vsync"] = settings.vsync ? "true" : "false";
    try
    {
        m_renderWindow = m_root->createRenderWindow(RenderWindowName, static_cast<unsigned int>(width),
                                                    static_cast<unsigned int>(height), false, &params);
    }
    catch (const Ogre::Exception& e)
    {
        fail("No display: cannot create the render window: " + e.getDescription(), __LINE__,
             "Koro::Window::createRenderWindow");
    }
    m_renderWindow->setActive(true);
    m_renderWindow->setAutoUpdated(false);
}

Rect2D Window::getSize() const
{
    return {m_renderWindow->getWidth(), m_renderWindow->getHeight()};
}

void Window::setSize(const Rect2D& size)
{
    m_windowedSize = size;
    if (m_fullscreen)
        return;
    SDL_SetWindowSize(m_sdlWindow, static_cast<int>(size.width), static_cast<int>(size.height));
    _followSize();
}

void Window::setFullscreen(bool fullscreen)
{
    if (fullscreen == m_fullscreen)
        return;
    if (fullscreen)
        enterFullscreen();
    else
        leaveFullscreen();
    _followSize();
}

void Window::enterFullscreen()
{
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_sdlWindow)), &desktop) != 0)
    {
        KORO_LOG_ERROR(std::string("Cannot switch to full screen: ") + SDL_GetError());
        return;
    }
    m_fullscreen = true;
    // A window manager makes the window full screen in its own time; the size follows through the events.
    if (hasWindowManager(static_cast<Display*>(m_x11Display)) &&
        SDL_SetWindowFullscreen(m_sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        return;
    // Without one nobody would: a borderless window covers the desktop instead.
    m_borderlessCover = true;
    SDL_SetWindowBordered(m_sdlWindow, SDL_FALSE);
    SDL_SetWindowPosition(m_sdlWindow, desktop.x, desktop.y);
    SDL_SetWindowSize(m_sdlWindow, desktop.w, desktop.h);
}

void Window::leaveFullscreen()
{
    m_fullscreen = false;
    if (m_borderlessCover)
    {
        m_borderlessCover = false;
        SDL_SetWindowBordered(m_sdlWindow, SDL_TRUE);
    }
    else if (SDL_SetWindowFullscreen(m_sdlWindow, 0) != 0)
        KORO_LOG_ERROR(std::string("Cannot leave full screen: ") + SDL_GetError());
    SDL_SetWindowSize(m_sdlWindow, static_cast<int>(m_windowedSize.width), static_cast<int>(m_windowedSize.height));
    SDL_SetWindowPosition(m_sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool Window::isVSyncEnabled() const
{
    return m_renderWindow->isVSyncEnabled();
}

void Window::setVSyncEnabled(bool vsync)
{
    m_renderWindow->setVSyncEnabled(vsync);
}

void Window::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(m_sdlWindow, title.c_str());
}

void Window::setCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::isCursorVisible() const
{
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool Window::setCursorPicture(const std::uint8_t* rgba, unsigned int width, unsigned int height, int hotX, int hotY)
{
    constexpr int BitsPerPixel = 32;
    constexpr int BytesPerPixel = 4;
    // Far beyond any cursor; it keeps the sizes below in range.
    constexpr unsigned int LargestCursorSide = 1024;
    if (!rgba || width == 0 || height == 0 || width > LargestCursorSide || height > LargestCursorSide)
    {
        KORO_LOG_ERROR("Cannot make a cursor of a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels");
        return false;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // SDL reads the pixels only while it makes the cursor.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), w, h, BitsPerPixel,
                                                              w * BytesPerPixel, SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* cursor =
        surface ? SDL_CreateColorCursor(surface, std::clamp(hotX, 0, w - 1), std::clamp(hotY, 0, h - 1)) : nullptr;
    if (surface)
        SDL_FreeSurface(surface);
    if (!cursor)
    {
        KORO_LOG_ERROR(std::string("Cannot make the cursor picture: ") + SDL_GetError());
        return false;
    }
    SDL_SetCursor(cursor);
    if (m_cursor)
        SDL_FreeCursor(m_cursor);
    m_cursor = cursor;
    return true;
}

void Window::resetCursorPicture()
{
    if (!m_cursor)
        return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(m_cursor);
    m_cursor = nullptr;
}

void Window::getPointerPosition(int& x, int& y) const
{
    SDL_GetMouseState(&x, &y);
}

bool Window::_followSize()
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_sdlWindow, &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    const auto w = static_cast<unsigned int>(width);
    const auto h = static_cast<unsigned int>(height);
    if (w == m_renderWindow->getWidth() && h == m_renderWindow->getHeight())
        return false;
    m_renderWindow->resize(w, h);
    m_renderWindow->windowMovedOrResized();
    m_damaged = true;
    return true;
}

void Window::_onMinimised(bool minimised)
{
    m_minimised = minimised;
    if (!minimised)
        m_damaged = true;
}

} // namespace Koro
