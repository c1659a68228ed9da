#include "TumoLoadingScreen.h"
#include "TumoGameStateNames.h"
#include "TumoSharedNames.h"

#include "TumoApplicationModule.h"
#include "TumoLevelChangeGameState.h"

#include "engine/core/Math.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Timer.h"
#include "engine/story/StringTable.h"

#include <OgreColourValue.h>
#include <OgreResourceGroupManager.h>

namespace Tumo
{

const char* const LevelLoadingPresenter::DefaultImage = "screen_start.png";

namespace
{

const Koro::ObjectName TextName("load_text");
const Koro::ObjectName LoadingTextId("ID_LOADING");
constexpr const char* LevelPictureSuffix = ".dds";
constexpr const char* TextFont = "Veracruz-32";
constexpr unsigned int LinearAnimation = 0;

constexpr float ReferenceWidth = TumoApplicationModule::ScreenLayout::ReferenceWidth;
constexpr float ReferenceHeight = TumoApplicationModule::ScreenLayout::ReferenceHeight;
constexpr float TextHeight = 32.0f;

/// The alpha the plate and the text start from.
constexpr float NearlyTransparent = 0.01f;
/// Each fade loop runs just over this long, whatever the frame rate.
constexpr float FadeLoopSeconds = 1.0f;
/// The plate reaches black after 0.4 s of the fade-in.
constexpr float PlateFadeInRate = 2.5f;
constexpr float PictureFadeDelaySeconds = 0.4f;
constexpr float PictureFadeSeconds = 0.5f;
constexpr float PlateFadeOutDelaySeconds = 0.4f;
constexpr float PlateFadeOutSeconds = 0.4f;

bool isGameRunning()
{
    const TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    return module && module->isGameRunning();
}

float referenceScale()
{
    const std::optional<TumoApplicationModule::ScreenLayout> layout =
        TumoApplicationModule::computeScreenLayout(Koro::Application::getInstance().getWindowSize());
    return layout ? layout->scale : g_GuiScale;
}

std::string loadingText()
{
    Koro::StringMultiTable* tables = Koro::StringMultiTable::getInstancePtr();
    const Koro::StringTable* table = tables ? tables->getStringTable(InterfaceStringTable) : nullptr;
    // A missing table reads as a missing string: the id's own text.
    return table ? table->getString(LoadingTextId) : LoadingTextId.toString();
}

/// The element as it is now: a handler run by one of the screen's own frames may have freed it.
Koro::GUIWindow* element(const Koro::ObjectName& name)
{
    return Koro::GUIWindowManager::getInstance().getByName(name, false);
}

/// The fades run on the outer clock, which keeps going while "LevelChange" stops the game clock.
void fade(const Koro::ObjectName& name, float target, float seconds)
{
    if (Koro::GUIWindow* window = element(name))
    {
        window->setAnimationClock(Koro::ClockManager::DefaultClock);
        window->animate(Koro::GUIWindow::AlphaProperty.getName(), target, seconds, LinearAnimation);
    }
}

void setAlpha(const Koro::ObjectName& name, float alpha)
{
    if (Koro::GUIWindow* window = element(name))
        window->setAlpha(alpha);
}

void runFrame()
{
    Koro::TaskManager::getInstance().updateTasksOnce(0.0f);
}

float frameSeconds()
{
    return Koro::Timer::getInstance().dtSec();
}

void buildElements(const std::string& picture)
{
    const float scale = referenceScale();
    // The reference area at the window's scale, centred: the same area as the screen layout's.
    const Koro::UVector2 areaSize{Koro::UDim(0.0f, ReferenceWidth * scale), Koro::UDim(0.0f, ReferenceHeight * scale)};
    const Koro::UVector2 areaPosition{Koro::UDim(0.5f, -0.5f * ReferenceWidth * scale),
                                      Koro::UDim(0.5f, -0.5f * ReferenceHeight * scale)};
    Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();

    Koro::GUIWindow* plate = windows.requestImageElement(LoadingPlateName);
    plate->setSize(areaSize);
    plate->setPosition(areaPosition);
    plate->setImage("");
    plate->setFrameEnabled(false);
    plate->setFillEnabled(true);
    plate->setColour(Ogre::ColourValue::Black);
    plate->show();
    plate->setAlpha(NearlyTransparent);
    plate->setEnabled(false);
    plate->setLayer(DrawingLayer::LoadingScreen);

    Koro::GUIWindow* image = windows.requestImageElement(LoadingPictureName);
    image->setSize(areaSize);
    image->setPosition(areaPosition);
    image->setFrameEnabled(false);
    image->setFillEnabled(false);
    image->setAlpha(0.0f);
    image->show();
    image->setImage(picture);
    image->setEnabled(false);
    image->moveToFront();
    image->setLayer(DrawingLayer::LoadingScreen);

    // A line across the middle half of the screen, ending at its vertical centre, at the text's own size.
    Koro::GUIWindow* text = windows.requestTextElement(TextName, true);
    text->setSize({Koro::UDim(0.5f, 0.0f), Koro::UDim(0.0f, TextHeight)});
    text->setPosition({Koro::UDim(0.25f, 0.0f), Koro::UDim(0.5f, -TextHeight)});
    text->setHorizontalAlignment(Koro::GUIWindow::HorzCentred);
    text->setFont(TextFont);
    text->setFrameEnabled(false);
    text->setFillEnabled(false);
    text->setText(loadingText(), true);
    text->setEnabled(false);
    text->moveToFront();
    text->setAlpha(NearlyTransparent);
    text->show();
    text->setLayer(DrawingLayer::LoadingScreen);
}

} // namespace

LevelLoadingPresenter::LevelLoadingPresenter() : loadingImageName(DefaultImage) {}

LevelLoadingPresenter::~LevelLoadingPresenter() = default;

void LevelLoadingPresenter::setLevel(const Koro::ObjectName& levelName)
{
    if (const Koro::Level* level = Koro::LevelManager::getInstance().getByName(levelName, false))
        loadingImageName = level->getLevelName() + LevelPictureSuffix;
    if (loadingImageName.empty() || !Ogre::ResourceGroupManager::getSingleton().resourceExists(
                                        Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, loadingImageName))
        loadingImageName = DefaultImage;
}

void LevelLoadingPresenter::onLoadingStarted()
{
    Koro::GameStateManager::getInstance().pushGameStateName(GameStateNames::LevelChange, true);
    buildElements(loadingImageName);

    if (!isGameRunning())
    {
        // Nothing runs behind the screen yet: the picture and the text stand at once, and the menus take them away.
        if (Koro::GUIWindow* plate = element(LoadingPlateName))
            plate->setVisible(false);
        for (const Koro::ObjectName& name : {LoadingPictureName, TextName})
        {
            if (Koro::GUIWindow* window = element(name))
            {
                window->setAlpha(1.0f);
                window->setVisible(true);
            }
        }
        return;
    }

    bool pictureFading = false;
    for (float t = 0.0f; !(t > FadeLoopSeconds); t += frameSeconds())
    {
        setAlpha(LoadingPlateName, Koro::Math::clamp(PlateFadeInRate * t, 0.0f, 1.0f));
        if (!pictureFading && t > PictureFadeDelaySeconds)
        {
            setAlpha(LoadingPictureName, NearlyTransparent);
            fade(LoadingPictureName, 1.0f, PictureFadeSeconds);
            fade(TextName, 1.0f, PictureFadeSeconds);
            pictureFading = true;
        }
        runFrame();
    }
    runFrame();
}

void LevelLoadingPresenter::onLoadingFinished()
{
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    if (!isGameRunning())
    {
        states.popGameState(true);
        return;
    }

    fade(LoadingPictureName, 0.0f, PictureFadeSeconds);
    if (Koro::GUIWindow* text = element(TextName))
        text->setVisible(false);

    bool plateFading = false;
    bool firstPass = true;
    for (float t = 0.0f; !(t > FadeLoopSeconds); t += frameSeconds())
    {
        if (!plateFading && t > PlateFadeOutDelaySeconds)
        {
            fade(LoadingPlateName, 0.0f, PlateFadeOutSeconds);
            plateFading = true;
        }
        if (firstPass)
        {
            // The new level's game-time tasks get exactly one update while the screen fades out.
            LevelChangeGameState::setGameClockRunning(true);
            runFrame();
            LevelChangeGameState::setGameClockRunning(false);
            firstPass = false;
        }
        else
            runFrame();
    }
    runFrame();

    Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
    windows.freeTextElement(TextName);
    windows.freeImageElement(LoadingPictureName);
    windows.freeImageElement(LoadingPlateName);
    states.popGameState(true);
}

void LevelLoadingPresenter::onLoadingProgress(float) {}

} // namespace Tumo
