#include "ModuleHarness.h"

#include "TumoLevelChangeGameState.h"

#include "KoroEventHandler.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Koro::GameStateManager;
using Koro::ObjectName;
using Tumo::TumoApplicationModule;
using namespace Tumo::Testing;

namespace
{

const ObjectName MainState("Main");
const ObjectName MenuState("TumoMenu");
const ObjectName LevelChangeState("LevelChange");

/// Stands for the game's play and menu states, which the guard tells apart by name only.
class PlainState : public Koro::GameState
{
public:
    explicit PlainState(const Koro::TaskDesc& desc) : Koro::GameState(desc) {}
};

class PlayStates : public ModuleHarness
{
protected:
    void SetUp() override
    {
        ModuleHarness::SetUp();
        start();
        for (const ObjectName& name : {MainState, MenuState})
            GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<PlainState>(name));
        GameStateManager::registerObjectFactory(
            new GameStateManager::SpecializedFactory<Tumo::LevelChangeGameState>(LevelChangeState));
        for (const ObjectName& name : {MainState, MenuState, LevelChangeState})
            states().create(name, name);
        Koro::Task* stopWatch =
            Koro::TaskManager::getInstance().getByName(Koro::TaskManager::SecondStopWatchName, true);
        Koro::connectHandler(*stopWatch, Koro::Task::EventUpdated, module.get(),
                             &TumoApplicationModule::onQuestStopWatchTick, 0, false);
    }

    static GameStateManager& states() { return GameStateManager::getInstance(); }

    std::vector<std::string> stack()
    {
        std::vector<std::string> names;
        for (Koro::GameState* state : *states().getGameStateStack())
            names.push_back(state->getNameAsString());
        return names;
    }

    bool press(unsigned int key) { return module->onKeyPressed(Koro::KeyEventArgs(nullptr, key)); }

    /// One second of the game clock: one tick of the stop-watch.
    void tick() { Koro::TaskManager::getInstance().updateTasksOnce(1.0f); }

    Koro::Clock& gameClock()
    {
        return *application->getClockManager()->getByName(Koro::ClockManager::DefaultGameClock, true);
    }
};

TEST_F(PlayStates, EscapeOpensTheMenuOnceUntilTwoTicksHavePassed)
{
    states().pushGameStateName(MainState, true);

    EXPECT_TRUE(press(Koro::KeyCode::Escape));
    EXPECT_EQ(stack(), (std::vector<std::string>{"Main", "TumoMenu"}));
    EXPECT_EQ(module->getMenuCooldown(), 2);

    states().popGameState(true);
    EXPECT_FALSE(press(Koro::KeyCode::Escape));
    tick();
    EXPECT_EQ(module->getMenuCooldown(), 1);
    EXPECT_FALSE(press(Koro::KeyCode::Escape));
    tick();
    tick();
    EXPECT_EQ(module->getMenuCooldown(), 0);
    EXPECT_EQ(module->getPlayTimeInSeconds(), 3u);
    EXPECT_EQ(stack(), std::vector<std::string>{"Main"});

    EXPECT_TRUE(press(Koro::KeyCode::Escape));
    EXPECT_EQ(stack(), (std::vector<std::string>{"Main", "TumoMenu"}));
}

TEST_F(PlayStates, EscapeWithNothingToOpenStillStartsTheGuard)
{
    struct Case
    {
        const char* what;
        std::vector<ObjectName> pushed;
    };
    const Case cases[] = {{"empty stack", {}}, {"menu on top", {MainState, MenuState}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        while (states().popGameState(false))
        {
        }
        for (const ObjectName& name : c.pushed)
            states().pushGameStateName(name, true);
        const std::vector<std::string> before = stack();
        module->setMenuCooldown(0);

        EXPECT_FALSE(press(Koro::KeyCode::Escape));
        EXPECT_EQ(module->getMenuCooldown(), 2);
        EXPECT_EQ(stack(), before);
    }
}

TEST_F(PlayStates, OtherKeysLeaveTheGuardAlone)
{
    states().pushGameStateName(MainState, true);
    module->setMenuCooldown(1);
    for (const unsigned int key : {Koro::KeyCode::Return, Koro::KeyCode::Space, Koro::KeyCode::None})
        EXPECT_FALSE(press(key));
    EXPECT_EQ(module->getMenuCooldown(), 1);
    EXPECT_EQ(stack(), std::vector<std::string>{"Main"});
}

TEST_F(PlayStates, LevelChangeStopsTheGameClockWhileItIsOnTop)
{
    Koro::GameState* levelChange = states().getByName(LevelChangeState, true);
    EXPECT_EQ(levelChange->getCarriedLayer(), Tumo::DrawingLayer::LoadingScreen);
    states().pushGameStateName(MainState, true);

    for (const bool runningBefore : {true, false})
    {
        SCOPED_TRACE(runningBefore ? "clock running" : "clock stopped");
        gameClock().setRunning(runningBefore);
        states().pushGameStateName(LevelChangeState, true);
        EXPECT_FALSE(gameClock().isRunning());
        const unsigned int playTime = module->getPlayTimeInSeconds();
        tick();
        EXPECT_EQ(module->getPlayTimeInSeconds(), playTime);

        states().popGameState(true);
        EXPECT_TRUE(gameClock().isRunning());
    }
}

} // namespace
