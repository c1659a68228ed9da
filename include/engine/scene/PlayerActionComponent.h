#pragma once
/// What the player does: its action flags (a player has all of them) and the objects of its current action. The
/// master object is the one acted on, the slave object the one used on it (the item in hand), the last
/// interactor the object acted on most recently. All three are held weakly, through their interaction
/// components, so an object may go at any time.
///
/// `_triggerAction` carries the action out: the master's interaction component fires
/// `InteractionComponent::EventObjectsCombined` when there is a slave object, else
/// `InteractionComponent::EventActionPerformed`, with the player as the sender; the master's game object hears it
/// too.

#include "KoroProperty.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/PropertyHolderComponent.h"

namespace Koro
{

class GameObject;
class InteractionComponent;

class PlayerActionComponent : public PropertyHolderComponent
{
public:
    static GenericBitMaskProperty<PlayerActionComponent, unsigned int> ActionFlags;
    static GenericPropertyConstRef<PlayerActionComponent, ObjectName> LastInteractorNameProperty;
    static constexpr unsigned int AllActionFlags = ~0u;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::PlayerAction; }

    explicit PlayerActionComponent(const ComponentDesc& desc);
    ~PlayerActionComponent() override;

    std::list<Property*> getPropertyList() const override;

    unsigned int getActionFlags() const { return m_actionFlags; }
    void setActionFlags(unsigned int flags) { m_actionFlags = flags; }
    bool isTicking() const;

    const ObjectName& getLastInteractorName() const { return m_lastInteractorName; }
    /// Naming another object forgets the interactor held so far; it is found by name when next asked for.
    void setLastInteractorName(const ObjectName& name);
    /// The interaction component of the last interactor, or null.
    refs::WeakPtr<InteractionComponent> getLastInteractor() const;
    void setLastInteractor(GameObject* object);

    /// Null, or an object without an interaction component, clears the role.
    void setMasterObject(GameObject* object);
    refs::WeakPtr<InteractionComponent> getMasterObject() const { return m_master; }
    void setSlaveObject(GameObject* object);
    refs::WeakPtr<InteractionComponent> getSlaveObject() const { return m_slave; }

    /// Fires the action on the master object and makes it the last interactor. Unless `ignoreFlags`, an ignored
    /// master, or one whose interaction flags share none of the action flags, refuses. True when the event was
    /// fired; false without a master object or when refused.
    bool _triggerAction(bool ignoreFlags);

private:
    static refs::WeakPtr<InteractionComponent> interactionOf(GameObject* object, const char* role);

    unsigned int m_actionFlags = AllActionFlags;
    ObjectName m_lastInteractorName;
    mutable refs::WeakPtr<InteractionComponent> m_lastInteractor;
    refs::WeakPtr<InteractionComponent> m_master;
    refs::WeakPtr<InteractionComponent> m_slave;
};

} // namespace Koro
