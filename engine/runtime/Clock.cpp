#include "engine/runtime/Clock.h"

#include "engine/core/Exception.h"

namespace Koro
{

const ObjectName ClockManager::DefaultClock("DefaultClock");
const ObjectName ClockManager::DefaultGameClock("DefaultGameClock");
const ObjectName ClockManager::DefaultGameObjectClock("DefaultGameObjectClock");

namespace
{

struct ClockEntry
{
    const ObjectName& name;
    const ObjectName* parent;
};

} // namespace

Clock::Clock(const ObjectName& name, const Clock* parent) : m_name(name), m_parent(parent) {}

bool Clock::isRunning() const
{
    for (const Clock* clock = this; clock; clock = clock->m_parent)
        if (!clock->m_running)
            return false;
    return true;
}

void Clock::advance(float seconds)
{
    m_delta = isRunning() ? seconds : 0.0f;
    m_time += m_delta;
}

ClockManager::ClockManager()
{
    const ClockEntry clocks[] = {
        {DefaultClock, nullptr},
        {DefaultGameClock, &DefaultClock},
        {DefaultGameObjectClock, &DefaultGameClock},
    };
    for (const ClockEntry& entry : clocks)
        m_clocks.push_back(
            std::make_unique<Clock>(entry.name, entry.parent ? getByName(*entry.parent, true) : nullptr));
}

ClockManager::~ClockManager() = default;

Clock* ClockManager::getByName(const ObjectName& name, bool throwIfMissing) const
{
    for (const std::unique_ptr<Clock>& clock : m_clocks)
        if (clock->getName() == name)
            return clock.get();
    if (throwIfMissing)
        KORO_THROW(UnknownObjectException, "There is no clock named '" + name.toString() + "'", __LINE__,
                   "Koro::ClockManager::getByName", "engine\\runtime\\Clock", 0);
    return nullptr;
}

void ClockManager::advance(float seconds)
{
    for (const std::unique_ptr<Clock>& clock : m_clocks)
        clock->advance(seconds);
}

} // namespace Koro
