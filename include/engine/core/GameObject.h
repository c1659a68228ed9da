#pragma once
/// A game object: a named object of a level, built from components and placed in a tree of game objects.
///
/// Components are held by `refs::Ptr`, one per type id; adding one calls its `initialize` and then tells every
/// component of the object, the new one included, with `onComponentAddedToOwner`; removing one tells them with
/// `onComponentRemovedFromOwner` and then calls its `deinitialize`. A component whose last holder is its owner dies
/// while its owner is still whole, so its destructor may still reach `getGameObject`. Children are not owned:
/// whoever created them (normally the level) deletes them, and a parent and child that die forget each other. A
/// game object is active from its construction on.
///
/// Built from a `GameObjectDesc`, an object takes its name, its save-game behaviour and its own properties at once
/// and builds the described components in `load`, after any that its creator added by hand. Properties reached by
/// name on the object are its own ("Position", "Rotation") and, after them, those of its components.
///
/// The level that holds the object is its `GameObjectContainer` and hears of its components and of its end.
/// Freeing an object with `Object::destroy` releases at once its place in its level, its tree and its components
/// (deinitialized, kept in memory until the object's memory goes), so a handler of one of them may free it.

#include "KoroListIterator.h"
#include "KoroProperty.h"
#include "KoroPtr.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/Coordinates.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"

#include <OgreVector.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class TiXmlElement;

namespace Koro
{

class GameObject;
class InteractionComponent;

/// What a level keeps of an object when it is left.
namespace SaveGameBehaviour
{
/// Nothing: the object is built anew from the level's files.
constexpr unsigned int None = 0;
/// Its state: the level keeps a description of the object and its components and restores it on return.
constexpr unsigned int KeepState = 2;
} // namespace SaveGameBehaviour

/// The stored form of a game object: name, type name ("GameObject"), save-game behaviour, its own properties, the
/// descriptions of its components and those of its children. A description taken from a living object has no
/// children; it names the object's parent instead.
///
/// XML: `<GameObject name="..." type="..." saveGameBehaviour="2" parent="...">` holding a "Properties" element,
/// one `<Component name="..." type="...">` per component and one nested "GameObject" per child. Binary: the base's
/// body, the behaviour, the parent, the components (each its type name, its object name and its own body) and the
/// children. A component description is made by the component provider for its type, so that a type with fields
/// of its own reads them; without a factory it is a plain `ComponentDesc`.
class GameObjectDesc : public ObjectDesc
{
public:
    using ComponentDescList = std::vector<refs::Ptr<ComponentDesc>>;
    using ChildList = std::vector<refs::Ptr<GameObjectDesc>>;

    /// Deeper trees are refused when read, so that a damaged file cannot exhaust the stack.
    static constexpr unsigned int MaxTreeDepth = 64;

    explicit GameObjectDesc(const ObjectName& name = ObjectName());
    ~GameObjectDesc() override;

    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    unsigned int getFileHeaderID() const override;
    /// Replaces the whole description with the element's; throws `Koro::Exception` for a tree deeper than
    /// `MaxTreeDepth`.
    void initFromXml(TiXmlNode* root) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;

    ComponentDescList& getComponentDescs() { return m_components; }
    const ComponentDescList& getComponentDescs() const { return m_components; }
    ChildList& getChildren() { return m_children; }
    const ChildList& getChildren() const { return m_children; }
    /// The description of the component of that type name, or null.
    refs::Ptr<ComponentDesc> findComponentDesc(const ObjectName& typeName) const;

    unsigned int getSaveGameBehaviour() const { return m_saveGameBehaviour; }
    void setSaveGameBehaviour(unsigned int behaviour) { m_saveGameBehaviour = behaviour; }
    const ObjectName& getParentName() const { return m_parentName; }
    void setParentName(const ObjectName& name) { m_parentName = name; }

    /// The description of a component element: made for its type, then read from the element.
    static refs::Ptr<ComponentDesc> readComponentDesc(TiXmlElement* element);
    /// A new description for a component of that type, as the provider makes it, else a plain one.
    static refs::Ptr<ComponentDesc> makeComponentDesc(const ObjectName& typeName);

private:
    void serializeTree(Serializer& serializer, unsigned int version, unsigned int depth);
    void readXmlTree(TiXmlNode* root, unsigned int depth);

    unsigned int m_saveGameBehaviour = SaveGameBehaviour::None;
    ObjectName m_parentName;
    ComponentDescList m_components;
    ChildList m_children;
};

/// Told by a game object about the changes its level keeps track of. The level that holds the object is its
/// container; the object clears the link when it leaves.
class GameObjectContainer
{
public:
    virtual void _componentAdded(GameObject& object, const refs::Ptr<Component>& component) = 0;
    virtual void _componentRemoved(GameObject& object, Component& component) = 0;
    /// The object leaves: it is being destroyed or deleted, or goes to another container. The container lets go
    /// of it.
    virtual void _gameObjectGoing(GameObject& object) = 0;

protected:
    ~GameObjectContainer() = default;
};

class GameObject : public Object
{
public:
    /// Fired on the parent once a child has been added; the arguments are `GameObjectEventArgs` with the child.
    static const ObjectName EventChildAdded;
    /// Fired when the object becomes active or inactive; the arguments are `GameObjectEventArgs` with the object.
    static const ObjectName EventActivated;
    static const ObjectName EventDeactivated;
    /// The clock of a game object unless it is given another.
    static const ObjectName DefaultClock;

    using ComponentList = std::vector<refs::Ptr<Component>>;
    using ChildList = std::list<GameObject*>;

    explicit GameObject(const ObjectName& name = ObjectName());
    /// Takes the description's name, save-game behaviour and own properties; `load` builds its components.
    explicit GameObject(const GameObjectDesc& desc);
    ~GameObject() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

    const ObjectName& getTypeName() const override;

    // Components.
    /// Takes the component and calls its `initialize`. A component of the same type id is removed first; one owned
    /// by another game object leaves that object first. Null is refused.
    void addComponent(refs::Ptr<Component> component);
    /// Builds a default component of that type id through the component provider and adds it; null, with a
    /// logged error, when no factory has that id.
    refs::Ptr<Component> addComponent(unsigned int typeID);
    /// Calls the component's `deinitialize` and lets go of it; false when there is none of that id.
    bool removeComponent(unsigned int typeID);
    bool hasComponent(unsigned int typeID) const;
    /// The component of that type id, looked for on the children too (depth first) when asked; null when missing.
    refs::Ptr<Component> getComponentByID(unsigned int typeID, bool searchChildren) const;
    /// The component of class T, found by T's type id; null when missing or of another class.
    template <class T> refs::Ptr<T> getComponent(bool searchChildren) const;
    /// The component whose type name is that; null when missing.
    refs::Ptr<Component> getComponentByTypeName(const ObjectName& typeName) const;
    /// In the order added.
    const ComponentList& getComponents() const { return m_components; }
    /// Builds a component through the component provider with this object as its owner, and adds it. Null, with a
    /// logged error, when there is no provider or no factory for the description's type.
    refs::Ptr<Component> createComponent(const ComponentDesc& desc);
    /// Builds the components of the description the object was made from, except types it has already.
    void load();

    /// The object's interaction component, if it has one.
    refs::WeakPtr<InteractionComponent> getInteractionComponent() const;
    /// Whether the object has a talk component.
    bool canTalk() const;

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

    // Placement, saving and updates.
    const Ogre::Vector3& getPosition() const { return m_position; }
    void setPosition(const Ogre::Vector3& position) { m_position = position; }
    const Rotate& getRotation() const { return m_rotation; }
    void setRotation(const Rotate& rotation) { m_rotation = rotation; }
    unsigned int getSaveGameBehaviour() const { return m_saveGameBehaviour; }
    /// One of `SaveGameBehaviour`.
    void setSaveGameBehaviour(unsigned int behaviour) { m_saveGameBehaviour = behaviour; }
    /// The bits a picker's query mask must share with the object for the object to be picked.
    unsigned int getQueryFlags() const { return m_queryFlags; }
    void setQueryFlags(unsigned int flags) { m_queryFlags = flags; }
    /// Lower priorities are updated first within a level.
    int getPriority() const { return m_priority; }
    void setPriority(int priority);
    const ObjectName& getClockName() const { return m_clockName; }
    /// The empty name stands for `DefaultClock`.
    void setClockName(const ObjectName& clock);
    /// Grows whenever any object's priority or clock changes, or it gains its first component with updates or loses
    /// its last, so that a level knows when to sort its objects again.
    static std::uint64_t getUpdateOrderSerial() { return s_updateOrderSerial; }
    /// Calls `onUpdate` of every component that has updates while the object is active.
    void update(float seconds);
    /// Whether a component of the object has updates (`Component::hasUpdates`); a level passes the others by.
    bool hasUpdatingComponents() const { return m_updatingComponents > 0; }

    // Properties: the object's own first, then those of its components.
    std::list<Property*> getPropertyList() const override;
    bool hasObjectProperty(const ObjectName& name) const override;
    void set(const ObjectName& name, const std::string& text) override;
    std::string get(const ObjectName& name) const override;
    void setAny(const ObjectName& name, const Ogre::Any& value) override;
    Ogre::Any getAny(const ObjectName& name) const override;
    using Object::animate;
    Ogre::SharedPtr<Ogre::AnimableValue> createAnimableValue(const ObjectName& name) override;
    Interpolator* animate(const ObjectName& name, const Ogre::Any& target, float seconds, unsigned int mode) override;
    Interpolator* animate(const ObjectName& name, const std::string& target, float seconds, unsigned int mode) override;
    bool stopAnimatingProperty(const ObjectName& name) override;

    /// With a `GameObjectDesc`, also its save-game behaviour and its components: a component of a described type
    /// takes the description, a missing one is built from it.
    void initFromObjectDesc(const ObjectDesc& desc) override;
    /// With a `GameObjectDesc`, also the behaviour, the parent's name and a description of each component.
    void saveToObjectDesc(ObjectDesc& desc) const override;
    /// A `GameObjectDesc` with the object's name and type name.
    refs::Ptr<ObjectDesc> createDesc() const override;

    /// For the level that takes or lets go of the object.
    GameObjectContainer* _getContainer() const { return m_container; }
    void _setContainer(GameObjectContainer* container) { m_container = container; }

    static GenericPropertyConstRef<GameObject, Ogre::Vector3> PositionProperty;
    static GenericPropertyConstRef<GameObject, Rotate> RotationProperty;
    /// Kept with the object's state, so that an object a game has hidden stays hidden when its level is built again.
    static GenericProperty<GameObject, bool> ActiveProperty;

protected:
    void onDestroy() override;

private:
    ComponentList::iterator findComponent(unsigned int typeID);
    ComponentList::const_iterator findComponent(unsigned int typeID) const;
    /// Tells the components and the container, deinitializes and takes the component out of the list.
    refs::Ptr<Component> takeComponent(ComponentList::iterator it);
    /// Lets go of a component taken out of the list.
    static void releaseComponent(refs::Ptr<Component>& component);
    /// The object whose properties include `name`: this object, else the first component that has it; or null.
    Object* findPropertyHolder(const ObjectName& name) const;
    /// Leaves the container and the tree and takes down the components; runs once.
    void tearDown();

    ComponentList m_components;
    /// The type ids of the first of `m_components`, in the same order and inside the object: looking a component
    /// up then touches nothing else, which matters when every sprite looks one up on every mouse move.
    static constexpr std::size_t InlineTypeCount = 6;
    std::array<unsigned int, InlineTypeCount> m_componentTypes{};
    unsigned int m_updatingComponents = 0;
    /// Components taken down by `tearDown`, kept until the memory goes, since a handler of theirs may be running.
    ComponentList m_retired;
    GameObjectDesc::ComponentDescList m_describedComponents;
    ChildList m_children;
    GameObject* m_parent = nullptr;
    GameObjectContainer* m_container = nullptr;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Rotate m_rotation;
    ObjectName m_clockName;
    int m_priority = 0;
    static std::uint64_t s_updateOrderSerial;
    unsigned int m_saveGameBehaviour = SaveGameBehaviour::None;
    unsigned int m_queryFlags = ~0u;
    bool m_active = true;
    bool m_tornDown = false;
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

/// Arguments naming two objects: the sender (`getObject`) and the object the event is about.
class ObjectEventArgs : public EventArgs
{
public:
    ObjectEventArgs(Object* sender, Object* secondObject) : EventArgs(sender), m_secondObject(secondObject) {}
    ~ObjectEventArgs() override;

    Object* getSecondObject() const { return m_secondObject; }

    /// Throws `std::bad_cast` for arguments of another class.
    static const ObjectEventArgs& toSelfType(const EventArgs& args);

private:
    Object* m_secondObject;
};

/// The arguments of a combination: who acts, the object acted on and the object used on it.
class ObjectsCombinedEventArgs : public ObjectEventArgs
{
public:
    ObjectsCombinedEventArgs(Object* sender, Object* target, Object* combined)
        : ObjectEventArgs(sender, target), m_combined(combined)
    {
    }
    ~ObjectsCombinedEventArgs() override;

    Object* getCombinedObject() const { return m_combined; }

    /// Throws `std::bad_cast` for arguments of another class.
    static const ObjectsCombinedEventArgs& toSelfType(const EventArgs& args);

private:
    Object* m_combined;
};

template <class T> refs::Ptr<T> GameObject::getComponent(bool searchChildren) const
{
    return refs::dynamicPtrCast<T>(getComponentByID(T::getComponentTypeID(), searchChildren));
}

} // namespace Koro
