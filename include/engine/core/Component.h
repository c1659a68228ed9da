#pragma once
/// Components: the parts a game object is built from, and the provider that makes them by type.
///
/// A component is created by its type's factory, normally through `ComponentProvider::createComponent` or
/// `GameObject::createComponent`, which name the owner before the constructor runs, so `getGameObject` is valid
/// from the constructor on. The owner holds the component by `refs::Ptr`; `initialize` runs when the component is
/// added to its owner and `deinitialize` when it is removed. A removed component that someone else still holds
/// has no owner any more; one that only its owner held dies knowing it, so its destructor may reach the owner.
/// While the owner is in a level the component hears when the owner enters and leaves it, when the level has been
/// built, and the level's updates. Memory comes from the component allocator, a free list per size class shared by
/// every component class in the process. Components, like the provider, belong to the main thread.

#include "KoroPtr.h"
#include "KoroSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"

#include <cstddef>
#include <map>
#include <memory>

namespace Koro
{

class ComponentDesc;
class ComponentFactoryBase;
class GameObject;
class Level;

class Component : public Object
{
public:
    /// The description class a component type reads; component types with their own redeclare it.
    using DescType = ComponentDesc;

    /// The id of no component type; 0 is a real one.
    static constexpr unsigned int InvalidTypeID = ~0u;

    /// Names the owner, and the type of the factory, of every component built while it lives. Scopes nest, so a
    /// component may build another inside its constructor.
    class Construction
    {
    public:
        Construction(GameObject* owner, const ComponentFactoryBase* factory);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

    private:
        friend class Component;
        GameObject* m_owner;
        const ComponentFactoryBase* m_factory;
        Construction* m_outer;
    };

    explicit Component(const ComponentDesc& desc);
    ~Component() override;

    /// The owner; null only for a component built outside a `Construction` and not yet added, or removed.
    GameObject* getGameObject() const { return m_gameObject; }

    /// The factory's id, or `InvalidTypeID` for a component built without one; types may answer their own.
    virtual unsigned int getTypeID() const;
    /// The factory's type name, else the description's.
    const ObjectName& getTypeName() const override;

    /// Called by the owner once the component has been added to it.
    virtual void initialize();
    /// Called by the owner before it lets go of the component.
    virtual void deinitialize();
    /// Whether the owner has called `initialize` and not yet `deinitialize`.
    virtual bool isInitialized() const;
    /// Called for every component of a level once the level has been built.
    virtual void onLevelLoadFinished(Level* level);
    /// Called by the owner's updates with the seconds of its clock.
    virtual void onUpdate(float seconds);
    /// Called on every component of the owner when a component has been added, this one included.
    virtual void onComponentAddedToOwner(Component* component);
    /// Called on every component of the owner before a component goes, this one included.
    virtual void onComponentRemovedFromOwner(Component* component);
    virtual void onOwnerAddedToLevel(Level* level);
    virtual void onOwnerRemovedFromLevel(Level* level);

    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    /// Only the owner calls these, as it takes or lets go of the component.
    void _setGameObject(GameObject* owner) { m_gameObject = owner; }
    void _setInitialized(bool initialized) { m_initialized = initialized; }

    /// Whether `onUpdate` may do anything. A factory knows when the class keeps the empty one of this class and says
    /// so before the component reaches an owner, whose updates then pass it by; made otherwise, it is updated.
    bool hasUpdates() const { return m_hasUpdates; }
    void _setHasUpdates(bool updates) { m_hasUpdates = updates; }

private:
    GameObject* m_gameObject;
    unsigned int m_typeID;
    ObjectName m_typeName;
    bool m_initialized = false;
    bool m_hasUpdates = true;
};

/// Makes components and their descriptions by type name or id, through the factories registered with it. It owns
/// its factories; the application creates it before anything registers and destroys it after the last component
/// has been built.
class ComponentProvider : public Singleton<ComponentProvider>
{
public:
    ComponentProvider();
    ~ComponentProvider();

    /// Keeps and owns the factory, deleting one registered before under the same type name. Null is ignored.
    void registerFactory(ComponentFactoryBase* factory);
    /// Null when no factory has that type name or id.
    ComponentFactoryBase* getFactory(const ObjectName& typeName) const;
    ComponentFactoryBase* getFactoryByID(unsigned int typeID) const;

    /// A new component of the description's type, owned by `owner` from its constructor on; not yet added to it.
    /// Null, with a logged error, when no factory has that type name.
    refs::Ptr<Component> createComponent(const ComponentDesc& desc, GameObject* owner);
    /// A new default description of the type, with the type name set; null, with a logged error, for an unknown type.
    refs::Ptr<ComponentDesc> createDesc(const ObjectName& typeName);

private:
    std::map<ObjectName, std::unique_ptr<ComponentFactoryBase>> m_factories;
    std::map<unsigned int, ComponentFactoryBase*> m_factoriesByID;
};

} // namespace Koro
