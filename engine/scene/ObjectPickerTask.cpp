#include "engine/scene/ObjectPickerTask.h"

#include "engine/core/GameObject.h"
#include "engine/gui/Cursor.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"

namespace Koro
{

const ObjectName ObjectPickerTask::TaskName("ObjectPickerTask");
const ObjectName ObjectPickerTask::EventGameObjectEntered("EventGameObjectEntered");
const ObjectName ObjectPickerTask::EventGameObjectLeft("EventGameObjectLeft");

ObjectPickerTask::ObjectPickerTask() : Task(TaskName)
{
    addEvent(EventGameObjectEntered);
    addEvent(EventGameObjectLeft);
}

ObjectPickerTask::~ObjectPickerTask() = default;

GameObject* ObjectPickerTask::getCurrentObject() const
{
    const LevelManager* levels = LevelManager::getInstancePtr();
    const Level* level = levels ? levels->getMainLevel() : nullptr;
    if (!level || level != m_currentLevel || !m_currentName.isValid())
        return nullptr;
    return level->getByName(m_currentName, false);
}

GameObject* ObjectPickerTask::findObjectAt(const Ogre::Vector2& relative) const
{
    const LevelManager* levels = LevelManager::getInstancePtr();
    const Level* level = levels ? levels->getMainLevel() : nullptr;
    // The ground point is ZERO both off the screen and under the camera's centre: only the first picks nothing.
    const bool onScreen = relative.x >= 0.0f && relative.x <= 1.0f && relative.y >= 0.0f && relative.y <= 1.0f;
    if (!level || !onScreen || !level->getActiveCamera())
        return nullptr;
    // Only what the player can use is under the pointer, so the level's index of interaction components gives the
    // candidates, and an idle update of a crowded level walks none of the rest. Of candidates at one distance the
    // last in the level's order of names wins, as in a walk of the whole level.
    const GameObjectManager::ComponentRefs candidates =
        level->getComponents(InteractionComponent::getComponentTypeID());
    if (candidates.empty())
        return nullptr;
    const Ogre::Vector3 point = level->pickWorldPosition(relative);
    const auto before = level->getObjectMap().key_comp();
    GameObject* nearest = nullptr;
    float nearestDistance = PickRadius * PickRadius;
    for (const refs::WeakPtr<Component>& candidate : candidates)
    {
        GameObject* object = candidate.isValid() ? candidate->getGameObject() : nullptr;
        // The player and the props let the pointer through.
        if (!object || !object->isActive() || (object->getQueryFlags() & m_queryMask) == 0 ||
            object->getInteractionComponent().isNull())
            continue;
        const Ogre::Vector3& position = object->getPosition();
        const float dx = position.x - point.x;
        const float dz = position.z - point.z;
        const float distance = dx * dx + dz * dz;
        if (distance < nearestDistance ||
            (distance == nearestDistance && (!nearest || before(nearest->getName(), object->getName()))))
        {
            nearest = object;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void ObjectPickerTask::pickAt(const Ogre::Vector2& relative)
{
    GameObject* found = findObjectAt(relative);
    if (found != getCurrentObject())
        setCurrent(found);
}

void ObjectPickerTask::setCurrent(GameObject* object)
{
    GameObject* previous = getCurrentObject();
    const LevelManager* levels = LevelManager::getInstancePtr();
    m_currentName = object ? object->getName() : ObjectName();
    m_currentLevel = object && levels ? levels->getMainLevel() : nullptr;
    // The handlers may free either object, so each is named before the other's event runs.
    const ObjectName entered = m_currentName;
    if (previous)
        fire(EventGameObjectLeft, ObjectEventArgs(previous, previous));
    if (object && getCurrentObject() == object && m_currentName == entered)
        fire(EventGameObjectEntered, ObjectEventArgs(object, object));
}

void ObjectPickerTask::onUpdate(float)
{
    const Cursor* cursor = Cursor::getInstancePtr();
    if (m_useCursorPosition && cursor)
        pickAt(cursor->getPosition().getRelative());
}

} // namespace Koro
