#include "KoroEventHandler.h"
#include "engine/core/Object.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/PointNClickGameState.h"
#include "engine/runtime/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Koro;

namespace
{

constexpr float Step = 0.25f;
const ObjectName RecordingType("Recording");

/// Writes "A+" when activated, "A-(next)" when deactivated and "A~" when updated to one record shared by all.
class RecordingState : public GameState
{
public:
    static std::vector<std::string> record;

    explicit RecordingState(const TaskDesc& desc) : GameState(desc) {}

    void onActivate() override
    {
        record.push_back(getNameAsString() + "+");
        if (onActivated)
            onActivated();
    }
    void onDeactivate(GameState* next) override
    {
        record.push_back(getNameAsString() + "-(" + (next ? next->getNameAsString() : "none") + ")");
    }

    std::function<void()> onActivated;

protected:
    void onUpdate(float) override { record.push_back(getNameAsString() + "~"); }
};

std::vector<std::string> RecordingState::record;

class Counter
{
public:
    bool onEvent(const EventArgs&)
    {
        ++count;
        if (action)
            action();
        return false;
    }

    int count = 0;
    std::function<void()> action;
};

class GameStateTest : public ::testing::Test
{
protected:
    GameStateTest()
    {
        // The record outlives each case; what an earlier case left unread is not this one's.
        RecordingState::record.clear();
        GameStateManager::registerObjectFactory(
            new GameStateManager::SpecializedFactory<RecordingState>(RecordingType));
        tasks.setFixedStep(Step);
        for (const char* name : {"A", "B", "C"})
            states.create(name, RecordingType);
    }

    RecordingState& state(const char* name) { return static_cast<RecordingState&>(*states.getByName(name, true)); }

    std::vector<std::string> takeRecord()
    {
        std::vector<std::string> taken;
        taken.swap(RecordingState::record);
        return taken;
    }

    using Record = std::vector<std::string>;

    TaskManager tasks;
    GameStateManager states;
};

TEST_F(GameStateTest, PushAndPopActBeforeTheyReturnAndOnlyTheTopIsActive)
{
    EXPECT_TRUE(states.pushGameStateName("A", true));
    EXPECT_TRUE(states.pushGameStateName("B", true));
    EXPECT_EQ(takeRecord(), (Record{"A+", "A-(B)", "B+"}));
    EXPECT_EQ(states.getActiveGameState(), &state("B"));
    EXPECT_EQ(states.getTopGameStateName(), ObjectName("B"));
    EXPECT_FALSE(state("A").isActive());
    EXPECT_EQ(states.getGameStateStack()->size(), 2u);

    tasks.updateTasksOnce();
    EXPECT_EQ(takeRecord(), (Record{"B~"}));

    EXPECT_TRUE(states.popGameState());
    EXPECT_EQ(takeRecord(), (Record{"B-(A)", "A+"}));
    EXPECT_TRUE(state("A").isActive());
    EXPECT_FALSE(state("B").isActive());

    EXPECT_TRUE(states.popGameState());
    EXPECT_EQ(takeRecord(), (Record{"A-(none)"}));
    EXPECT_EQ(states.getActiveGameState(), nullptr);
    EXPECT_EQ(states.getTopGameStateName(), ObjectName::EMPTY);
}

TEST_F(GameStateTest, RefusedPushesAndPopsChangeNothing)
{
    EXPECT_FALSE(states.popGameState());
    states.pushGameStateName("A", true);
    states.pushGameStateName("B", true);
    takeRecord();

    struct Case
    {
        const char* what;
        std::function<bool(GameStateManager&)> operation;
    };
    const Case cases[] = {
        {"pushing the top again", [](GameStateManager& m) { return m.pushGameStateName("B", true); }},
        {"pushing a state lower on the stack", [](GameStateManager& m) { return m.pushGameStateName("A", true); }},
        {"pushing an unknown name", [](GameStateManager& m) { return m.pushGameStateName("Nowhere", true); }},
        {"pushing a null state", [](GameStateManager& m) { return m.pushGameState(nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.operation(states));
        EXPECT_TRUE(takeRecord().empty());
        EXPECT_EQ(states.getGameStateStack()->size(), 2u);
        EXPECT_EQ(states.getActiveGameState(), &state("B"));
    }
}

TEST_F(GameStateTest, WithoutNotifyTheStateBelowChangesActivityQuietly)
{
    states.pushGameStateName("A", true);
    takeRecord();
    states.pushGameStateName("B", false);
    EXPECT_FALSE(state("A").isActive());
    states.popGameState(false);
    EXPECT_TRUE(state("A").isActive());
    EXPECT_EQ(takeRecord(), (Record{"B+", "B-(A)"}));
}

TEST_F(GameStateTest, AHookMayChangeTheStackAgain)
{
    states.pushGameStateName("A", true);
    state("B").onActivated = [this] { states.popGameState(); };
    takeRecord();

    EXPECT_TRUE(states.pushGameStateName("B", true));
    EXPECT_EQ(takeRecord(), (Record{"A-(B)", "B+", "B-(A)", "A+"}));
    EXPECT_EQ(states.getActiveGameState(), &state("A"));
    EXPECT_FALSE(state("B").isActive());
}

TEST_F(GameStateTest, ADestroyedStateLeavesTheStack)
{
    states.pushGameStateName("A", true);
    states.pushGameStateName("B", true);
    states.pushGameStateName("C", true);
    takeRecord();

    EXPECT_TRUE(states.destroy("C", false));
    EXPECT_EQ(takeRecord(), (Record{"C-(B)", "B+"}));
    EXPECT_TRUE(states.destroy("A", false));
    EXPECT_TRUE(takeRecord().empty());
    EXPECT_EQ(states.getGameStateStack()->size(), 1u);
    EXPECT_EQ(states.getActiveGameState(), &state("B"));

    Object::destroy(&state("B"));
    EXPECT_EQ(takeRecord(), (Record{"B-(none)"}));
    EXPECT_TRUE(states.getGameStateStack()->empty());
    EXPECT_EQ(states.getByName("B", false), nullptr);
}

TEST_F(GameStateTest, AStateLeavesTheStackFromWhereverItLies)
{
    states.pushGameStateName("A", true);
    states.pushGameStateName("B", true);
    states.pushGameStateName("C", true);
    takeRecord();

    // From below: nobody's activity changes; from the top: as a pop.
    EXPECT_TRUE(states.removeGameStateName("B"));
    EXPECT_TRUE(takeRecord().empty());
    EXPECT_EQ(states.getActiveGameState(), &state("C"));
    EXPECT_EQ(states.getGameStateStack()->size(), 2u);
    EXPECT_TRUE(states.removeGameStateName("C"));
    EXPECT_EQ(takeRecord(), (Record{"C-(A)", "A+"}));
    EXPECT_FALSE(states.removeGameStateName("B"));
    EXPECT_FALSE(states.removeGameStateName("absent"));
    EXPECT_EQ(states.getGameStateStack()->size(), 1u);
    EXPECT_TRUE(states.pushGameStateName("B", true));
}

TEST_F(GameStateTest, TheActiveStateWaitsWhileItsClockIsStopped)
{
    states.pushGameStateName("A", true);
    state("A").setClockName(ClockManager::DefaultGameClock);
    takeRecord();
    ClockManager::getInstance().getByName(ClockManager::DefaultGameClock, true)->setRunning(false);
    tasks.updateTasksOnce();
    EXPECT_TRUE(takeRecord().empty());
}

TEST_F(GameStateTest, ACarriedLayerCountsWhereverItsStateIsOnTheStack)
{
    constexpr int LoadingLayer = 64;
    state("B").setCarriedLayer(LoadingLayer);
    EXPECT_FALSE(states.isDrawingLayerCarried(LoadingLayer));
    states.pushGameStateName("B", true);
    states.pushGameStateName("C", true);
    EXPECT_TRUE(states.isDrawingLayerCarried(LoadingLayer));
    EXPECT_FALSE(states.isDrawingLayerCarried(GameState::NoCarriedLayer));
    states.popGameState();
    states.popGameState();
    EXPECT_FALSE(states.isDrawingLayerCarried(LoadingLayer));
}

TEST_F(GameStateTest, FadesRunOnTheDefaultClockAndEndOnceWithTheirEvent)
{
    struct Case
    {
        const char* what;
        std::function<void(GameStateManager&)> start;
        float from;
        float to;
        const ObjectName& event;
        const char* pushedAtStart;
        const char* pushedAtEnd;
    };
    const Case cases[] = {
        {"fade in", [](GameStateManager& m) { m.fadeIn(2 * Step, "A"); }, 1.0f, 0.0f,
         GameStateManager::EventFadeInFinished, "A", "A"},
        {"fade out", [](GameStateManager& m) { m.fadeOut(2 * Step, "A"); }, 0.0f, 1.0f,
         GameStateManager::EventFadeOutFinished, "0x0", "A"},
        {"push with a fade", [](GameStateManager& m) { m.pushGameStateName("A", 2 * Step, false); }, 1.0f, 0.0f,
         GameStateManager::EventFadeInFinished, "A", "A"},
    };
    // The game clock stands still, as while a level loads.
    ClockManager::getInstance().getByName(ClockManager::DefaultGameClock, true)->setRunning(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        while (states.popGameState())
            ;
        states.setBackgroundPlateVisible(false);
        Counter finished;
        ObjectName topWhenFinished;
        finished.action = [&] { topWhenFinished = states.getTopGameStateName(); };
        auto connection = connectHandler(states, c.event, &finished, &Counter::onEvent);

        c.start(states);
        EXPECT_TRUE(states.isBackgroundPlateVisible());
        EXPECT_EQ(states.getBackgroundPlateAlpha(), c.from);
        EXPECT_EQ(states.getTopGameStateName(), ObjectName(c.pushedAtStart));
        tasks.updateTasksOnce();
        EXPECT_FLOAT_EQ(states.getBackgroundPlateAlpha(), (c.from + c.to) / 2);
        EXPECT_EQ(finished.count, 0);
        tasks.updateTasksOnce();
        EXPECT_EQ(states.getBackgroundPlateAlpha(), c.to);
        EXPECT_EQ(finished.count, 1);
        EXPECT_EQ(topWhenFinished, ObjectName(c.pushedAtEnd));
        tasks.updateTasksOnce();
        EXPECT_EQ(finished.count, 1);
        EXPECT_FALSE(states.isFading());
    }
}

TEST_F(GameStateTest, AStateThatRunsItsOwnPlateKeepsItWhenPushedWithAFade)
{
    // A menu opens by raising the plate from clear itself.
    state("B").onActivated = [this] { states.setBackgroundPlateAlpha(0.0f); };
    EXPECT_TRUE(states.pushGameStateName("B", 2 * Step, false));
    EXPECT_EQ(states.getBackgroundPlateAlpha(), 0.0f);
    EXPECT_FALSE(states.isFading());

    // A refused push starts no fade.
    states.setBackgroundPlateVisible(false);
    EXPECT_FALSE(states.pushGameStateName("B", 2 * Step, false));
    EXPECT_FALSE(states.pushGameStateName("Nowhere", 2 * Step, false));
    EXPECT_FALSE(states.isFading());
    EXPECT_FALSE(states.isBackgroundPlateVisible());
    EXPECT_EQ(states.getBackgroundPlateAlpha(), 0.0f);
}

/// Writes what the point-and-click state asks of it to the shared record.
class RecordingInventory : public PointNClickInventory
{
public:
    void setActive(bool active) override { RecordingState::record.push_back(active ? "inventory+" : "inventory-"); }
    bool isMouseOver() override { return false; }
    void update() override { RecordingState::record.push_back("inventory~"); }
};

TEST_F(GameStateTest, TheEngineStatesAreThereAndThePointNClickStateDrivesItsInventory)
{
    for (const char* name : {"Conversation", "Cutscene"})
        EXPECT_NE(states.getByName(name, true), nullptr) << name;

    auto* pointNClick = dynamic_cast<PointNClickGameState*>(states.create("PointNClick", "PointNClick"));
    ASSERT_NE(pointNClick, nullptr);
    RecordingInventory inventory;
    pointNClick->setInventory(&inventory);
    EXPECT_TRUE(takeRecord().empty()) << "an inventory is active only with its state";

    states.pushGameStateName("PointNClick", true);
    tasks.updateTasksOnce();
    states.pushGameStateName("A", true);
    tasks.updateTasksOnce();
    states.popGameState();
    pointNClick->setInventory(nullptr);
    states.popGameState();
    EXPECT_EQ(takeRecord(), (Record{"inventory+", "inventory~", "inventory-", "A+", "A~", "A-(PointNClick)",
                                    "inventory+", "inventory-"}));
}

TEST_F(GameStateTest, SettingThePlateAlphaCancelsAFade)
{
    Counter finished;
    auto connection = connectHandler(states, GameStateManager::EventFadeOutFinished, &finished, &Counter::onEvent);
    states.fadeOut(4 * Step, "A");
    tasks.updateTasksOnce();

    states.setBackgroundPlateAlpha(0.3f);
    for (int frame = 0; frame < 8; ++frame)
        tasks.updateTasksOnce();
    EXPECT_FLOAT_EQ(states.getBackgroundPlateAlpha(), 0.3f);
    EXPECT_EQ(finished.count, 0);
    EXPECT_EQ(states.getTopGameState(), nullptr);

    struct Case
    {
        float alpha;
        float expected;
        bool visibleAfter;
    };
    const Case cases[] = {{0.0f, 0.0f, false}, {0.5f, 0.5f, true}, {2.0f, 1.0f, true}, {-1.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        states.setBackgroundPlateVisible(false);
        states.setBackgroundPlateAlpha(c.alpha);
        EXPECT_EQ(states.getBackgroundPlateAlpha(), c.expected);
        EXPECT_EQ(states.isBackgroundPlateVisible(), c.visibleAfter);
    }
}

} // namespace
