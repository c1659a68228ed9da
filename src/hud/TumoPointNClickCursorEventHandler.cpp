#include "TumoPointNClickCursorEventHandler.h"
#include "TumoSharedNames.h"

#include "KoroEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextOperators.h"
#include "engine/gui/Cursor.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ActorControllerComponent.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"

namespace Tumo
{

namespace
{

const Koro::ObjectName LookAtInteraction("ID_LOOKAT");
const Koro::ObjectName LookAtTarget("LookAtTarget");

constexpr unsigned int DoubleClickPriority = 10;
constexpr unsigned int TargetPriority = 0;
constexpr unsigned int TalkPriority = 0;

Koro::GameObject* playerObject()
{
    Koro::Application* application = Koro::Application::getInstancePtr();
    return application ? application->getPlayer() : nullptr;
}

Koro::Level* mainLevel()
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    return levels ? levels->getMainLevel() : nullptr;
}

void drop(refs::Ptr<Koro::Object::Connection>& connection)
{
    if (!connection.isNull())
        connection->disconnect();
    connection = refs::null;
}

} // namespace

PointNClickCursorEventHandler::PointNClickCursorEventHandler()
{
    runMode = false;
}

PointNClickCursorEventHandler::~PointNClickCursorEventHandler()
{
    PointNClickCursorEventHandler::setActive(false);
}

void PointNClickCursorEventHandler::setActive(bool active)
{
    CursorEventHandler::setActive(active);
    if (!active)
    {
        runMode = false;
        drop(doubleClickConnection);
        drop(targetConnection);
        return;
    }
    if (doubleClickConnection.isNull())
        doubleClickConnection =
            Koro::connectHandler(Koro::InputSystem::getInstance(), Koro::InputSystem::EventMouseDoubleClicked, this,
                                 &PointNClickCursorEventHandler::onMouseDoubleClicked, DoubleClickPriority);
}

refs::Ptr<Koro::ActorControllerComponent> PointNClickCursorEventHandler::playerController()
{
    Koro::GameObject* player = playerObject();
    return player ? player->getComponent<Koro::ActorControllerComponent>(false)
                  : refs::Ptr<Koro::ActorControllerComponent>();
}

float PointNClickCursorEventHandler::currentSpeed(const Koro::ActorControllerComponent& controller) const
{
    const double speed =
        runMode ? controller.getRunSpeed() * getRunSpeedFactor() : controller.getWalkSpeed() * getWalkSpeedFactor();
    return static_cast<float>(speed);
}

bool PointNClickCursorEventHandler::onMouseDoubleClicked(const Koro::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const Koro::MouseEventArgs*>(&args);
    if (!mouse || mouse->getButton() != Koro::MouseEventArgs::Left)
        return false;
    runMode = true;
    onMouseClickLeft();
    doubleClickReleasePending = true;
    doubleClickPosition = mouse->getPosition();
    return false;
}

void PointNClickCursorEventHandler::onMouseClickLeft()
{
    if (doubleClickReleasePending)
    {
        doubleClickReleasePending = false;
        if (cursor && cursor->getPosition() == doubleClickPosition)
        {
            runMode = true;
            return;
        }
    }
    updateInventoryComponent();
    refs::Ptr<Koro::ActorControllerComponent> controller = playerController();
    if (controller.isNull())
        return;
    Koro::GameObject* player = controller->getGameObject();
    drop(targetConnection);
    catchUpWithPicker();

    if (!hoveredObject)
    {
        Koro::Level* level = mainLevel();
        if (!level || !cursor)
            return;
        const Ogre::Vector3 point = level->pickWorldPosition(cursor->getPosition().getRelative());
        if (point != Ogre::Vector3::ZERO)
            controller->moveTo(point, currentSpeed(*controller));
        return;
    }

    bool combining = false;
    if (isInventoryItem(hoveredObject))
    {
        refs::Ptr<Koro::ItemComponent> item = hoveredObject->getComponent<Koro::ItemComponent>(true);
        combining = !item.isNull() && item->getDefaultInventoryInteractionName() == CombineInteraction;
    }
    if (combining && activeObject)
    {
        pendingTarget = hoveredObject;
        pendingActiveObject = activeObject;
        controller->stop(true, true);
        onTargetReached(Koro::EventArgs(player));
        return;
    }
    if (combining)
    {
        hoveredObject->fire(EventActiveObjectSelected, Koro::GameObjectEventArgs(hoveredObject, hoveredObject));
        return;
    }

    pendingTarget = hoveredObject;
    pendingActiveObject = activeObject;
    hoveredObject->fire(EventInteractorLeftClicked);
    // A handler of the click may have taken the object, or the player's controller, away.
    controller = playerController();
    if (!hoveredObject || !pendingTarget || controller.isNull())
    {
        forgetPending();
        return;
    }
    refs::Ptr<Koro::InteractionComponent> interaction = pendingTarget->getInteractionComponent().lock();
    if (!interaction.isNull() && interaction->getAttachPointUsage() != Koro::InteractionComponent::NoAttachPoint)
    {
        targetConnection =
            Koro::connectHandler(*controller, Koro::ActorControllerComponent::EventTargetPositionReached, this,
                                 &PointNClickCursorEventHandler::onTargetReached, TargetPriority, true, true);
        controller->moveTo(interaction->getAttachWorldPosition(), interaction->getAttachWorldRotation(),
                           currentSpeed(*controller));
    }
    else if (controller->getActorState() == Koro::ActorState::Walking)
    {
        targetConnection =
            Koro::connectHandler(*controller, Koro::ActorControllerComponent::EventTargetMovementCanceled, this,
                                 &PointNClickCursorEventHandler::onTargetReached, TargetPriority, true, true);
        controller->stop(true, true);
    }
    else
        onTargetReached(Koro::EventArgs(controller->getGameObject()));
}

void PointNClickCursorEventHandler::onMouseClickRight()
{
    CursorEventHandler::onMouseClickRight();
}

bool PointNClickCursorEventHandler::onTargetReached(const Koro::EventArgs& args)
{
    updateInventoryComponent();
    auto* actor = dynamic_cast<Koro::GameObject*>(args.getObject());
    Koro::GameObject* target = pendingTarget;
    Koro::Object* combined = pendingActiveObject;
    if (target && actor)
    {
        actor->setAny(LastInteractorName, Ogre::Any(target->getName()));
        refs::Ptr<Koro::InteractionComponent> interaction = target->getInteractionComponent().lock();
        const bool lookAt = !interaction.isNull() && interaction->getDefaultInteractionName() == LookAtInteraction;
        if (!interaction.isNull() && interaction->getAttachPointUsage() != Koro::InteractionComponent::NoAttachPoint &&
            !isInventoryItem(target))
        {
            Ogre::Vector3 position = interaction->getAttachWorldPosition();
            if (Koro::Level* level = mainLevel())
                position.y = level->getHeightAt(position);
            actor->setPosition(position);
            actor->setRotation(interaction->getAttachWorldRotation());
        }
        if (!combined)
        {
            if (lookAt && talkingFinishedConnection.isNull())
                lookAtTargetToRestore = actor->hasObjectProperty(LookAtTarget)
                                            ? Koro::fromString<Koro::ObjectName>(actor->get(LookAtTarget))
                                            : Koro::ObjectName::NONE;
            target->fire(Koro::InteractionComponent::EventActionPerformed, Koro::ObjectEventArgs(actor, target));
            // A handler of the action may have taken the target away: then there is nothing to face.
            refs::Ptr<Koro::TalkComponent> talk =
                actor->canTalk() ? actor->getComponent<Koro::TalkComponent>(true) : refs::Ptr<Koro::TalkComponent>();
            if (lookAt && pendingTarget == target && !talk.isNull() && talk->isTalking())
            {
                refs::Ptr<Koro::ActorControllerComponent> controller =
                    actor->getComponent<Koro::ActorControllerComponent>(false);
                if (!controller.isNull())
                    controller->lookAt(target);
                drop(talkingFinishedConnection);
                talkingFinishedConnection =
                    Koro::connectHandler(*actor, Koro::TalkComponent::EventTalkingFinished, this,
                                         &PointNClickCursorEventHandler::onTalkingFinished, TalkPriority, true, true);
            }
        }
        else
            target->fire(Koro::InteractionComponent::EventObjectsCombined,
                         Koro::ObjectsCombinedEventArgs(actor, target, combined));
    }
    forgetPending();
    return false;
}

bool PointNClickCursorEventHandler::onTalkingFinished(const Koro::EventArgs&)
{
    refs::Ptr<Koro::ActorControllerComponent> controller = playerController();
    if (!controller.isNull())
        controller->setLookAtTarget(lookAtTargetToRestore);
    drop(talkingFinishedConnection);
    return false;
}

void PointNClickCursorEventHandler::forgetPending()
{
    pendingTarget = nullptr;
    pendingActiveObject = nullptr;
    drop(targetConnection);
}

void PointNClickCursorEventHandler::onObjectGone(Koro::Object* object)
{
    // Either one gone leaves nothing to do at the end of the walk.
    if (object && (object == pendingTarget || object == pendingActiveObject))
        forgetPending();
}

void PointNClickCursorEventHandler::onMainLevelLeaving()
{
    // The old level's objects go with it, and the point walked to belongs to it.
    const bool walkingToTarget = pendingTarget != nullptr;
    forgetPending();
    refs::Ptr<Koro::ActorControllerComponent> controller = playerController();
    if (walkingToTarget && !controller.isNull())
        controller->stop(false, true);
}

} // namespace Tumo
