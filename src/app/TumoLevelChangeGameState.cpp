#include "TumoLevelChangeGameState.h"

#include "TumoApplicationModule.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"

namespace Tumo
{

LevelChangeGameState::LevelChangeGameState(const Koro::TaskDesc& desc) : Koro::GameState(desc)
{
    setCarriedLayer(DrawingLayer::LoadingScreen);
}

LevelChangeGameState::~LevelChangeGameState() = default;

void LevelChangeGameState::setGameClockRunning(bool running)
{
    Koro::Application::getInstance()
        .getClockManager()
        ->getByName(Koro::ClockManager::DefaultGameClock, true)
        ->setRunning(running);
}

void LevelChangeGameState::onActivate()
{
    Koro::GameState::onActivate();
    setGameClockRunning(false);
}

void LevelChangeGameState::onDeactivate(Koro::GameState*)
{
    Koro::GameState::onDeactivate(nullptr);
    setGameClockRunning(true);
}

} // namespace Tumo
