#include "engine/runtime/Task.h"

#include "engine/core/Animation.h"
#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/TimedEventManager.h"
#include "engine/runtime/Timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>
#include <utility>

namespace Koro
{

const ObjectName Task::EventUpdated("EventUpdated");
const ObjectName TaskManager::SecondStopWatchName("QuestStopWatch_1s");
const ObjectName TaskManager::TenthStopWatchName("QuestStopWatch_100ms");
const ObjectName TaskManager::TimedEventManagerName("TimedEventManager");

namespace
{

/// The loop's frames come no closer together than this. A frame that draws nothing waits for no display, and the
/// frames of a game at rest would otherwise keep a processor busy.
constexpr std::chrono::microseconds ShortestLoopFrame{1000000 / 120};

/// Fires `EventUpdated` once per whole period of its clock. Time is counted in whole microseconds, so that ten
/// frames of 0.1 s make exactly one second and no tick is lost to rounding.
class StopWatchTask : public Task
{
public:
    StopWatchTask(const ObjectName& name, std::int64_t periodMicroseconds)
        : Task(name), m_period(periodMicroseconds), m_periodSeconds(static_cast<float>(periodMicroseconds) / 1e6f)
    {
        setClockName(ClockManager::DefaultGameClock);
    }

    void update(float seconds) override
    {
        m_pending += std::llround(static_cast<double>(seconds) * MicrosecondsPerSecond);
        // A handler may run a frame of its own, which reads and lowers the same count.
        while (m_pending >= m_period)
        {
            m_pending -= m_period;
            fire(EventUpdated, TaskEventArgs(this, m_periodSeconds));
        }
    }

private:
    static constexpr double MicrosecondsPerSecond = 1e6;

    std::int64_t m_period;
    float m_periodSeconds;
    std::int64_t m_pending = 0;
};

struct StopWatchKind
{
    const ObjectName& name;
    std::int64_t periodMicroseconds;
};

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TaskDesc::TaskDesc(const ObjectName& name)
{
    setObjectName(name);
}

TaskDesc::~TaskDesc() = default;

TaskEventArgs::~TaskEventArgs() = default;

Task::Task(const ObjectName& name) : Object(name), m_clockName(ClockManager::DefaultClock)
{
    addEvent(EventUpdated);
}

Task::Task(const TaskDesc& desc) : Task(desc.getObjectName()) {}

Task::~Task()
{
    if (TaskManager* manager = TaskManager::getInstancePtr())
        manager->forget(this);
}

void Task::setClockName(const ObjectName& clock)
{
    m_clockName = clock.isValid() ? clock : ClockManager::DefaultClock;
    const ClockManager* clocks = ClockManager::getInstancePtr();
    if (clocks && !clocks->getByName(m_clockName, false))
        KORO_LOG_WARNING("Task '" + getNameAsString() + "' is set to the unknown clock '" + m_clockName.toString() +
                         "' and will not run");
}

void Task::update(float seconds)
{
    onUpdate(seconds);
    fire(EventUpdated, TaskEventArgs(this, seconds));
}

void Task::onUpdate(float) {}

void Task::onDestroy()
{
    if (TaskManager* manager = TaskManager::getInstancePtr())
        manager->withdraw(this);
    Object::onDestroy();
}

TaskManager::TaskManager()
    : m_timer(std::make_unique<Timer>()), m_clocks(std::make_unique<ClockManager>()), m_timeSource(steadySeconds)
{
    if (!AnimationManager::getInstancePtr())
        m_animations = std::make_unique<AnimationManager>();
    m_lastFrameStart = m_timeSource();

    constexpr std::int64_t Second = 1000000;
    const StopWatchKind stopWatches[] = {
        {SecondStopWatchName, Second},
        {TenthStopWatchName, Second / 10},
    };
    for (const StopWatchKind& kind : stopWatches)
    {
        Task* stopWatch = new StopWatchTask(kind.name, kind.periodMicroseconds);
        stopWatch->setOwnedByManager(true);
        add(kind.name, stopWatch);
    }
    Task* timedEvents = new TimedEventManager(TimedEventManagerName);
    timedEvents->setOwnedByManager(true);
    add(TimedEventManagerName, timedEvents);
}

TaskManager::~TaskManager()
{
    // While the manager is whole: dying tasks call back into it.
    destroyAll(false);
    m_schedule.clear();
}

void TaskManager::add(const ObjectName& name, Task* task)
{
    Task* previous = task ? getByName(name, false) : nullptr;
    if (previous && previous != task)
    {
        KORO_LOG_WARNING("Task Name already existing: " + name.toString() + "; the earlier task leaves");
        if (!destroy(name, false))
            remove(name);
    }
    Base::add(name, task);
}

void TaskManager::onCreated(Task* task)
{
    task->setOwnedByManager(true);
    schedule(task);
}

void TaskManager::onAdded(Task* task)
{
    schedule(task);
}

void TaskManager::onRemoved(Task* task)
{
    unschedule(task);
}

void TaskManager::schedule(Task* task)
{
    const bool scheduled =
        std::any_of(m_schedule.begin(), m_schedule.end(), [task](const Entry& entry) { return entry.task == task; });
    if (!scheduled)
        m_schedule.push_back({task, m_nextSequence++});
}

void TaskManager::unschedule(Task* task)
{
    for (Entry& entry : m_schedule)
        if (entry.task == task)
            entry.task = nullptr;
    // Running frames walk the schedule by index; the null entries go when the outermost one ends.
    if (m_frameDepth == 0)
        std::erase_if(m_schedule, [](const Entry& entry) { return entry.task == nullptr; });
}

void TaskManager::withdraw(Task* task)
{
    if (getByName(task->getName(), false) == task)
        remove(task->getName());
    forget(task);
}

void TaskManager::forget(Task* task)
{
    std::erase_if(getObjectMap(), [task](const auto& entry) { return entry.second == task; });
    unschedule(task);
}

void TaskManager::startUpdatingTasks()
{
    if (m_looping)
    {
        KORO_LOG_WARNING("The task loop is already running");
        return;
    }
    m_looping = true;
    while (!m_stopRequested)
    {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        updateTasksOnce(0.0f);
        // A fixed step runs as fast as it can: it stands for recordings and tests.
        if (m_fixedStep <= 0.0f && !m_stopRequested)
            std::this_thread::sleep_until(start + ShortestLoopFrame);
    }
    m_looping = false;
    m_stopRequested = false;
}

float TaskManager::measureFrame(float seconds)
{
    const double now = m_timeSource();
    const double elapsed = now - m_lastFrameStart;
    m_lastFrameStart = now;
    if (seconds > 0.0f)
        return seconds;
    if (m_fixedStep > 0.0f)
        return m_fixedStep;
    // Not a number, or a source that went back, counts as no time.
    if (!(elapsed > 0.0))
        return 0.0f;
    return static_cast<float>(std::min(elapsed, static_cast<double>(MaxFrameSeconds)));
}

void TaskManager::updateTasksOnce(float seconds)
{
    const float frameSeconds = measureFrame(seconds);
    m_timer->beginFrame(frameSeconds);

    struct Depth
    {
        explicit Depth(TaskManager& manager) : m_manager(manager) { ++m_manager.m_frameDepth; }
        ~Depth()
        {
            if (--m_manager.m_frameDepth == 0)
                std::erase_if(m_manager.m_schedule, [](const Entry& entry) { return entry.task == nullptr; });
        }
        TaskManager& m_manager;
    };
    // Objects destroyed by tasks and handlers keep their memory until the outermost frame is over.
    Object::DestructionScope scope;
    const bool outermost = m_frameDepth == 0;
    Depth depth(*this);

    m_clocks->advance(frameSeconds);
    if (AnimationManager* animations = AnimationManager::getInstancePtr())
        for (const std::unique_ptr<Clock>& clock : m_clocks->getClocks())
            if (clock->isRunning())
                animations->advance(clock->getName(), clock->getDelta());

    // Only the outermost frame orders the schedule: nested ones walk it by index underneath.
    if (outermost)
    {
        auto inRunOrder = [](const Entry& a, const Entry& b)
        {
            const int pa = a.task->getPriority(), pb = b.task->getPriority();
            return pa != pb ? pa < pb : a.sequence < b.sequence;
        };
        if (!std::is_sorted(m_schedule.begin(), m_schedule.end(), inRunOrder))
            std::sort(m_schedule.begin(), m_schedule.end(), inRunOrder);
    }

    const std::size_t count = m_schedule.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Task* task = m_schedule[i].task;
        if (!task)
            continue;
        const Clock* clock = m_clocks->getByName(task->getClockName(), false);
        if (clock && clock->isRunning())
            runTask(*task, frameSeconds);
    }
}

void TaskManager::runTask(Task& task, float seconds)
{
    // One failing task must not end the game: the others still run, and the next frame tries it again.
    const ObjectName name = task.getName();
    try
    {
        task.update(seconds);
    }
    catch (const std::exception& error)
    {
        KORO_LOG_ERROR("Task '" + name.toString() + "' failed: " + error.what());
    }
}

void TaskManager::setFixedStep(float seconds)
{
    if (!(seconds >= 0.0f) || std::isinf(seconds))
    {
        KORO_LOG_ERROR("A fixed step must be a number of seconds of at least 0, not " + std::to_string(seconds));
        return;
    }
    m_fixedStep = seconds;
}

void TaskManager::setTimeSource(TimeSource source)
{
    m_timeSource = source ? std::move(source) : TimeSource(steadySeconds);
    m_lastFrameStart = m_timeSource();
}

} // namespace Koro
