#pragma once
/// The levels of the game by name, and the main level: the one being played. The application creates the
/// manager once, after the component provider, and destroys it, with every level, at the end.
///
/// `setMainLevel` changes the main level completely before it returns:
/// 1. the presenter's `setLevel` and `onLoadingStarted`, then `EventMainLevelAboutToChange`;
/// 2. the old level keeps its state and destroys the objects it owns;
/// 3. the new level is built from its files and the state it kept, while there is no main level;
/// 4. it becomes the main level; `EventMainLevelChanged`; the presenter's `onLoadingFinished`.
/// Naming the current level loads it anew. A level whose files cannot be read is refused, with an error, before
/// step 1, and the main level stays. The change may be asked for from inside a handler of an object of the old
/// level; one asked for while a change runs follows right after it, before the outer call returns.

#include "KoroObjectManager.h"
#include "KoroSingleton.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/scene/Level.h"

namespace Koro
{

class GameObject;

class LevelManager : public Singleton<LevelManager>,
                     public Object,
                     public ObjectManager<ObjectName, Level, Level*, ObjectDesc, Level*>
{
public:
    using Manager = ObjectManager<ObjectName, Level, Level*, ObjectDesc, Level*>;
    using Manager::destroy;

    /// Shows that a level loads. The manager calls `setLevel`, then `onLoadingStarted` before the change and
    /// `onLoadingFinished` after it; the presenter may run frames meanwhile.
    class LevelLoadingProgressPresenter
    {
    public:
        virtual void onLoadingStarted() = 0;
        virtual void onLoadingFinished() = 0;
        virtual void onLoadingProgress(float fraction) = 0;
        virtual void setLevel(const ObjectName& levelName) = 0;
        virtual ~LevelLoadingProgressPresenter();
    };

    /// Fired on the manager; the arguments are `LevelChangedEventArgs`.
    static const ObjectName EventMainLevelAboutToChange;
    static const ObjectName EventMainLevelChanged;
    /// The type name levels are created under.
    static const ObjectName LevelTypeName;

    LevelManager();
    ~LevelManager() override;

    Level* getMainLevel() const { return m_mainLevel; }
    /// The invalid name while there is no main level.
    ObjectName getMainLevelName() const;
    /// True when the change has run, or has been queued behind a running one; false, with a logged error, for a
    /// level that is not the manager's or whose files cannot be read.
    bool setMainLevel(Level* level);
    /// `setMainLevel` with the level of that name; false, with a logged error, for an unknown name.
    bool setMainLevelName(const ObjectName& levelName);
    bool isChangingMainLevel() const { return m_changing; }

    /// Not owned; null for none.
    void setLevelLoadingProgressPresenter(LevelLoadingProgressPresenter* presenter) { m_presenter = presenter; }
    LevelLoadingProgressPresenter* getLevelLoadingProgressPresenter() const { return m_presenter; }
    /// Not owned; null reads level files as XML through the default loader.
    void setLevelEnvironment(LevelEnvironment* environment) { m_environment = environment; }
    LevelEnvironment* getLevelEnvironment() const { return m_environment; }

    /// The object of that name in the given level, or, for null, in the main level first and then in the others.
    GameObject* getGameObjectByName(const ObjectName& name, Level* level = nullptr) const;
    /// The main level's active camera, or null.
    GameObject* getActiveCamera() const;
    /// Updates the main level's objects on that clock.
    void update(const ObjectName& clock, float seconds);

    /// For a level that is being destroyed.
    void _levelGoing(Level& level);

protected:
    void onCreated(Level* level) override;
    void onRemoved(Level* level) override;

private:
    bool isManaged(const Level* level) const;
    bool changeMainLevel(Level* level);

    Level* m_mainLevel = nullptr;
    LevelLoadingProgressPresenter* m_presenter = nullptr;
    LevelEnvironment* m_environment = nullptr;
    bool m_changing = false;
    ObjectName m_queuedLevel;
};

/// The arguments of the level-change events: the level left and the level entered; either may be null.
class LevelChangedEventArgs : public EventArgs
{
public:
    LevelChangedEventArgs(Object* sender, Level* oldLevel, Level* newLevel)
        : EventArgs(sender), m_oldLevel(oldLevel), m_newLevel(newLevel)
    {
    }
    ~LevelChangedEventArgs() override;

    Level* getOldLevel() const { return m_oldLevel; }
    Level* getNewLevel() const { return m_newLevel; }

    /// Throws `std::bad_cast` for arguments of another class.
    static const LevelChangedEventArgs& toSelfType(const EventArgs& args);

private:
    Level* m_oldLevel;
    Level* m_newLevel;
};

} // namespace Koro
