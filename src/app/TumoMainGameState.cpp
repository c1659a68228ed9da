#include "TumoMainGameState.h"

#include "TumoApplicationModule.h"
#include "hud/TumoInterface.h"
#include "sprites/TumoSpriteLayerComponent.h"

#include "engine/runtime/Application.h"

namespace Tumo
{

namespace
{

/// The scene set-up bit of play.
constexpr unsigned int PlaySceneSettings = 1;

void layOutScreen()
{
    if (TumoApplicationModule* module =
            TumoApplicationModule::toSelfType(Koro::Application::getInstance().getApplicationModule()))
        module->updateScreenLayout();
}

} // namespace

MainGameState::MainGameState(const Koro::TaskDesc& desc) : Koro::GameState(desc)
{
    setSceneSettingFlags(PlaySceneSettings);
}

MainGameState::~MainGameState() = default;

void MainGameState::onActivate()
{
    Koro::GameState::onActivate();
    SpriteLayerComponent::updateLayerOrder();
    // The display lives to the end of the process; the singleton keeps it. One that an earlier application of the
    // process left behind joins this one.
    if (Interface* hud = Interface::getInstancePtr())
        hud->joinApplication();
    else
        new Interface;
    layOutScreen();
}

void MainGameState::onDeactivate(Koro::GameState*)
{
    Koro::GameState::onDeactivate(nullptr);
    layOutScreen();
}

} // namespace Tumo
