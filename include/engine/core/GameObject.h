#pragma once
/// A game object: a named object of a level, built from components and placed in a tree of game objects.
///
/// Components are held by `refs::Ptr`, one per type id; adding one calls its `initialize`, removing it calls its
/// `deinitialize`, and the object lets go of every component, last added first, when it dies. Children are not
/// owned: whoever created them (normally the level) deletes them, and a parent and child that die forget each
/// other, so neither is left holding a dangling pointer. A game object is active from its construction on.

#include "KoroListIterator.h"
#include "KoroPtr.h"
#include "engine/core/Component.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Koro
{

class ComponentDesc;

class GameObject : public Object
{
public:
    /// Fired on the parent once a child has been added; the arguments are `GameObjectEventArgs` with the child.
    static const ObjectName EventChildAdded;
    /// Fired when the object becomes active or inactive; the arguments are `GameObjectEventArgs` with the object.
    static const ObjectName EventActivated;
    static const ObjectName EventDeactivated;

    using ComponentList = std::vector<refs::Ptr<Component>>;
    using ChildList = std::list<GameObject*>;

    explicit GameObject(const ObjectName& name = ObjectName());
    ~GameObject() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

    // Components.
    /// Takes the component and calls its `initialize`. A component of the same type id is removed first; one owned
    /// by another game object leaves that object first. Null is refused.
    void addComponent(refs::Ptr<Component> component);
    /// Calls the component's `deinitialize` and lets go of it; false when there is none of that id.
    bool removeComponent(unsigned int typeID);
    bool hasComponent(unsigned int typeID) const;
    /// The component of that type id, looked for on the children too (depth first) when asked; null when missing.
    refs::Ptr<Component> getComponentByID(unsigned int typeID, bool searchChildren) const;
    /// The component of class T, found by T's type id; null when missing or of another class.
    template <class T> refs::Ptr<T> getComponent(bool searchChildren) const;
    /// In the order added.
    const ComponentList& getComponents() const { return m_components; }
    /// Builds a component through the component provider with this object as its owner, and adds it. Null, with a
    /// logged error, when there is no provider or no factory for the description's type.
    refs::Ptr<Component> createComponent(const ComponentDesc& desc);

    // The tree.
    /// Makes `child` the last child of this object, taking it from its former parent, and fires `EventChildAdded`.
    /// False, with a logged error, for null, for this object and for one of its ancestors.
    bool addChild(GameObject* child);
    /// False when `child` is not a child of this object.
    bool removeChild(GameObject* child);
    GameObject* getParent() const { return m_parent; }
    unsigned int getChildCount() const { return static_cast<unsigned int>(m_children.size()); }
    /// Valid until the children change.
    ListIterator<ChildList> getChildIterator() { return ListIterator<ChildList>(m_children); }

    bool isActive() const { return m_active; }
    /// Fires `EventActivated` or `EventDeactivated` when the state changes.
    void setActive(bool active);

private:
    ComponentList::iterator findComponent(unsigned int typeID);
    ComponentList::const_iterator findComponent(unsigned int typeID) const;

    ComponentList m_components;
    ChildList m_children;
    GameObject* m_parent = nullptr;
    bool m_active = true;
};

/// The arguments of the game object events: the sender and the game object the event is about.
class GameObjectEventArgs : public EventArgs
{
public:
    GameObjectEventArgs(Object* sender, GameObject* gameObject) : EventArgs(sender), m_gameObject(gameObject) {}
    ~GameObjectEventArgs() override;

    GameObject* getGameObject() const { return m_gameObject; }

    /// The arguments as what they are; throws `std::bad_cast` for arguments of another class.
    static const GameObjectEventArgs& toSelfType(const EventArgs& args);

private:
    GameObject* m_gameObject;
};

template <class T> refs::Ptr<T> GameObject::getComponent(bool searchChildren) const
{
    return refs::dynamicPtrCast<T>(getComponentByID(T::getComponentTypeID(), searchChildren));
}

} // namespace Koro
