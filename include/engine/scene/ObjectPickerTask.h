#pragma once
/// The task "ObjectPickerTask": finds the game object of the main level under a point of the screen and tells when
/// that object changes. The application makes it with the level manager and the task manager owns it; game code
/// finds it by name.
///
/// Nothing is drawn in 3-D, so a screen point stands for the point of the ground plane the main level's active camera
/// shows there (`Level::pickWorldPosition`), and the object there is the nearest active one with an interaction
/// component whose position lies within `PickRadius` of it on the ground and whose query flags share a bit with the
/// picker's query mask; of several as near, the last in the level's order of names. While the
/// picker follows the cursor (`setUseCursorPosition`) it picks at the cursor on every update; otherwise it picks
/// only when asked with `pickAt`.
///
/// When the object under the point changes, the picker fires `EventGameObjectLeft` for the old one, if it still
/// exists, and then `EventGameObjectEntered` for the new one, each with `ObjectEventArgs` whose two objects are the
/// object concerned; static connections hear both. An object that goes while it is current is forgotten without
/// an event: its level's `EventGameObjectRemoved` tells of it. Main thread only.

#include "engine/core/ObjectName.h"
#include "engine/runtime/Task.h"

#include <OgreVector.h>

namespace Koro
{

class GameObject;
class Level;

class ObjectPickerTask : public Task
{
public:
    /// The name the task is known by in the task manager.
    static const ObjectName TaskName;
    static const ObjectName EventGameObjectEntered;
    static const ObjectName EventGameObjectLeft;
    /// How far from the picked ground point an object is still under it, in world units.
    static constexpr float PickRadius = 48.0f;
    /// The mask of a new picker: every object is a candidate.
    static constexpr unsigned int AllQueryFlags = ~0u;

    ObjectPickerTask();
    ~ObjectPickerTask() override;

    unsigned int getQueryMask() const { return m_queryMask; }
    void setQueryMask(unsigned int mask) { m_queryMask = mask; }
    bool getUseCursorPosition() const { return m_useCursorPosition; }
    void setUseCursorPosition(bool use) { m_useCursorPosition = use; }

    /// The object under the last picked point, looked up again in the main level; null when there is none or it
    /// has gone.
    GameObject* getCurrentObject() const;
    /// Picks at a fraction of the screen (0 to 1 on each axis) and fires the events of a change.
    void pickAt(const Ogre::Vector2& relative);
    /// The object `pickAt` would report at the point, without any event.
    GameObject* findObjectAt(const Ogre::Vector2& relative) const;

protected:
    void onUpdate(float seconds) override;

private:
    void setCurrent(GameObject* object);

    unsigned int m_queryMask = AllQueryFlags;
    bool m_useCursorPosition = false;
    /// Held by name and level, so that an object that goes leaves nothing dangling here.
    ObjectName m_currentName;
    const Level* m_currentLevel = nullptr;
};

} // namespace Koro
