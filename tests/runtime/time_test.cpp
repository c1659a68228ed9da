#include "KoroAnimableProperty.h"
#include "KoroEventHandler.h"
#include "KoroProperty.h"
#include "engine/core/Animation.h"
#include "engine/core/Object.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/TimedEventManager.h"
#include "engine/runtime/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Koro;

namespace
{

constexpr float Step = 0.1f;

/// Appends its name to a shared record on every update and runs an optional action there.
class RecordingTask : public Task
{
public:
    RecordingTask(const ObjectName& name, std::vector<std::string>& record) : Task(name), m_record(record) {}

    std::function<void()> action;
    float lastSeconds = -1.0f;

protected:
    void onUpdate(float seconds) override
    {
        lastSeconds = seconds;
        m_record.push_back(getNameAsString());
        if (action)
            action();
    }

private:
    std::vector<std::string>& m_record;
};

/// Counts the events it is connected to and runs an optional action on each.
class Counter
{
public:
    refs::Ptr<Object::Connection> watch(Object& source, const ObjectName& event)
    {
        return connectHandler(source, event, this, &Counter::onEvent);
    }

    bool onEvent(const EventArgs& args)
    {
        ++count;
        if (const auto* task = dynamic_cast<const TaskEventArgs*>(&args))
            seconds = task->getSeconds();
        if (action)
            action();
        return false;
    }

    int count = 0;
    float seconds = 0.0f;
    std::function<void()> action;
};

class Lamp : public Object
{
public:
    explicit Lamp(const ObjectName& clock) : Object("lamp") { setAnimationClock(clock); }

    static GenericAnimableProperty<Lamp, float> AlphaProperty;

    std::list<Property*> getPropertyList() const override
    {
        std::list<Property*> list = Object::getPropertyList();
        list.push_back(&AlphaProperty);
        return list;
    }

    void setAlpha(float value) { m_alpha = value; }
    float getAlpha() const { return m_alpha; }

private:
    float m_alpha = 0.0f;
};

GenericAnimableProperty<Lamp, float> Lamp::AlphaProperty("Alpha", &Lamp::setAlpha, &Lamp::getAlpha, "Lamp", "Slider",
                                                         0.0f, 1.0f, Property::FlagReadable | Property::FlagWritable);

class TimeTest : public ::testing::Test
{
protected:
    TimeTest() { tasks.setFixedStep(Step); }

    RecordingTask& addRecorder(const std::string& name, int priority)
    {
        recorders.push_back(std::make_unique<RecordingTask>(ObjectName(name), record));
        RecordingTask& task = *recorders.back();
        task.setPriority(priority);
        tasks.add(task.getName(), &task);
        return task;
    }

    Clock& clock(const ObjectName& name) { return *ClockManager::getInstance().getByName(name, true); }

    TaskManager tasks;
    std::vector<std::string> record;
    std::vector<std::unique_ptr<RecordingTask>> recorders;
};

TEST_F(TimeTest, TasksRunInAscendingPriorityThenInTheOrderAdded)
{
    addRecorder("late", 10);
    addRecorder("early", -5);
    addRecorder("first zero", 0);
    RecordingTask& secondZero = addRecorder("second zero", 0);

    tasks.updateTasksOnce();
    EXPECT_EQ(record, (std::vector<std::string>{"early", "first zero", "second zero", "late"}));

    record.clear();
    secondZero.setPriority(-10);
    tasks.updateTasksOnce();
    EXPECT_EQ(record, (std::vector<std::string>{"second zero", "early", "first zero", "late"}));
}

TEST_F(TimeTest, FrameTimeIsCappedRealTimeUnlessSteppedOrGiven)
{
    struct Case
    {
        const char* what;
        float fixedStep;
        float argument;
        double realSeconds;
        float expected;
    };
    const Case cases[] = {
        {"real time", 0.0f, 0.0f, 0.05, 0.05f},
        {"a slow frame", 0.0f, 0.0f, 2.5, TaskManager::MaxFrameSeconds},
        {"a source going back", 0.0f, 0.0f, -1.0, 0.0f},
        {"the fixed step", 0.25f, 0.0f, 2.5, 0.25f},
        {"a given time, uncapped", 0.25f, 0.35f, 0.0, 0.35f},
    };
    double now = 100.0;
    tasks.setTimeSource([&now] { return now; });
    RecordingTask& task = addRecorder("task", 0);
    double total = Timer::getInstance().totalSec();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tasks.setFixedStep(c.fixedStep);
        now += c.realSeconds;
        tasks.updateTasksOnce(c.argument);
        total += c.expected;
        EXPECT_FLOAT_EQ(Timer::getInstance().dtSec(), c.expected);
        EXPECT_FLOAT_EQ(task.lastSeconds, c.expected);
        EXPECT_NEAR(Timer::getInstance().totalSec(), total, 1e-6);
    }

    tasks.setFixedStep(-1.0f);
    EXPECT_FLOAT_EQ(tasks.getFixedStep(), cases[std::size(cases) - 1].fixedStep);
}

TEST_F(TimeTest, StoppingAClockStopsTheClocksTasksAndAnimationsInsideIt)
{
    RecordingTask& gameObjectTask = addRecorder("game object task", 0);
    gameObjectTask.setClockName(ClockManager::DefaultGameObjectClock);
    addRecorder("default task", 0);
    Lamp outer(ClockManager::DefaultClock);
    Lamp inner(ClockManager::DefaultGameObjectClock);
    outer.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);
    inner.animate("Alpha", 1.0f, 1.0f, AnimationMode::Linear);

    clock(ClockManager::DefaultGameClock).setRunning(false);
    tasks.updateTasksOnce();
    EXPECT_TRUE(clock(ClockManager::DefaultClock).isRunning());
    EXPECT_FALSE(clock(ClockManager::DefaultGameObjectClock).isRunning());
    EXPECT_DOUBLE_EQ(clock(ClockManager::DefaultClock).getTime(), Step);
    EXPECT_DOUBLE_EQ(clock(ClockManager::DefaultGameObjectClock).getTime(), 0.0);
    EXPECT_EQ(clock(ClockManager::DefaultGameObjectClock).getDelta(), 0.0f);
    EXPECT_EQ(record, (std::vector<std::string>{"default task"}));
    EXPECT_FLOAT_EQ(outer.getAlpha(), Step);
    EXPECT_EQ(inner.getAlpha(), 0.0f);

    // A clock stopped by itself stays stopped when the clock around it starts again.
    clock(ClockManager::DefaultGameObjectClock).setRunning(false);
    clock(ClockManager::DefaultGameClock).setRunning(true);
    EXPECT_TRUE(clock(ClockManager::DefaultGameClock).isRunning());
    EXPECT_FALSE(clock(ClockManager::DefaultGameObjectClock).isRunning());
    clock(ClockManager::DefaultGameObjectClock).setRunning(true);
    record.clear();
    tasks.updateTasksOnce();
    EXPECT_EQ(record, (std::vector<std::string>{"game object task", "default task"}));
    EXPECT_FLOAT_EQ(inner.getAlpha(), Step);

    EXPECT_EQ(ClockManager::getInstance().getByName("NoSuchClock", false), nullptr);
    EXPECT_THROW(ClockManager::getInstance().getByName("NoSuchClock", true), UnknownObjectException);
}

TEST_F(TimeTest, StopWatchesTickOncePerWholePeriodOfTheGameClockAndKeepTheRest)
{
    Counter seconds, tenths;
    auto secondsConnection =
        seconds.watch(*tasks.getByName(TaskManager::SecondStopWatchName, true), Task::EventUpdated);
    auto tenthsConnection = tenths.watch(*tasks.getByName(TaskManager::TenthStopWatchName, true), Task::EventUpdated);

    tasks.updateTasksOnce(0.35f);
    EXPECT_EQ(tenths.count, 3);
    EXPECT_FLOAT_EQ(tenths.seconds, 0.1f);
    tasks.updateTasksOnce(0.05f);
    EXPECT_EQ(tenths.count, 4);
    EXPECT_EQ(seconds.count, 0);

    for (int frame = 0; frame < 6; ++frame)
        tasks.updateTasksOnce();
    EXPECT_EQ(tenths.count, 10);
    EXPECT_EQ(seconds.count, 1);

    clock(ClockManager::DefaultGameClock).setRunning(false);
    tasks.updateTasksOnce(1.0f);
    EXPECT_EQ(tenths.count, 10);
    EXPECT_EQ(seconds.count, 1);
}

TEST_F(TimeTest, ATimedEventFiresOnceWhenItsClockHasRunTheDelay)
{
    auto& timedEvents = dynamic_cast<TimedEventManager&>(*tasks.getByName(TaskManager::TimedEventManagerName, true));
    Counter fired, waiting, cancelled;
    timedEvents.create(0.5f, createEventHandler(&fired, &Counter::onEvent), ClockManager::DefaultClock);
    timedEvents.create(0.1f, createEventHandler(&waiting, &Counter::onEvent), ClockManager::DefaultGameClock);
    TimedEvent* toCancel =
        timedEvents.create(0.1f, createEventHandler(&cancelled, &Counter::onEvent), ClockManager::DefaultClock);
    EXPECT_TRUE(timedEvents.cancel(toCancel));
    clock(ClockManager::DefaultGameClock).setRunning(false);

    for (int frame = 0; frame < 4; ++frame)
        tasks.updateTasksOnce();
    EXPECT_EQ(fired.count, 0);
    tasks.updateTasksOnce();
    EXPECT_EQ(fired.count, 1);
    for (int frame = 0; frame < 10; ++frame)
        tasks.updateTasksOnce();
    EXPECT_EQ(fired.count, 1);
    EXPECT_EQ(cancelled.count, 0);
    EXPECT_EQ(waiting.count, 0);
    EXPECT_EQ(timedEvents.getPendingCount(), 1u);

    EXPECT_EQ(timedEvents.create(1.0f, refs::null, ClockManager::DefaultClock), nullptr);
    EXPECT_EQ(timedEvents.create(1.0f, createEventHandler(&fired, &Counter::onEvent), "NoSuchClock"), nullptr);
}

TEST_F(TimeTest, AHandlerMayRunAWholeFrameOfItsOwn)
{
    RecordingTask& outer = addRecorder("outer", 0);
    addRecorder("after", 1);
    Counter tenths;
    auto connection = tenths.watch(*tasks.getByName(TaskManager::TenthStopWatchName, true), Task::EventUpdated);
    bool nested = false;
    outer.action = [&]
    {
        if (nested)
            return;
        nested = true;
        tasks.updateTasksOnce(0.05f);
    };

    tasks.updateTasksOnce(0.05f);
    EXPECT_EQ(record, (std::vector<std::string>{"outer", "outer", "after", "after"}));
    EXPECT_NEAR(clock(ClockManager::DefaultGameClock).getTime(), 0.1, 1e-6);
    EXPECT_EQ(tenths.count, 1);
}

TEST_F(TimeTest, ATaskTakenOutDuringAFrameDoesNotRunAgain)
{
    RecordingTask& remover = addRecorder("remover", 0);
    addRecorder("removed", 1);
    auto* owned = new RecordingTask("destroyed", record);
    owned->setPriority(2);
    owned->setOwnedByManager(true);
    tasks.add(owned->getName(), owned);
    auto* released = new RecordingTask("released", record);
    released->setPriority(3);
    tasks.add(released->getName(), released);
    remover.action = [&]
    {
        tasks.remove("removed");
        tasks.destroy("destroyed", false);
        Object::destroy(released);
    };

    tasks.updateTasksOnce();
    remover.action = nullptr;
    tasks.updateTasksOnce();
    EXPECT_EQ(record, (std::vector<std::string>{"remover", "remover"}));
    EXPECT_EQ(tasks.getByName("destroyed", false), nullptr);
    EXPECT_EQ(tasks.getByName("released", false), nullptr);
}

TEST_F(TimeTest, ATaskAddedUnderATakenNameReplacesTheEarlierOne)
{
    auto* earlier = new RecordingTask("earlier", record);
    earlier->setOwnedByManager(true);
    tasks.add("slot", earlier);
    RecordingTask later("later", record);
    tasks.add("slot", &later);
    tasks.add("slot", nullptr);

    tasks.updateTasksOnce();
    EXPECT_EQ(record, (std::vector<std::string>{"later"}));
    EXPECT_EQ(tasks.getByName("slot", true), &later);
}

TEST_F(TimeTest, AFailingTaskDoesNotStopTheOthers)
{
    addRecorder("failing", 0).action = [] { throw std::runtime_error("broken"); };
    addRecorder("next", 1);

    tasks.updateTasksOnce();
    tasks.updateTasksOnce();
    EXPECT_EQ(record, (std::vector<std::string>{"failing", "next", "failing", "next"}));
}

TEST_F(TimeTest, TheLoopRunsFramesUntilStopped)
{
    tasks.stopUpdatingTasks();
    RecordingTask& task = addRecorder("task", 0);
    tasks.startUpdatingTasks();
    EXPECT_TRUE(record.empty());

    task.action = [&]
    {
        EXPECT_TRUE(tasks.isUpdatingTasks());
        if (record.size() == 3)
            tasks.stopUpdatingTasks();
    };
    tasks.startUpdatingTasks();
    EXPECT_EQ(record.size(), 3u);
    EXPECT_FALSE(tasks.isUpdatingTasks());
}

} // namespace
