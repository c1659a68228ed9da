#pragma once
/// The cursor handler for a player who walks. A left click on an interactive object sends the player to the
/// object's attach point (or stops the player where it stands) and acts on the object when the walk ends: the
/// interaction event, or the combination with the active object. A left click on the floor walks the player
/// there; a double click runs instead. An object whose interaction is looking at it makes a talking player face
/// it, and turn back to its former look-at target when the talk is over.
///
/// Owned and switched as `CursorEventHandler`. A new click replaces the pending target, and a walk that another
/// click interrupts never acts on the old one; a pending target or active object that leaves the main level is
/// forgotten, so that walk ends without an action. Main thread only.

#include "TumoCursorEventHandler.h"

#include "engine/core/Coordinates.h"

namespace Koro
{
class ActorControllerComponent;
}

namespace Tumo
{

class PointNClickCursorEventHandler : public CursorEventHandler
{
public:
    PointNClickCursorEventHandler();
    ~PointNClickCursorEventHandler() override;

    void setActive(bool active) override;
    void onMouseClickLeft() override;
    void onMouseClickRight() override;

    bool onTargetReached(const Koro::EventArgs& args);
    bool onMouseDoubleClicked(const Koro::EventArgs& args);
    bool onTalkingFinished(const Koro::EventArgs& args);

    /// The factors of the player's own walking and running speeds.
    static double getWalkSpeedFactor() { return 1.5; }
    static double getRunSpeedFactor() { return 0.8; }

    Koro::GameObject* getPendingTarget() const { return pendingTarget; }
    Koro::Object* getPendingActiveObject() const { return pendingActiveObject; }
    const Koro::ObjectName& getLookAtTargetToRestore() const { return lookAtTargetToRestore; }

protected:
    void onObjectGone(Koro::Object* object) override;
    void onMainLevelLeaving() override;

private:
    static refs::Ptr<Koro::ActorControllerComponent> playerController();
    float currentSpeed(const Koro::ActorControllerComponent& controller) const;
    void forgetPending();

    ConnectionPtr doubleClickConnection;
    ConnectionPtr targetConnection;
    ConnectionPtr talkingFinishedConnection;
    Koro::GameObject* pendingTarget = nullptr;
    Koro::Object* pendingActiveObject = nullptr;
    Koro::ObjectName lookAtTargetToRestore;
    /// Every press is released with a click, so the click that ends a double click would turn the run into a walk:
    /// it is recognised by this flag and the pointer's place and left to the run.
    bool doubleClickReleasePending = false;
    Koro::USize doubleClickPosition;
};

} // namespace Tumo
