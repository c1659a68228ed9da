#pragma once
/// Clocks: named measures of time that can be stopped. They nest, "DefaultClock" > "DefaultGameClock" >
/// "DefaultGameObjectClock", and a clock runs only while it and every clock around it run, so stopping the game
/// clock (a level loading) also stops the game objects' clock, while the outermost one keeps the fades going.
///
/// The `ClockManager` is a singleton owned by the task manager, which advances it once at the start of every
/// frame; tasks, animations and timed events read their clock from it. Main thread only.

#include "KoroSingleton.h"
#include "engine/core/ObjectName.h"

#include <memory>
#include <vector>

namespace Koro
{

class Clock
{
public:
    Clock(const ObjectName& name, const Clock* parent);
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    const ObjectName& getName() const { return m_name; }
    const Clock* getParent() const { return m_parent; }
    /// Starts or stops this clock; the clocks inside it follow unless they are stopped themselves.
    void setRunning(bool running) { m_running = running; }
    /// Whether this clock and every clock around it run.
    bool isRunning() const;
    /// Seconds this clock has run.
    double getTime() const { return m_time; }
    /// Seconds it ran in the last frame; 0 when it was stopped then.
    float getDelta() const { return m_delta; }

private:
    friend class ClockManager;
    void advance(float seconds);

    ObjectName m_name;
    const Clock* m_parent;
    bool m_running = true;
    double m_time = 0.0;
    float m_delta = 0.0f;
};

class ClockManager : public Singleton<ClockManager>
{
public:
    static const ObjectName DefaultClock;
    static const ObjectName DefaultGameClock;
    static const ObjectName DefaultGameObjectClock;

    /// Each clock comes after the clock around it.
    using ClockList = std::vector<std::unique_ptr<Clock>>;

    ClockManager();
    ~ClockManager();

    /// The clock of that name, or null; an unknown name throws `UnknownObjectException` when asked to.
    Clock* getByName(const ObjectName& name, bool throwIfMissing) const;
    const ClockList& getClocks() const { return m_clocks; }
    /// Moves every running clock on by `seconds`; called by the task manager at the start of each frame.
    void advance(float seconds);

private:
    ClockList m_clocks;
};

} // namespace Koro
