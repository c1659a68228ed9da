#include "engine/scene/ActorControllerComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cmath>

namespace Koro
{

namespace
{

namespace Slot
{
enum : std::size_t
{
    WalkSpeed,
    RunSpeed,
    LookAtTarget
};
}

const HeldPropertyTable& actorControllerProperties()
{
    static const HeldPropertyTable table("ActorController", {
                                                                {"WalkSpeed", HeldValue::Float, "150"},
                                                                {"RunSpeed", HeldValue::Float, "300"},
                                                                {"LookAtTarget", HeldValue::Name, ""},
                                                            });
    return table;
}

} // namespace

const ObjectName ActorControllerComponent::EventTargetPositionReached("EventTargetPositionReached");
const ObjectName ActorControllerComponent::EventTargetMovementCanceled("EventTargetMovementCanceled");

const ObjectName& ActorControllerComponent::getComponentTypeName()
{
    static const ObjectName name("ActorController");
    return name;
}

ActorControllerComponent::ActorControllerComponent(const ComponentDesc& desc)
    : PropertyHolderComponent(desc, actorControllerProperties())
{
    addEvent(EventTargetPositionReached);
    addEvent(EventTargetMovementCanceled);
    initFromObjectDesc(desc);
}

ActorControllerComponent::~ActorControllerComponent() = default;

void ActorControllerComponent::setActorState(unsigned int state)
{
    if (state == ActorState::Walking)
    {
        KORO_LOG_WARNING("An actor walks only to a point it is sent to.");
        return;
    }
    m_state = state;
}

float ActorControllerComponent::getWalkSpeed() const
{
    return getHeld<float>(Slot::WalkSpeed);
}

float ActorControllerComponent::getRunSpeed() const
{
    return getHeld<float>(Slot::RunSpeed);
}

void ActorControllerComponent::startWalk(const Ogre::Vector3& position, float speed)
{
    if (!(speed > 0.0f) || !std::isfinite(speed))
    {
        KORO_LOG_WARNING("An actor cannot walk at the speed " + std::to_string(speed) + ".");
        return;
    }
    m_target = position;
    m_speed = speed;
    m_state = ActorState::Walking;
}

void ActorControllerComponent::moveTo(const Ogre::Vector3& position, const Rotate& rotation, float speed)
{
    startWalk(position, speed);
    if (m_state == ActorState::Walking)
    {
        m_targetRotation = rotation;
        m_turnOnArrival = true;
    }
}

void ActorControllerComponent::moveTo(const Ogre::Vector3& position, float speed)
{
    startWalk(position, speed);
    if (m_state == ActorState::Walking)
        m_turnOnArrival = false;
}

void ActorControllerComponent::stop(bool notify, bool)
{
    if (m_state != ActorState::Walking)
        return;
    m_state = ActorState::Idle;
    if (notify)
        fire(EventTargetMovementCanceled, GameObjectEventArgs(getGameObject(), getGameObject()));
}

const ObjectName& ActorControllerComponent::getLookAtTarget() const
{
    return getHeld<ObjectName>(Slot::LookAtTarget);
}

void ActorControllerComponent::setLookAtTarget(const ObjectName& target)
{
    setHeld(Slot::LookAtTarget, target);
}

void ActorControllerComponent::lookAt(GameObject* target)
{
    setLookAtTarget(target ? target->getName() : ObjectName());
}

void ActorControllerComponent::onUpdate(float seconds)
{
    GameObject* owner = getGameObject();
    if (m_state != ActorState::Walking || !owner || !(seconds > 0.0f))
        return;
    const Ogre::Vector3 toTarget = m_target - owner->getPosition();
    const float distance = toTarget.length();
    const float step = m_speed * seconds;
    if (distance > step)
    {
        owner->setPosition(owner->getPosition() + toTarget * (step / distance));
        return;
    }
    owner->setPosition(m_target);
    if (m_turnOnArrival)
        owner->setRotation(m_targetRotation);
    m_state = ActorState::Idle;
    fire(EventTargetPositionReached, GameObjectEventArgs(owner, owner));
}

} // namespace Koro
