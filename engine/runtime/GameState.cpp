#include "engine/runtime/GameState.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/PointNClickGameState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Koro
{

const ObjectName GameStateManager::EventFadeInFinished("EventFadeInFinished");
const ObjectName GameStateManager::EventFadeOutFinished("EventFadeOutFinished");

namespace
{

const ObjectName ManagerName("GameStateManager");
constexpr float Clear = 0.0f;
constexpr float Black = 1.0f;

/// The type of a state that does what every state does and no more.
const ObjectName PlainStateType("GameState");
/// The engine's own states, there from the start: games look them up by name to set them up.
const ObjectName EngineStates[] = {ObjectName("Conversation"), ObjectName("Cutscene")};

template <class T> void registerFactoryOnce(const ObjectName& typeName)
{
    using Manager = ObjectManager<ObjectName, GameState, GameState*, TaskDesc, GameState*>;
    if (!Manager::getFactory(typeName, false))
        Manager::registerObjectFactory(new Manager::SpecializedFactory<T>(typeName));
}

} // namespace

/// Runs the plate's fade and the active state, on "DefaultClock", as one of the task manager's tasks.
class GameStateManager::UpdateTask : public Task
{
public:
    explicit UpdateTask(GameStateManager& manager) : Task(ManagerName), m_manager(manager) {}

protected:
    void onUpdate(float seconds) override
    {
        m_manager.advanceFade(seconds);
        m_manager.updateActiveState(seconds);
    }

private:
    GameStateManager& m_manager;
};

GameState::GameState(const TaskDesc& desc) : Task(desc) {}

GameState::~GameState()
{
    if (GameStateManager* manager = GameStateManager::getInstancePtr())
        manager->forget(this);
}

void GameState::onDestroy()
{
    if (GameStateManager* manager = GameStateManager::getInstancePtr())
        manager->withdraw(this);
    Task::onDestroy();
}

void GameState::onActivate() {}

void GameState::onDeactivate(GameState*) {}

GameStateManager::GameStateManager() : Object(ManagerName)
{
    addEvent(EventFadeInFinished);
    addEvent(EventFadeOutFinished);
    TaskManager* tasks = TaskManager::getInstancePtr();
    if (!tasks)
        KORO_THROW(Exception, "The task manager must exist before the game-state manager", __LINE__,
                   "Koro::GameStateManager::GameStateManager", "engine\\runtime\\GameState", 0);
    m_updateTask = std::make_unique<UpdateTask>(*this);
    tasks->add(ManagerName, m_updateTask.get());

    registerFactoryOnce<GameState>(PlainStateType);
    registerFactoryOnce<PointNClickGameState>(PointNClickGameState::TypeName);
    for (const ObjectName& name : EngineStates)
        create(name, PlainStateType);
}

GameStateManager::~GameStateManager()
{
    // The states' hooks may reach subsystems that are already gone.
    m_stack.clear();
    destroyAll(false);
    m_updateTask.reset();
}

GameState* GameStateManager::getTopGameState() const
{
    return m_stack.empty() ? nullptr : m_stack[m_stack.size() - 1];
}

GameState* GameStateManager::getActiveGameState() const
{
    GameState* top = getTopGameState();
    return top && top->isActive() ? top : nullptr;
}

ObjectName GameStateManager::getTopGameStateName() const
{
    const GameState* top = getTopGameState();
    return top ? top->getName() : ObjectName::EMPTY;
}

bool GameStateManager::isDrawingLayerCarried(int layer) const
{
    if (layer == GameState::NoCarriedLayer)
        return false;
    return std::any_of(m_stack.begin(), m_stack.end(),
                       [layer](const GameState* state) { return state->getCarriedLayer() == layer; });
}

bool GameStateManager::contains(const GameState* state) const
{
    return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

bool GameStateManager::pushGameStateName(const ObjectName& name, bool notifyBelow)
{
    GameState* state = getByName(name, false);
    if (!state)
    {
        KORO_LOG_ERROR("There is no game state named '" + name.toString() + "'");
        return false;
    }
    return pushGameState(state, notifyBelow);
}

bool GameStateManager::pushGameStateName(const ObjectName& name, float fadeSeconds, bool notifyBelow)
{
    // As in `fadeIn`, the fade comes first; the plate goes back as it was when the push is refused.
    const Fade before = m_fade;
    const float alphaBefore = m_plateAlpha;
    const bool visibleBefore = m_plateVisible;
    startFade(Black, Clear, fadeSeconds, ObjectName::EMPTY, EventFadeInFinished);
    if (pushGameStateName(name, notifyBelow))
        return true;
    m_fade = before;
    m_plateAlpha = alphaBefore;
    m_plateVisible = visibleBefore;
    return false;
}

bool GameStateManager::pushGameState(GameState* state, bool notifyBelow)
{
    if (!state)
    {
        KORO_LOG_ERROR("Cannot push a null game state");
        return false;
    }
    GameState* below = getTopGameState();
    if (below == state)
        return false;
    if (contains(state))
    {
        KORO_LOG_WARNING("The game state '" + state->getNameAsString() + "' is already on the stack");
        return false;
    }
    if (m_stack.size() == m_stack.capacity())
    {
        KORO_LOG_ERROR("The game-state stack is full; '" + state->getNameAsString() + "' is not pushed");
        return false;
    }
    m_stack.push_back(state);
    if (below && below->m_active)
    {
        below->m_active = false;
        if (notifyBelow)
            below->onDeactivate(state);
    }
    // The hook above may have changed the stack; whoever did so has settled who is active.
    if (getTopGameState() == state && !state->m_active)
    {
        state->m_active = true;
        state->onActivate();
    }
    return true;
}

bool GameStateManager::popGameState(bool notifyBelow)
{
    if (m_stack.empty())
        return false;
    GameState* leaving = getTopGameState();
    m_stack.pop_back();
    GameState* next = getTopGameState();
    if (leaving->m_active)
    {
        leaving->m_active = false;
        leaving->onDeactivate(next);
    }
    if (next && getTopGameState() == next && !next->m_active)
    {
        next->m_active = true;
        if (notifyBelow)
            next->onActivate();
    }
    return true;
}

bool GameStateManager::removeGameStateName(const ObjectName& name, bool notifyBelow)
{
    GameState* state = getByName(name, false);
    if (!state || !contains(state))
        return false;
    if (getTopGameState() == state)
        return popGameState(notifyBelow);
    m_stack.remove(state);
    return true;
}

void GameStateManager::onCreated(GameState* state)
{
    state->setOwnedByManager(true);
}

void GameStateManager::onRemoved(GameState* state)
{
    if (getTopGameState() == state)
        popGameState(true);
    else if (contains(state))
        m_stack.remove(state);
}

void GameStateManager::withdraw(GameState* state)
{
    if (getByName(state->getName(), false) == state)
        remove(state->getName());
    else if (getTopGameState() == state)
        popGameState(true);
    forget(state);
}

void GameStateManager::forget(GameState* state)
{
    m_stack.remove(state);
    std::erase_if(getObjectMap(), [state](const auto& entry) { return entry.second == state; });
}

void GameStateManager::setBackgroundPlateAlpha(float alpha)
{
    if (std::isnan(alpha))
    {
        KORO_LOG_WARNING("The plate's alpha must be a number");
        return;
    }
    m_fade = Fade();
    m_plateAlpha = std::clamp(alpha, Clear, Black);
    if (m_plateAlpha > Clear)
        m_plateVisible = true;
}

void GameStateManager::fadeIn(float seconds, const ObjectName& stateToPush)
{
    // The fade starts before the push, so that a state which sets the plate itself when it becomes active (a menu
    // that runs its own fades) keeps its plate.
    startFade(Black, Clear, seconds, ObjectName::EMPTY, EventFadeInFinished);
    if (stateToPush.isValid())
        pushGameStateName(stateToPush, true);
}

void GameStateManager::fadeOut(float seconds, const ObjectName& stateToPush)
{
    startFade(Clear, Black, seconds, stateToPush, EventFadeOutFinished);
}

void GameStateManager::startFade(float from, float to, float seconds, const ObjectName& stateToPush,
                                 const ObjectName& finishedEvent)
{
    m_fade.running = true;
    m_fade.from = from;
    m_fade.to = to;
    m_fade.seconds = seconds > 0.0f ? seconds : 0.0f;
    m_fade.elapsed = 0.0f;
    m_fade.stateToPush = stateToPush;
    m_fade.finishedEvent = finishedEvent;
    m_plateVisible = true;
    // A fade without duration shows its target at once and ends in the next frame, like an animation.
    m_plateAlpha = m_fade.seconds > 0.0f ? from : to;
}

void GameStateManager::advanceFade(float seconds)
{
    if (!m_fade.running)
        return;
    m_fade.elapsed += seconds;
    const float part = m_fade.seconds > 0.0f ? std::min(m_fade.elapsed / m_fade.seconds, 1.0f) : 1.0f;
    m_plateAlpha = m_fade.from + (m_fade.to - m_fade.from) * part;
    if (part < 1.0f)
        return;
    // Cleared before anyone hears of it: the push and the handlers may start the next fade.
    const Fade finished = m_fade;
    m_fade = Fade();
    if (finished.stateToPush.isValid())
        pushGameStateName(finished.stateToPush, true);
    fire(finished.finishedEvent, EventArgs(this));
}

void GameStateManager::updateActiveState(float seconds)
{
    GameState* state = getActiveGameState();
    if (!state)
        return;
    const ClockManager* clocks = ClockManager::getInstancePtr();
    const Clock* clock = clocks ? clocks->getByName(state->getClockName(), false) : nullptr;
    if (clock && clock->isRunning())
        state->update(seconds);
}

} // namespace Koro
