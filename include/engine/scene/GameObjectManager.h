#pragma once
/// A registry of game objects by name, the base of a level. It creates objects through the factory of their
/// type name ("GameObject"), owns those it created (`isOwnedByManager`, which a creator may turn off) and is the
/// container of every object it holds: it indexes their components by type id as they come and go, so that
/// `getComponents` costs no search, and fires `EventGameObjectRemoved` when an object leaves.
///
/// An object is in at most one registry: adding it takes it from the one before. A name is taken by one object;
/// adding another under it is refused. Destroying goes through `Object::destroy`, so an object may be freed by a
/// handler of its own; an object freed elsewhere leaves the registry by itself. Objects not owned by the
/// registry are never destroyed by it: when the registry goes they are only let go. Main thread only.

#include "KoroObjectManager.h"
#include "KoroPtr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace Koro
{

class GameObjectManager : public Object,
                          public ObjectManager<ObjectName, GameObject, GameObject*, GameObjectDesc, GameObject*>,
                          public GameObjectContainer
{
public:
    using Manager = ObjectManager<ObjectName, GameObject, GameObject*, GameObjectDesc, GameObject*>;
    using Manager::destroy;
    using ComponentRefs = std::vector<refs::WeakPtr<Component>>;

    /// Fired on the registry after an object has left it; the arguments are `GameObjectEventArgs` with the object.
    static const ObjectName EventGameObjectRemoved;
    /// The type name that objects are created under unless a description names another.
    static const ObjectName GameObjectTypeName;

    explicit GameObjectManager(const ObjectName& name);
    ~GameObjectManager() override;

    /// Refuses, with a logged error, a name that another object holds.
    void add(const ObjectName& name, GameObject* object) override;
    void remove(const ObjectName& name) override;
    /// Destroys the owned objects, or all when forced; the others stay.
    void destroyAll(bool force) override;

    /// A new object of the type, owned by whoever adds it; not registered. Null, with a logged error, for a type
    /// without a factory.
    GameObject* createObject(const ObjectName& name, const ObjectName& typeName);
    /// Destroys the object wherever it is registered and clears the pointer; null is ignored.
    void destroyObject(GameObject*& object);

    /// The live components of that type id of the registry's objects, in the order they came.
    ComponentRefs getComponents(unsigned int typeID) const;
    /// The objects that have a component of that type name, in the order their components came.
    std::list<GameObject*> getGameObjectsHaving(const ObjectName& componentTypeName) const;

    void _componentAdded(GameObject& object, const refs::Ptr<Component>& component) override;
    void _componentRemoved(GameObject& object, Component& component) override;
    void _gameObjectGoing(GameObject& object) override;

protected:
    /// Told after an object or a component has come into the registry, and before one leaves it.
    virtual void onObjectEntered(GameObject& object);
    virtual void onObjectLeaving(GameObject& object);
    virtual void onComponentEntered(GameObject& object, Component& component);
    virtual void onComponentLeaving(GameObject& object, Component& component);

    void onCreated(GameObject* object) override;
    void onAdded(GameObject* object) override;
    void onRemoved(GameObject* object) override;
    void onDestroy() override;
    /// Destroys the owned objects and lets go of the others; the registry is empty afterwards.
    void clearObjects();

private:
    void enter(GameObject& object);
    /// Unindexes the object, lets go of it and fires `EventGameObjectRemoved`; the map entry is gone already.
    void leave(GameObject& object);
    void index(const refs::Ptr<Component>& component);
    void unindex(Component& component);

    /// The components of one type id in the order they came, with a hole where one has left; the holes are
    /// closed once they are half the list, so that neither coming nor going walks the list.
    struct TypeIndex
    {
        ComponentRefs components;
        std::unordered_map<const Component*, std::size_t> positions;
        std::size_t holes = 0;
    };
    static void closeHoles(TypeIndex& type);

    std::map<unsigned int, TypeIndex> m_components;
    /// Objects whose entry the destruction has taken out of the map already, until they leave: their leaving
    /// need not search the map for an entry under another name.
    std::vector<const GameObject*> m_takenOut;
};

} // namespace Koro
