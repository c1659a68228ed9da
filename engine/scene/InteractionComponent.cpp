#include "engine/scene/InteractionComponent.h"

#include "KoroStringConverter.h"
#include "engine/core/GameObject.h"

namespace Koro
{

namespace
{

constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;
const ObjectName DescriptiveNameKey("m_DescName");

namespace Slot
{
enum : std::size_t
{
    DescName,
    Ignored,
    DefaultInteractionCursor,
    DefaultInteractionName,
    AttachPointUsage,
    AttachPosition,
    AttachRotation
};
}

const HeldPropertyTable& interactionProperties()
{
    static const HeldPropertyTable table("Interaction", {
                                                            {"DescName", HeldValue::Name, ""},
                                                            {"Ignored", HeldValue::Bool, "false"},
                                                            {"DefaultInteractionCursor", HeldValue::Name, ""},
                                                            {"DefaultInteractionName", HeldValue::Name, ""},
                                                            {"AttachPointUsage", HeldValue::Int, "0"},
                                                            {"AttachPosition", HeldValue::Vector3, "0 0 0"},
                                                            {"AttachRotation", HeldValue::Rotation, "0 0 0"},
                                                        });
    return table;
}

} // namespace

InteractionComponentDesc::InteractionComponentDesc()
{
    setTypeName(InteractionComponent::getComponentTypeName());
}

InteractionComponentDesc::~InteractionComponentDesc() = default;

ObjectName InteractionComponentDesc::getDescriptiveName() const
{
    return fromString<ObjectName>(get(DescriptiveNameKey));
}

void InteractionComponentDesc::setDescriptiveName(const ObjectName& name)
{
    set(DescriptiveNameKey, toString(name));
}

const ObjectName InteractionComponent::EventActionPerformed("EventActionPerformed");
const ObjectName InteractionComponent::EventObjectsCombined("EventObjectsCombined");

GenericBitMaskProperty<InteractionComponent, unsigned int>
    InteractionComponent::InteractionFlags("InteractionFlags", &InteractionComponent::setInteractionFlags,
                                           &InteractionComponent::getInteractionFlags, "Interaction", "Spinbox", 0.0f,
                                           0.0f, ReadWrite);

const ObjectName& InteractionComponent::getComponentTypeName()
{
    static const ObjectName name("Interaction");
    return name;
}

InteractionComponent::InteractionComponent(const ComponentDesc& desc)
    : PropertyHolderComponent(desc, interactionProperties())
{
    addEvent(EventActionPerformed);
    addEvent(EventObjectsCombined);
    initFromObjectDesc(desc);
}

InteractionComponent::~InteractionComponent() = default;

std::list<Property*> InteractionComponent::getPropertyList() const
{
    std::list<Property*> list = PropertyHolderComponent::getPropertyList();
    list.push_back(&InteractionFlags);
    return list;
}

bool InteractionComponent::fire(const ObjectName& event, const EventArgs& args)
{
    // A listener may take the object away: the scope keeps both until the game object's listeners have run, and
    // a game object that was destroyed meanwhile fires to no one.
    const DestructionScope scope;
    GameObject* owner = getGameObject();
    if (PropertyHolderComponent::fire(event, args))
        return true;
    const bool use = event == EventActionPerformed || event == EventObjectsCombined;
    return use && owner && owner->fire(event, args);
}

bool InteractionComponent::isIgnored() const
{
    return getHeld<bool>(Slot::Ignored);
}

void InteractionComponent::setIgnored(bool ignored)
{
    setHeld(Slot::Ignored, ignored);
}

const ObjectName& InteractionComponent::getDescriptiveName() const
{
    return getHeld<ObjectName>(Slot::DescName);
}

const ObjectName& InteractionComponent::getDefaultInteractionCursor() const
{
    return getHeld<ObjectName>(Slot::DefaultInteractionCursor);
}

const ObjectName& InteractionComponent::getDefaultInteractionName() const
{
    return getHeld<ObjectName>(Slot::DefaultInteractionName);
}

int InteractionComponent::getAttachPointUsage() const
{
    return getHeld<int>(Slot::AttachPointUsage);
}

Ogre::Vector3 InteractionComponent::getAttachWorldPosition() const
{
    const Ogre::Vector3& offset = getHeld<Ogre::Vector3>(Slot::AttachPosition);
    const GameObject* owner = getGameObject();
    return owner ? owner->getPosition() + offset : offset;
}

Rotate InteractionComponent::getAttachWorldRotation() const
{
    const Rotate& offset = getHeld<Rotate>(Slot::AttachRotation);
    const GameObject* owner = getGameObject();
    if (!owner)
        return offset;
    const Rotate& base = owner->getRotation();
    return Rotate(base.yaw + offset.yaw, base.pitch + offset.pitch, base.roll + offset.roll);
}

refs::WeakPtr<InteractionComponent> GameObject::getInteractionComponent() const
{
    return refs::WeakPtr<InteractionComponent>(getComponent<InteractionComponent>(false));
}

} // namespace Koro
