#include "engine/runtime/TimedEventManager.h"

#include "KoroEventHandler.h"
#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"

#include <algorithm>
#include <exception>
#include <string>

namespace Koro
{

namespace
{

/// Clock times are sums of frame times: an event due at 0.5 s must fire after five frames of 0.1 s.
constexpr double DueTolerance = 1e-6;

} // namespace

TimedEvent::TimedEvent(refs::Ptr<EventHandlerBase> handler, const ObjectName& clock, double dueTime)
    : m_handler(std::move(handler)), m_clock(clock), m_dueTime(dueTime)
{
}

TimedEvent::~TimedEvent() = default;

TimedEventManager::TimedEventManager(const ObjectName& name) : Task(name) {}

TimedEventManager::~TimedEventManager() = default;

TimedEvent* TimedEventManager::create(float delaySeconds, refs::Ptr<EventHandlerBase> handler, const ObjectName& clock)
{
    const ObjectName clockName = clock.isValid() ? clock : ClockManager::DefaultGameClock;
    const ClockManager* clocks = ClockManager::getInstancePtr();
    const Clock* source = clocks ? clocks->getByName(clockName, false) : nullptr;
    if (!handler.isValid() || !source)
    {
        KORO_LOG_ERROR(handler.isValid() ? "There is no clock named '" + clockName.toString() + "'"
                                         : std::string("A timed event needs a handler"));
        return nullptr;
    }
    const double delay = delaySeconds > 0.0f ? delaySeconds : 0.0;
    m_events.push_back(std::make_unique<TimedEvent>(std::move(handler), clockName, source->getTime() + delay));
    return m_events.back().get();
}

bool TimedEventManager::cancel(TimedEvent* event)
{
    auto it = std::find_if(m_events.begin(), m_events.end(),
                           [event](const std::unique_ptr<TimedEvent>& own) { return own.get() == event; });
    if (it == m_events.end() || !(*it)->m_pending)
        return false;
    (*it)->m_pending = false;
    (*it)->m_handler = refs::null;
    if (m_firing == 0)
        m_events.erase(it);
    return true;
}

std::size_t TimedEventManager::getPendingCount() const
{
    return static_cast<std::size_t>(std::count_if(
        m_events.begin(), m_events.end(), [](const std::unique_ptr<TimedEvent>& event) { return event->m_pending; }));
}

void TimedEventManager::onUpdate(float)
{
    const ClockManager* clocks = ClockManager::getInstancePtr();
    if (!clocks)
        return;
    ++m_firing;
    // Events created by the handlers below wait for the next frame.
    const std::size_t count = m_events.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        TimedEvent& event = *m_events[i];
        const Clock* clock = clocks->getByName(event.m_clock, false);
        if (!event.m_pending || !clock || clock->getTime() + DueTolerance < event.m_dueTime)
            continue;
        // Marked first, so that the handler may run frames of its own without firing it again.
        event.m_pending = false;
        const refs::Ptr<EventHandlerBase> handler = event.m_handler;
        event.m_handler = refs::null;
        try
        {
            handler->call(EventArgs(this));
        }
        catch (const std::exception& error)
        {
            KORO_LOG_ERROR(std::string("A timed event's handler failed: ") + error.what());
        }
    }
    if (--m_firing == 0)
        std::erase_if(m_events, [](const std::unique_ptr<TimedEvent>& event) { return !event->m_pending; });
}

} // namespace Koro
