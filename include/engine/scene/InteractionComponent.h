#pragma once
/// What the player can do with a game object: the interaction flags a player's action flags must share, whether
/// the object is ignored, its descriptive name (a text id), the cursor and interaction shown over it, and where
/// an actor stands to use it. The component fires `EventActionPerformed` when its object is used and
/// `EventObjectsCombined` when another object is used on it (see `PlayerActionComponent::_triggerAction`); both go on
/// to the game object's listeners unless a listener of the component took them, so that whoever listens on the game
/// object hears every use, also one that others fire on the game object itself.
///
/// The description's type name is "Interaction"; its XML keys are "m_" followed by the property names.

#include "KoroProperty.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/Coordinates.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/PropertyHolderComponent.h"

#include <OgreVector.h>

namespace Koro
{

class ScriptObjectProxy;

class InteractionComponentDesc : public ComponentDesc
{
public:
    InteractionComponentDesc();
    ~InteractionComponentDesc() override;

    /// The text id naming the object; the invalid name when none is set.
    ObjectName getDescriptiveName() const;
    void setDescriptiveName(const ObjectName& name);
};

class InteractionComponent : public PropertyHolderComponent
{
public:
    using DescType = InteractionComponentDesc;

    /// Fired when the object is used; the arguments are `ObjectEventArgs` (who acts, the object).
    static const ObjectName EventActionPerformed;
    /// Fired when another object is used on it; the arguments are `ObjectsCombinedEventArgs`.
    static const ObjectName EventObjectsCombined;

    static GenericBitMaskProperty<InteractionComponent, unsigned int> InteractionFlags;
    /// The flags of an object whose description names none.
    static constexpr unsigned int DefaultInteractionFlags = 1;
    /// `getAttachPointUsage` of an object without an attach point.
    static constexpr int NoAttachPoint = 0;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::Interaction; }

    explicit InteractionComponent(const ComponentDesc& desc);
    ~InteractionComponent() override;

    std::list<Property*> getPropertyList() const override;
    /// The component's own listeners first; the two events of a use then go on to the game object's listeners
    /// unless one of those took it.
    bool fire(const ObjectName& event, const EventArgs& args) override;
    using PropertyHolderComponent::fire;

    unsigned int getInteractionFlags() const { return m_interactionFlags; }
    void setInteractionFlags(unsigned int flags) { m_interactionFlags = flags; }
    bool isIgnored() const;
    void setIgnored(bool ignored);
    const ObjectName& getDescriptiveName() const;
    const ObjectName& getDefaultInteractionCursor() const;
    const ObjectName& getDefaultInteractionName() const;

    int getAttachPointUsage() const;
    /// The attach point's offsets added to the owner's position and rotation.
    Ogre::Vector3 getAttachWorldPosition() const;
    Rotate getAttachWorldRotation() const;

    /// The object scripts see for this component; null until the script side sets one. Not owned.
    ScriptObjectProxy* getScriptProxy() const { return m_scriptProxy; }
    void setScriptProxy(ScriptObjectProxy* proxy) { m_scriptProxy = proxy; }

private:
    unsigned int m_interactionFlags = DefaultInteractionFlags;
    ScriptObjectProxy* m_scriptProxy = nullptr;
};

} // namespace Koro
