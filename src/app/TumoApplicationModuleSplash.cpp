#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"

#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Timer.h"

#include <OgreTextureManager.h>

#include <cmath>

namespace Tumo
{

namespace
{

constexpr unsigned int LinearAnimation = 0;

constexpr const char* MakerLogo = "mondu_logo_color.dds";

/// The size of a logo whose picture the texture manager does not know.
constexpr float DefaultLogoPixels = 512.0f;
/// Aspect ratios closer than this count as equal, so that rounding stretches no picture.
constexpr float AspectTolerance = 0.0001f;

constexpr float ScreenFadeSeconds = 1.0f;
/// The logo appears this long after the screen starts to fade in.
constexpr float LogoDelaySeconds = 0.5f;
constexpr float LogoFadeInSeconds = 1.0f;
constexpr float LogoFadeOutSeconds = 0.5f;
/// The fade-out wait runs a little longer than the screen's fade, so that the screen is black when the windows go.
constexpr float FadeOutWaitSeconds = 1.1f;

struct Placement
{
    Koro::UVector2 position;
    Koro::UVector2 size;
};

Ogre::TexturePtr knownTexture(const std::string& name)
{
    return Ogre::TextureManager::getSingleton().getByName(name);
}

/// Centred at the picture's own size, which the window does not scale.
Placement logoPlacement(const std::string& image)
{
    float width = DefaultLogoPixels;
    float height = DefaultLogoPixels;
    if (const Ogre::TexturePtr texture = knownTexture(image))
    {
        width = static_cast<float>(texture->getWidth());
        height = static_cast<float>(texture->getHeight());
    }
    return {{Koro::UDim(0.5f, -width / 2.0f), Koro::UDim(0.5f, -height / 2.0f)},
            {Koro::UDim(0.0f, width), Koro::UDim(0.0f, height)}};
}

/// The whole window; a window narrower than the picture shows it at the window's width, centred vertically.
Placement backgroundPlacement(const std::string& background, const Koro::Rect2D& window)
{
    Placement whole{{Koro::UDim(0.0f, 0.0f), Koro::UDim(0.0f, 0.0f)}, {Koro::UDim(1.0f, 0.0f), Koro::UDim(1.0f, 0.0f)}};
    const Ogre::TexturePtr texture = knownTexture(background);
    if (!texture || texture->getWidth() == 0 || texture->getHeight() == 0 || window.width == 0 || window.height == 0)
        return whole;
    const float pictureWidth = static_cast<float>(texture->getWidth());
    const float pictureHeight = static_cast<float>(texture->getHeight());
    const float windowAspect = window.getAspectRatio();
    const float pictureAspect = pictureWidth / pictureHeight;
    if (std::fabs(pictureAspect - windowAspect) < AspectTolerance || windowAspect >= pictureAspect)
        return whole;
    const float cut = (pictureWidth / windowAspect - pictureHeight) *
                      (static_cast<float>(window.width) / pictureWidth) / static_cast<float>(window.height);
    return {{Koro::UDim(0.0f, 0.0f), Koro::UDim(cut * 0.5f, 0.0f)},
            {Koro::UDim(1.0f, 0.0f), Koro::UDim(1.0f - cut, 0.0f)}};
}

Koro::GUIWindow* createSplashWindow(Koro::GUIWindowManager& windows, const std::string& picture)
{
    Koro::GUIWindow* window = windows.create(Koro::ObjectName(picture), Koro::GUIWindow::ImageElementType);
    window->setFrameEnabled(false);
    window->setImage(picture);
    return window;
}

} // namespace

void TumoApplicationModule::showSplashScreen(const std::string& image, const std::string& background, bool fadeOut,
                                             float holdSeconds)
{
    Koro::GUIWindowManager& windows = *application->getGUIWindowManager();
    Koro::GUIWindow* backWindow = createSplashWindow(windows, background);
    Koro::GUIWindow* logoWindow = createSplashWindow(windows, image);

    const Placement logo = logoPlacement(image);
    logoWindow->setSize(logo.size);
    logoWindow->setPosition(logo.position);
    const Placement back = backgroundPlacement(background, application->getWindowSize());
    backWindow->show();
    backWindow->setPosition(back.position);
    backWindow->setSize(back.size);
    backWindow->setEnabled(false);

    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    states.setBackgroundPlateVisible(true);
    states.fadeIn(ScreenFadeSeconds, Koro::ObjectName::EMPTY);
    Koro::Cursor::getInstance().hide();

    splashElapsed = 0.0f;
    logoWindow->moveToFront();
    logoWindow->setAlpha(0.0f);
    logoWindow->setEnabled(false);
    logoWindow->setFrameEnabled(false);
    logoWindow->setFillEnabled(false);

    // The main loop has not started: the screen runs the engine's frames itself.
    Koro::TaskManager& tasks = Koro::TaskManager::getInstance();
    const Koro::Timer& timer = Koro::Timer::getInstance();
    const auto waitUntil = [&](float seconds)
    {
        while (splashElapsed < seconds)
        {
            tasks.updateTasksOnce(0.0f);
            splashElapsed += timer.dtSec();
        }
    };

    waitUntil(LogoDelaySeconds);
    logoWindow->setVisible(true);
    logoWindow->animate(Koro::GUIWindow::AlphaProperty.getName(), 1.0f, LogoFadeInSeconds, LinearAnimation);
    // The hold counts from the start of the screen, the logo's delay included.
    waitUntil(holdSeconds);
    if (!fadeOut)
        return;

    states.fadeOut(ScreenFadeSeconds, Koro::ObjectName::EMPTY);
    logoWindow->animate(Koro::GUIWindow::AlphaProperty.getName(), 0.0f, LogoFadeOutSeconds, LinearAnimation);
    splashElapsed = 0.0f;
    waitUntil(FadeOutWaitSeconds);

    backWindow->hide();
    logoWindow->hide();
    windows.destroy(Koro::ObjectName(background));
    windows.destroy(Koro::ObjectName(image));
}

void TumoApplicationModule::showMakerSplashScreen(bool fadeOut, float holdSeconds)
{
    showSplashScreen(MakerLogo, MakerSplash, fadeOut, holdSeconds);
}

} // namespace Tumo
