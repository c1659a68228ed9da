#pragma once
/// A task that runs a test's function in every frame, after the game's own tasks and just before the GUI draws, so
/// that a test sees the screens that run frames of their own (splash screens, the loading screen). The test adds it
/// to the task manager while the game boots (`GameOptions::install`) and frees it before the session ends.

#include "engine/core/ObjectName.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Task.h"

#include <functional>
#include <utility>

namespace Koro::Testing
{

class FrameProbe : public Task
{
public:
    explicit FrameProbe(std::function<void()> look) : Task(ObjectName("FrameProbe")), m_look(std::move(look))
    {
        setPriority(GUIWindowManager::FrameTaskPriority - 1);
    }

protected:
    void onUpdate(float) override { m_look(); }

private:
    std::function<void()> m_look;
};

} // namespace Koro::Testing
