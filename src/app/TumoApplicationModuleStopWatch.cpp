#include "TumoApplicationModule.h"
#include "TumoGameStateNames.h"

#include "engine/input/InputEventArgs.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/GameState.h"

namespace Tumo
{

namespace
{

/// Stop-watch ticks after an Escape press during which the menu stays shut, so that a burst of presses opens it
/// once.
constexpr int EscapeMenuCooldownTicks = 2;

} // namespace

bool TumoApplicationModule::onQuestStopWatchTick(const Koro::EventArgs&)
{
    ++playTimeInSeconds;
    if (menuCooldown > 0)
        --menuCooldown;
    return false;
}

bool TumoApplicationModule::onKeyPressed(const Koro::EventArgs& args)
{
    const auto* key = dynamic_cast<const Koro::KeyEventArgs*>(&args);
    if (key && key->getKey() == Koro::KeyCode::Escape)
        return openInGameMenu();
    return false;
}

bool TumoApplicationModule::openInGameMenu()
{
    if (menuCooldown > 0)
        return false;
    // The guard starts before the test below, so a press that finds the menu open already holds it shut as well.
    menuCooldown = EscapeMenuCooldownTicks;
    Koro::GameStateManager& states = Koro::GameStateManager::getInstance();
    Koro::GameState* top = states.getActiveGameState();
    if (!top || top->getName() == GameStateNames::Menu)
        return false;
    states.pushGameStateName(GameStateNames::Menu, true);
    return true;
}

} // namespace Tumo
