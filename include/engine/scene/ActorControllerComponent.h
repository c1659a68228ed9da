#pragma once
/// Moves its owner over the ground. `moveTo` sends the actor walking in a straight line towards a point, at the
/// given speed in world units per second, on the owner's updates; on arrival the owner stands exactly on the point,
/// takes the rotation given with it, and the component fires `EventTargetPositionReached`. `stop` ends a walk under
/// way and, when asked to, fires `EventTargetMovementCanceled`. Both events are fired on the component with
/// `GameObjectEventArgs` whose sender and object are the owner; a handler may send the actor on at once. A new
/// `moveTo` replaces the walk under way without either event.
///
/// The actor state says what the actor does: `ActorState::Walking` while it walks, `Idle` when it stands, or a
/// state the game sets for an actor it poses itself (the menu's character). Nothing is animated in 3-D here, so the
/// look-at target and the speeds are kept for whoever reads them (properties "LookAtTarget", "WalkSpeed",
/// "RunSpeed").

#include "engine/core/Coordinates.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/PropertyHolderComponent.h"

#include <OgreVector.h>

namespace Koro
{

class GameObject;

namespace ActorState
{
constexpr unsigned int Idle = 0;
/// Held by the game, which places and turns the actor itself.
constexpr unsigned int Posed = 1;
constexpr unsigned int Walking = 3;
} // namespace ActorState

class ActorControllerComponent : public PropertyHolderComponent
{
public:
    static const ObjectName EventTargetPositionReached;
    static const ObjectName EventTargetMovementCanceled;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::ActorController; }

    explicit ActorControllerComponent(const ComponentDesc& desc);
    ~ActorControllerComponent() override;

    unsigned int getActorState() const { return m_state; }
    /// Ends a walk under way without an event. `Walking` comes only with `moveTo`: asked for here, it is refused
    /// with a warning.
    void setActorState(unsigned int state);

    float getWalkSpeed() const;
    float getRunSpeed() const;
    /// The speed and the point of the walk under way, or of the last one.
    float getSpeed() const { return m_speed; }
    const Ogre::Vector3& getTargetPosition() const { return m_target; }

    /// Walks to the point and turns to the rotation there. A speed that is not above 0 is refused with a warning.
    void moveTo(const Ogre::Vector3& position, const Rotate& rotation, float speed);
    /// Walks to the point and keeps the rotation the owner has.
    void moveTo(const Ogre::Vector3& position, float speed);
    /// Ends a walk under way where the actor stands, with `EventTargetMovementCanceled` when `notify` is true.
    /// `immediately` is taken for callers that pass it: nothing slows down here, so the actor always stops at once.
    void stop(bool notify, bool immediately);

    const ObjectName& getLookAtTarget() const;
    /// The empty name looks at nothing.
    void setLookAtTarget(const ObjectName& target);
    /// Looks at the object; null looks at nothing.
    void lookAt(GameObject* target);

    void onUpdate(float seconds) override;

private:
    void startWalk(const Ogre::Vector3& position, float speed);

    unsigned int m_state = ActorState::Idle;
    Ogre::Vector3 m_target = Ogre::Vector3::ZERO;
    Rotate m_targetRotation;
    bool m_turnOnArrival = false;
    float m_speed = 0.0f;
};

} // namespace Koro
