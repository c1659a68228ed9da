#include "engine/scene/GameObjectManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Koro
{

namespace
{

using GameObjectFactoryBase = ObjectFactory<ObjectName, GameObject, GameObjectDesc>;

/// Makes plain game objects; frees them with `Object::destroy`, so that a handler of the object may be running.
class GameObjectFactory : public GameObjectFactoryBase
{
public:
    GameObjectFactory() : GameObjectFactoryBase(GameObjectManager::GameObjectTypeName) {}

    void create(const GameObjectDesc& desc, GameObject*& object) override { object = new GameObject(desc); }
    void destroy(GameObject* object) override { Object::destroy(object); }
};

} // namespace

const ObjectName GameObjectManager::EventGameObjectRemoved("EventGameObjectRemoved");
const ObjectName GameObjectManager::GameObjectTypeName("GameObject");

GameObjectManager::GameObjectManager(const ObjectName& name) : Object(name)
{
    addEvent(EventGameObjectRemoved);
    if (!Manager::getFactory(GameObjectTypeName, false))
        Manager::registerObjectFactory(new GameObjectFactory);
}

GameObjectManager::~GameObjectManager()
{
    clearObjects();
}

void GameObjectManager::onDestroy()
{
    clearObjects();
}

void GameObjectManager::clearObjects()
{
    destroyAll(false);
    // What is left is someone else's: it only stops being ours.
    std::vector<GameObject*> rest;
    for (const auto& [name, object] : getObjectMap())
        rest.push_back(object);
    getObjectMap().clear();
    for (GameObject* object : rest)
        leave(*object);
}

void GameObjectManager::add(const ObjectName& name, GameObject* object)
{
    if (!object || name.empty())
    {
        Manager::add(name, object);
        return;
    }
    GameObject* holder = getByName(name, false);
    if (holder == object)
        return;
    if (holder)
    {
        KORO_LOG_ERROR("Cannot add '" + object->getName().toString() + "' to '" + getName().toString() +
                       "': the name '" + name.toString() + "' is taken by another object.");
        return;
    }
    if (GameObjectContainer* former = object->_getContainer())
        former->_gameObjectGoing(*object);
    Manager::add(name, object);
}

void GameObjectManager::remove(const ObjectName& name)
{
    auto it = getObjectMap().find(name);
    if (it == getObjectMap().end())
        return;
    GameObject* object = it->second;
    getObjectMap().erase(it);
    leave(*object);
}

void GameObjectManager::destroyAll(bool force)
{
    std::vector<std::pair<ObjectName, GameObject*>> entries(getObjectMap().begin(), getObjectMap().end());
    for (const auto& [name, object] : entries)
    {
        // A destruction before this one may have taken the object with it.
        if (getByName(name, false) != object || (!force && !object->isOwnedByManager()))
            continue;
        destroy(name, true);
    }
}

GameObject* GameObjectManager::createObject(const ObjectName& name, const ObjectName& typeName)
{
    Factory* factory = Manager::getFactory(typeName, false);
    if (!factory)
    {
        KORO_LOG_ERROR("Cannot create '" + name.toString() + "': there is no factory for the type '" +
                       typeName.toString() + "'.");
        return nullptr;
    }
    GameObjectDesc desc(name);
    desc.setTypeName(typeName);
    GameObject* object = nullptr;
    factory->create(desc, object);
    if (object)
        object->setOwnedByManager(true);
    return object;
}

void GameObjectManager::destroyObject(GameObject*& object)
{
    // Destruction takes the object out of whatever registry holds it.
    Object::destroy(object);
    object = nullptr;
}

GameObjectManager::ComponentRefs GameObjectManager::getComponents(unsigned int typeID) const
{
    ComponentRefs live;
    auto it = m_components.find(typeID);
    if (it == m_components.end())
        return live;
    live.reserve(it->second.components.size() - it->second.holes);
    for (const refs::WeakPtr<Component>& component : it->second.components)
        if (component.isValid())
            live.push_back(component);
    return live;
}

std::list<GameObject*> GameObjectManager::getGameObjectsHaving(const ObjectName& componentTypeName) const
{
    std::list<GameObject*> objects;
    for (const auto& [typeID, type] : m_components)
    {
        for (const refs::WeakPtr<Component>& component : type.components)
            if (Component* live = component.get(); live && live->getTypeName() == componentTypeName)
                objects.push_back(live->getGameObject());
    }
    return objects;
}

void GameObjectManager::onCreated(GameObject* object)
{
    object->setOwnedByManager(true);
    enter(*object);
}

void GameObjectManager::onAdded(GameObject* object)
{
    enter(*object);
}

void GameObjectManager::onRemoved(GameObject* object)
{
    if (object && object->_getContainer() == this)
        m_takenOut.push_back(object);
}

void GameObjectManager::onObjectEntered(GameObject&) {}

void GameObjectManager::onObjectLeaving(GameObject&) {}

void GameObjectManager::onComponentEntered(GameObject&, Component&) {}

void GameObjectManager::onComponentLeaving(GameObject&, Component&) {}

void GameObjectManager::enter(GameObject& object)
{
    object._setContainer(this);
    for (const refs::Ptr<Component>& component : object.getComponents())
        index(component);
    onObjectEntered(object);
}

void GameObjectManager::leave(GameObject& object)
{
    std::erase(m_takenOut, &object);
    if (object._getContainer() != this)
        return;
    onObjectLeaving(object);
    for (const refs::Ptr<Component>& component : object.getComponents())
        unindex(*component);
    object._setContainer(nullptr);
    fire(EventGameObjectRemoved, GameObjectEventArgs(this, &object));
}

void GameObjectManager::index(const refs::Ptr<Component>& component)
{
    TypeIndex& type = m_components[component->getTypeID()];
    const auto [known, added] = type.positions.try_emplace(component.get(), type.components.size());
    if (!added)
    {
        // A component that died unannounced may have left its address to this one.
        if (type.components[known->second].get() == component.get())
            return;
        known->second = type.components.size();
    }
    type.components.push_back(refs::WeakPtr<Component>(component));
}

void GameObjectManager::unindex(Component& component)
{
    auto it = m_components.find(component.getTypeID());
    if (it == m_components.end())
        return;
    TypeIndex& type = it->second;
    const auto known = type.positions.find(&component);
    if (known == type.positions.end())
        return;
    type.components[known->second] = refs::WeakPtr<Component>();
    type.positions.erase(known);
    if (++type.holes * 2 > type.components.size())
        closeHoles(type);
}

void GameObjectManager::closeHoles(TypeIndex& type)
{
    std::erase_if(type.components, [](const refs::WeakPtr<Component>& c) { return c.isNull(); });
    type.positions.clear();
    for (std::size_t i = 0; i < type.components.size(); ++i)
        type.positions.emplace(type.components[i].get(), i);
    type.holes = 0;
}

void GameObjectManager::_componentAdded(GameObject& object, const refs::Ptr<Component>& component)
{
    index(component);
    onComponentEntered(object, *component);
}

void GameObjectManager::_componentRemoved(GameObject& object, Component& component)
{
    onComponentLeaving(object, component);
    unindex(component);
}

void GameObjectManager::_gameObjectGoing(GameObject& object)
{
    auto& objects = getObjectMap();
    auto it = objects.find(object.getName());
    if (it != objects.end() && it->second != &object)
        it = objects.end();
    // An entry under another name is searched for, unless the destruction has taken the entry out already.
    if (it == objects.end() && std::find(m_takenOut.begin(), m_takenOut.end(), &object) == m_takenOut.end())
        it = std::find_if(objects.begin(), objects.end(), [&](const auto& entry) { return entry.second == &object; });
    if (it != objects.end())
        objects.erase(it);
    leave(object);
}

} // namespace Koro
