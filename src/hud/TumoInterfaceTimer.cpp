#include "TumoGameStateNames.h"
#include "TumoSharedNames.h"
#include "hud/TumoInterface.h"

#include "TumoApplicationModule.h"
#include "sprites/TumoSpriteInteractionComponent.h"

#include "KoroStringConverter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/scene/LevelManager.h"

#include <OgreVector.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tumo
{

namespace
{

const Koro::ObjectName TimeExpiredEvent("EventTimeExpired");
const Koro::ObjectName HintRequestedEvent("EventHintRequested");
const Koro::ObjectName HintImageName("Tumo/Hint/Image");
const Koro::ObjectName HintImage2Name("Tumo/Hint/Image2");

constexpr const char* RelaxText = "Relax";
constexpr const char* HintImageFiles[] = {"effect_hint_a.png", "effect_hint_b.png"};

constexpr float SecondsPerMinute = 60.0f;
constexpr float SecondsPerTick = 1.0f;
/// Relax mode keeps the timer's text at "Relax" by setting this every second.
constexpr float RelaxTimerValue = -200.0f;
constexpr float SecondsPerTenthTick = 0.1f;
/// The largest timer whose minutes and seconds are still whole numbers in a float; larger values are held there.
constexpr float MaxTimerSeconds = 16777216.0f;

constexpr float EnabledAlpha = 1.0f;
constexpr float DisabledAlpha = 0.3f;
constexpr float CoolingDownAlpha = 0.35f;

constexpr float HintEffectSide = 300.0f;
constexpr float HintEffectStartFactor = 2.0f;
constexpr float HintFadeSeconds = 0.75f;
constexpr float HintShrinkSeconds = 0.5f;
constexpr int HintEffectLayer = 1;
constexpr unsigned int AnimateOnce = 0;

/// The menu button opens at most one menu per update of the second stop-watch.
constexpr int MenuButtonCooldown = 1;

/// The line the log gives the repair of an empty game-state stack, and the source it names.
constexpr int EmptyStackLogLine = 1132;
constexpr const char* EmptyStackLogSource = "Tumo::Interface::onGameSecondPassed";

Koro::ObjectName mainLevelName()
{
    Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getMainLevelName() : Koro::ObjectName::EMPTY;
}

Koro::GameObject* player()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    return application ? application->getPlayer() : nullptr;
}

bool isRelaxMode()
{
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    return module && module->isRelaxMode();
}

std::string timerText(float seconds)
{
    const int minutes = static_cast<int>(seconds / SecondsPerMinute);
    const int rest = static_cast<int>(seconds - SecondsPerMinute * static_cast<float>(minutes));
    constexpr int TwoDigits = 10;
    return Koro::toString(minutes) + ":" + (rest < TwoDigits ? "0" : "") + Koro::toString(rest);
}

void setButtonEnabled(Koro::GUIWindow* window, bool enabled)
{
    if (!window)
        return;
    window->setAlpha(enabled ? EnabledAlpha : DisabledAlpha);
    window->setEnabled(enabled);
}

Koro::UVector2 pixelSize(float side)
{
    return {{0.0f, side}, {0.0f, side}};
}

} // namespace

void Interface::setTimerValue(float seconds)
{
    timerStartValue = seconds;
    if (isRelaxMode())
    {
        if (timerWindow)
            timerWindow->setText(RelaxText, true);
        return;
    }
    const bool wasRunning = timer > 0.0f;
    // A script's number may be anything: no text is made of a value that is not a number or does not fit it.
    timer = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, MaxTimerSeconds);
    if (timerWindow)
        timerWindow->setText(timerText(timer), true);
    if (wasRunning && !(timer > 0.0f))
    {
        if (Koro::GameObject* playerObject = player())
            playerObject->fire(TimeExpiredEvent, Koro::EventArgs(playerObject));
    }
}

void Interface::changeTimerValue(float seconds)
{
    setTimerValue(std::max(timer + seconds, 0.0f));
}

void Interface::setTimerTicking(bool ticking)
{
    tick1sConnection = refs::null;
    if (ticking)
    {
        Koro::Task* task = Koro::TaskManager::getInstance().getByName(Koro::TaskManager::SecondStopWatchName, false);
        if (task)
            tick1sConnection =
                Koro::connectHandler(*task, Koro::Task::EventUpdated, this, &Interface::onGameSecondPassed);
    }
    timerTicking = ticking;
}

bool Interface::onGameSecondPassed(const Koro::EventArgs&)
{
    if (mainLevelName() == MapLevelName)
        return false;
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    if (states.getGameStateStack()->empty())
    {
        Koro::logMessage(EmptyStackLogSource, EmptyStackLogLine, Koro::LogLevel::Warning,
                         "Pushing Main game state - the stack was empty!");
        states.pushGameStateName(GameStateNames::Main, true);
    }
    if (states.getTopGameStateName() != GameStateNames::Main)
        return false;
    if (isRelaxMode())
    {
        setTimerValue(RelaxTimerValue);
        return false;
    }
    if (timer > 0.0f)
        setTimerValue(timer - SecondsPerTick);
    return false;
}

void Interface::setHintCount(int count)
{
    hintCount = std::max(count, 0);
    if (hintCountWindow)
        hintCountWindow->setText(Koro::toString(hintCount) + "x", true);
}

void Interface::changeHintCount(int count)
{
    const long long sum = static_cast<long long>(hintCount) + count;
    setHintCount(static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
}

void Interface::setMapEnabled(bool enabled)
{
    mapEnabled = enabled;
    setButtonEnabled(mapTextWindow, enabled);
}

void Interface::setHintsEnabled(bool enabled)
{
    hintsEnabled = enabled;
    setButtonEnabled(hintTextWindow, enabled);
}

bool Interface::onTick100ms(const Koro::EventArgs&)
{
    hintCooldownLeft -= SecondsPerTenthTick;
    if (hintCooldownLeft > 0.0f)
    {
        if (hintTextWindow)
            hintTextWindow->setAlpha(CoolingDownAlpha);
    }
    else if (hintCount > 0 && hintTextWindow)
        hintTextWindow->setAlpha(EnabledAlpha);

    hoverDelay -= SecondsPerTenthTick;
    if (hoverDelay <= 0.0f && hoveredItemName.isValid())
        showInventoryHint(hoveredItemName);
    return false;
}

bool Interface::onHintRequested(const Koro::EventArgs&)
{
    if (!getHintsEnabled() || hintCooldownLeft > 0.0f)
        return false;
    hintCooldownLeft = hintCooldown;
    if (Koro::GameObject* playerObject = player())
        playerObject->fire(HintRequestedEvent);

    const std::vector<TextIconEntry>& entries = currentTextIconEntries();
    if (hintCount <= 0 || entries.empty())
        return false;
    // The effect points at the first line, which a script may change while the event above runs: copy its key.
    const Koro::ObjectName target = entries.front().objectName;
    changeHintCount(-1);

    if (!hintImageWindow)
    {
        Koro::GUIWindowManager& windows = Koro::GUIWindowManager::getInstance();
        hintImageWindow = windows.requestImageElement(HintImageName);
        hintImage2Window = windows.requestImageElement(HintImage2Name);
    }
    Koro::GameObject* object = findInteractionObject(target, false);
    refs::Ptr<SpriteInteractionComponent> sprite =
        object ? object->getComponent<SpriteInteractionComponent>(false) : refs::null;
    if (sprite.isNull())
        return false;

    const float side = HintEffectSide * g_GuiScale;
    const Koro::UVector2 centre = sprite->getSpriteCenter();
    Koro::GUIWindow* images[] = {hintImageWindow, hintImage2Window};
    for (std::size_t i = 0; i < std::size(images); ++i)
    {
        Koro::GUIWindow* image = images[i];
        image->setImage(HintImageFiles[i]);
        image->setSize(pixelSize(HintEffectStartFactor * side));
        image->setLayer(HintEffectLayer);
        image->setPosition(centre);
        image->stopAnimatingProperty(Koro::GUIWindow::AlphaProperty.getName());
        image->setAlpha(EnabledAlpha);
        image->setFrameEnabled(false);
        image->setFillEnabled(false);
        image->centrePivot();
        image->setAlwaysOnTop(true);
        image->setEnabled(false);
        image->moveToFront();
        image->setVisible(visible);
        image->animate(Koro::GUIWindow::AlphaProperty.getName(), 0.0f, HintFadeSeconds, AnimateOnce);
        image->animate(Koro::GUIWindow::SizeProperty.getName(), Ogre::Vector4(0.0f, side, 0.0f, side),
                       HintShrinkSeconds, AnimateOnce);
    }
    if (hintTextWindow)
        hintTextWindow->setAlpha(CoolingDownAlpha);
    return false;
}

bool Interface::onMapClicked(const Koro::EventArgs&)
{
    if (!mapEnabled)
        return false;
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    if (states.getTopGameStateName() == GameStateNames::Main && mainLevelName() != MapLevelName)
        Koro::LevelManager::getInstance().setMainLevelName(MapLevelName);
    return false;
}

bool Interface::onMenuClicked(const Koro::EventArgs&)
{
    TumoApplicationModule* module =
        TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule());
    if (!module || module->getMenuCooldown() > 0)
        return false;
    Koro::GameStateManager::getInstance().pushGameStateName(GameStateNames::Menu, true);
    module->setMenuCooldown(MenuButtonCooldown);
    return false;
}

} // namespace Tumo
