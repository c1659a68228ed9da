#pragma once
/// Game states and their stack.
///
/// A `GameState` is a task the `GameStateManager` updates while it is the active state, on its own clock
/// ("DefaultClock" unless set). Game-specific states register their factories through the manager's static
/// `registerObjectFactory` and are built by `create(name, typeName)`; the manager owns what it creates. It knows
/// the types "GameState" (a state that adds nothing) and "PointNClick", and holds the engine's states
/// "Conversation" and "Cutscene" from its construction on.
///
/// The stack holds each state at most once. Only its top state is active. Push and pop act before they return:
/// the stack changes first, then the state leaving the top hears `onDeactivate` and the new top `onActivate`.
/// Pushing the state already on top and popping an empty stack do nothing. A state removed from the manager or
/// destroyed with `Object::destroy` leaves the stack: from the top as by a pop, from below quietly; one deleted
/// directly leaves it without a word.
///
/// The background plate is black and covers every element; the GUI draws it with `getBackgroundPlateAlpha` while
/// `isBackgroundPlateVisible`. A fade moves its alpha on "DefaultClock" and fires `EventFadeInFinished` or
/// `EventFadeOutFinished` on the manager when it ends; setting the alpha cancels a running fade.
///
/// The manager is a singleton made after the task manager and destroyed before it. Destroy the states while the
/// code that defined them is still loaded: the manager's destructor empties the stack without telling the states.
/// Main thread only.

#include "KoroFixedArray.h"
#include "KoroObjectManager.h"
#include "KoroSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/runtime/Task.h"

#include <memory>

namespace Koro
{

class GameState : public Task
{
public:
    /// The drawing layer of a state that carries none.
    static constexpr int NoCarriedLayer = 0;

    explicit GameState(const TaskDesc& desc);
    ~GameState() override;

    /// Called when the state has become the top of the stack.
    virtual void onActivate();
    /// Called when the state has stopped being the top; `next` is the new top, or null.
    virtual void onDeactivate(GameState* next);
    bool isActive() const { return m_active; }

    /// A drawing layer that the GUI shows only while a state carrying it is on the stack (the loading screen's).
    void setCarriedLayer(int layer) { m_carriedLayer = layer; }
    int getCarriedLayer() const { return m_carriedLayer; }
    /// Height of the black bars above and below the picture while the state is on top, relative to the window.
    void setCinemascopeBorderWidth(float width) { m_cinemascopeBorderWidth = width; }
    float getCinemascopeBorderWidth() const { return m_cinemascopeBorderWidth; }
    /// Which parts of the scene set-up apply while the state is on top; the bits are the scene's.
    void setSceneSettingFlags(unsigned int flags) { m_sceneSettingFlags = flags; }
    unsigned int getSceneSettingFlags() const { return m_sceneSettingFlags; }

protected:
    /// Leaves the stack and the manager at once: from the top as by a pop.
    void onDestroy() override;

private:
    friend class GameStateManager;

    bool m_active = false;
    int m_carriedLayer = NoCarriedLayer;
    float m_cinemascopeBorderWidth = 0.0f;
    unsigned int m_sceneSettingFlags = 0;
};

class GameStateManager : public Object,
                         public ObjectManager<ObjectName, GameState, GameState*, TaskDesc, GameState*>,
                         public Singleton<GameStateManager>
{
public:
    using Base = ObjectManager<ObjectName, GameState, GameState*, TaskDesc, GameState*>;
    static constexpr unsigned int MaxStackDepth = 16;
    using Stack = FixedArray32<GameState*, MaxStackDepth>;

    static const ObjectName EventFadeInFinished;
    static const ObjectName EventFadeOutFinished;

    GameStateManager();
    ~GameStateManager() override;

    using Base::create;
    using Base::destroy;

    /// Bottom first; for reading only.
    Stack* getGameStateStack() { return &m_stack; }
    /// The top state once it is active, else null.
    GameState* getActiveGameState() const;
    /// Null on an empty stack.
    GameState* getTopGameState() const;
    /// The empty name on an empty stack.
    ObjectName getTopGameStateName() const;
    /// Whether a state on the stack carries the drawing layer.
    bool isDrawingLayerCarried(int layer) const;

    /// The push and pop operations answer whether the stack changed. With `notifyBelow` false the state below the
    /// top (the one covered by a push, or the one a pop uncovers) changes its activity without hearing about it.
    /// An unknown name, a full stack and a state already lower on the stack are refused with a logged reason.
    bool pushGameStateName(const ObjectName& name, bool notifyBelow);
    /// Pushes while the plate is black and fades it in over `fadeSeconds`, so that the new state appears from black.
    /// A state that sets the plate's alpha when it becomes active thereby cancels the fade. A refused push leaves
    /// the plate as it was.
    bool pushGameStateName(const ObjectName& name, float fadeSeconds, bool notifyBelow);
    bool pushGameState(GameState* state, bool notifyBelow = true);
    bool popGameState(bool notifyBelow = true);
    /// Takes the state of that name off the stack wherever it lies: from the top as by a pop, from below without a
    /// change of activity, as a covered state is inactive already. For a state that ends while another one lies over
    /// it. False when the state is not on the stack.
    bool removeGameStateName(const ObjectName& name, bool notifyBelow = true);

    void setBackgroundPlateVisible(bool visible) { m_plateVisible = visible; }
    bool isBackgroundPlateVisible() const { return m_plateVisible; }
    /// Cancels a running fade without its event; clamped to 0..1, and a value above 0 makes the plate visible.
    void setBackgroundPlateAlpha(float alpha);
    float getBackgroundPlateAlpha() const { return m_plateAlpha; }
    /// Shows the plate and moves its alpha from 1 to 0. A valid `stateToPush` is pushed then, while the plate is
    /// black, so that a state which sets the plate's alpha when it becomes active cancels the fade.
    void fadeIn(float seconds, const ObjectName& stateToPush = ObjectName::EMPTY);
    /// Shows the plate and moves its alpha from 0 to 1; a valid `stateToPush` is pushed when the plate is black,
    /// just before `EventFadeOutFinished`.
    void fadeOut(float seconds, const ObjectName& stateToPush = ObjectName::EMPTY);
    bool isFading() const { return m_fade.running; }

protected:
    void onCreated(GameState* state) override;
    void onRemoved(GameState* state) override;

private:
    class UpdateTask;
    friend class GameState;

    struct Fade
    {
        bool running = false;
        float from = 0.0f;
        float to = 0.0f;
        float seconds = 0.0f;
        float elapsed = 0.0f;
        ObjectName stateToPush;
        ObjectName finishedEvent;
    };

    bool contains(const GameState* state) const;
    void startFade(float from, float to, float seconds, const ObjectName& stateToPush, const ObjectName& finishedEvent);
    void advanceFade(float seconds);
    void updateActiveState(float seconds);
    /// Takes a destroyed state out as `remove` does.
    void withdraw(GameState* state);
    /// Takes a dying state off the stack and out of the map without telling anyone.
    void forget(GameState* state);

    Stack m_stack;
    bool m_plateVisible = false;
    float m_plateAlpha = 0.0f;
    Fade m_fade;
    std::unique_ptr<UpdateTask> m_updateTask;
};

} // namespace Koro
