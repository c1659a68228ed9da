#pragma once
/// The frame timer: how long the last frame took and how much frame time has passed in all. The task manager owns
/// the one instance and sets it at the start of every frame, so a loop that runs frames itself (a splash screen, the
/// loading screen) counts its own time with `dtSec` after each `updateTasksOnce`. Main thread only.

#include "KoroSingleton.h"

namespace Koro
{

class Timer : public Singleton<Timer>
{
public:
    Timer() = default;
    ~Timer() = default;

    /// Seconds of the last frame, nested frames included.
    float dtSec() const { return m_frameSeconds; }
    /// Seconds of every frame so far.
    double totalSec() const { return m_totalSeconds; }

private:
    friend class TaskManager;

    void beginFrame(float seconds)
    {
        m_frameSeconds = seconds;
        m_totalSeconds += seconds;
    }

    float m_frameSeconds = 0.0f;
    double m_totalSeconds = 0.0;
};

} // namespace Koro
