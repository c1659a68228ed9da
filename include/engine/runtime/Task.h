#pragma once
/// Tasks: objects the engine updates once per frame, and the manager that runs the frames.
///
/// A `Task` runs on a clock (`setClockName`, "DefaultClock" unless set) and has a priority; each frame the
/// `TaskManager` calls `update` on every task whose clock is running, in ascending priority and, within one
/// priority, in the order the tasks were added. `update` calls `onUpdate` with the frame's seconds and then fires
/// `EventUpdated`.
///
/// The `TaskManager` is a singleton created by the application before any other runtime manager; it owns the
/// frame timer (`Timer`), the clocks (`ClockManager`), the animation manager when none exists yet, and the
/// built-in tasks "QuestStopWatch_1s", "QuestStopWatch_100ms" (both on "DefaultGameClock": `EventUpdated` once
/// per whole second or tenth of a second of that clock, the remainder kept for the next frame) and
/// "TimedEventManager". It owns the tasks it creates and those added while marked `isOwnedByManager`; others stay
/// their creator's, and a task that dies leaves the manager by itself.
///
/// A frame (`updateTasksOnce`) advances the clocks, then the animations of each running clock, then runs the
/// tasks. Frames may nest: a handler called from inside a frame may run a whole frame of its own. Tasks added
/// during a frame first run in the next one, and a task removed or destroyed (`Object::destroy` included) during a
/// frame does not run again.
/// Everything belongs to the main thread.

#include "KoroObjectManager.h"
#include "KoroSingleton.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Koro
{

class AnimationManager;
class ClockManager;
class Timer;

/// The description a task or game state is built from: its name and type name.
class TaskDesc : public ObjectDesc
{
public:
    explicit TaskDesc(const ObjectName& name = ObjectName());
    ~TaskDesc() override;
};

class Task : public Object
{
public:
    /// Fired after each update; the arguments are `TaskEventArgs` with the seconds of that update.
    static const ObjectName EventUpdated;

    explicit Task(const ObjectName& name = ObjectName());
    explicit Task(const TaskDesc& desc);
    ~Task() override;

    int getPriority() const { return m_priority; }
    /// Takes effect from the next frame on.
    void setPriority(int priority) { m_priority = priority; }
    const ObjectName& getClockName() const { return m_clockName; }
    /// The empty name stands for "DefaultClock"; a task on a clock the clock manager does not know never runs.
    void setClockName(const ObjectName& clock);

    /// Called by the task manager with the seconds of the task's clock: `onUpdate`, then `EventUpdated`.
    virtual void update(float seconds);

protected:
    virtual void onUpdate(float seconds);
    /// Leaves the task manager at once, so that a destroyed task runs no more while its memory waits.
    void onDestroy() override;

private:
    int m_priority = 0;
    ObjectName m_clockName;
};

/// The arguments of `Task::EventUpdated`.
class TaskEventArgs : public EventArgs
{
public:
    TaskEventArgs(Task* task, float seconds) : EventArgs(task), m_seconds(seconds) {}
    ~TaskEventArgs() override;

    float getSeconds() const { return m_seconds; }

private:
    float m_seconds;
};

class TaskManager : public ObjectManager<ObjectName, Task, Task*, TaskDesc, Task*>, public Singleton<TaskManager>
{
public:
    using Base = ObjectManager<ObjectName, Task, Task*, TaskDesc, Task*>;
    /// Seconds since an arbitrary start, never going back.
    using TimeSource = std::function<double()>;

    static const ObjectName SecondStopWatchName;
    static const ObjectName TenthStopWatchName;
    static const ObjectName TimedEventManagerName;
    /// The longest real time one frame may take, so that a slow frame (a level loading) skips no fade.
    static constexpr float MaxFrameSeconds = 0.1f;

    TaskManager();
    ~TaskManager() override;

    /// A task already stored under the name leaves first, and is destroyed when the manager owns it.
    void add(const ObjectName& name, Task* task) override;

    /// Runs frames until `stopUpdatingTasks`, at most 120 a second unless a fixed step is set. A stop asked for
    /// before the loop starts (the window closed during start-up) makes it return at once.
    void startUpdatingTasks();
    void stopUpdatingTasks() { m_stopRequested = true; }
    bool isUpdatingTasks() const { return m_looping; }
    /// One whole frame. Its time is `seconds` when above 0, else the fixed step when one is set, else the real
    /// time since the last frame, at most `MaxFrameSeconds`.
    void updateTasksOnce(float seconds = 0.0f);

    /// Gives every frame the same time, for tests and recordings; 0 returns to real time. Negative or not a
    /// number is refused.
    void setFixedStep(float seconds);
    float getFixedStep() const { return m_fixedStep; }
    /// Replaces the source of real time; an empty function restores the system's steady clock.
    void setTimeSource(TimeSource source);

protected:
    void onCreated(Task* task) override;
    void onAdded(Task* task) override;
    void onRemoved(Task* task) override;

private:
    friend class Task;

    struct Entry
    {
        Task* task;
        std::uint64_t sequence;
    };

    float measureFrame(float seconds);
    void schedule(Task* task);
    void unschedule(Task* task);
    /// Takes a destroyed task out, telling the listeners as `remove` does.
    void withdraw(Task* task);
    /// Takes a dying task out of the map and the schedule without telling anyone.
    void forget(Task* task);
    void runTask(Task& task, float seconds);

    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<ClockManager> m_clocks;
    /// Null when the application made the animation manager itself.
    std::unique_ptr<AnimationManager> m_animations;
    TimeSource m_timeSource;
    double m_lastFrameStart = 0.0;
    float m_fixedStep = 0.0f;
    /// In run order while no frame runs; removed tasks leave a null entry until the outermost frame ends.
    std::vector<Entry> m_schedule;
    std::uint64_t m_nextSequence = 0;
    unsigned int m_frameDepth = 0;
    bool m_looping = false;
    bool m_stopRequested = false;
};

} // namespace Koro
