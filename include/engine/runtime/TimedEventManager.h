#pragma once
/// Timed events: a handler called once, when a delay has passed on a clock. The `TimedEventManager` is the
/// built-in task "TimedEventManager" of the task manager (look it up there by name); it owns its events. A
/// `TimedEvent*` stays valid until the event has fired or been cancelled. A handler may create and cancel events,
/// and run frames of its own. Main thread only.

#include "KoroPtr.h"
#include "engine/core/ObjectName.h"
#include "engine/runtime/Task.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Koro
{

class EventHandlerBase;

class TimedEvent
{
public:
    TimedEvent(refs::Ptr<EventHandlerBase> handler, const ObjectName& clock, double dueTime);
    TimedEvent(const TimedEvent&) = delete;
    TimedEvent& operator=(const TimedEvent&) = delete;
    ~TimedEvent();

    const ObjectName& getClockName() const { return m_clock; }
    /// The time of its clock at which the event fires.
    double getDueTime() const { return m_dueTime; }
    /// False once the event has fired or been cancelled.
    bool isPending() const { return m_pending; }

private:
    friend class TimedEventManager;

    refs::Ptr<EventHandlerBase> m_handler;
    ObjectName m_clock;
    double m_dueTime;
    bool m_pending = true;
};

class TimedEventManager : public Task
{
public:
    explicit TimedEventManager(const ObjectName& name);
    ~TimedEventManager() override;

    /// Calls the handler once, in the first frame in which `delaySeconds` have passed on the clock (the empty name
    /// stands for "DefaultGameClock"). A delay below 0 counts as 0. Null, with a logged error, for a null handler
    /// or an unknown clock.
    TimedEvent* create(float delaySeconds, refs::Ptr<EventHandlerBase> handler, const ObjectName& clock);
    /// False when the event is not pending here.
    bool cancel(TimedEvent* event);
    std::size_t getPendingCount() const;

protected:
    void onUpdate(float seconds) override;

private:
    std::vector<std::unique_ptr<TimedEvent>> m_events;
    /// Updates in progress; while above 0, fired and cancelled events keep their memory.
    unsigned int m_firing = 0;
};

} // namespace Koro
