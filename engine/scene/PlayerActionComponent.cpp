#include "engine/scene/PlayerActionComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"

namespace Koro
{

namespace
{

constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;

namespace Slot
{
enum : std::size_t
{
    Ticking
};
}

const HeldPropertyTable& playerActionProperties()
{
    static const HeldPropertyTable table("PlayerAction",
                                         {
                                             {"PlayerActionComponentIsTicking", HeldValue::Bool, "true"},
                                         });
    return table;
}

} // namespace

GenericBitMaskProperty<PlayerActionComponent, unsigned int>
    PlayerActionComponent::ActionFlags("ActionFlags", &PlayerActionComponent::setActionFlags,
                                       &PlayerActionComponent::getActionFlags, "PlayerAction", "Spinbox", 0.0f, 0.0f,
                                       ReadWrite);
GenericPropertyConstRef<PlayerActionComponent, ObjectName> PlayerActionComponent::LastInteractorNameProperty(
    "LastInteractorName", &PlayerActionComponent::setLastInteractorName, &PlayerActionComponent::getLastInteractorName,
    "PlayerAction", "Editbox", 0.0f, 0.0f, ReadWrite);

const ObjectName& PlayerActionComponent::getComponentTypeName()
{
    static const ObjectName name("PlayerAction");
    return name;
}

PlayerActionComponent::PlayerActionComponent(const ComponentDesc& desc)
    : PropertyHolderComponent(desc, playerActionProperties())
{
    initFromObjectDesc(desc);
}

PlayerActionComponent::~PlayerActionComponent() = default;

std::list<Property*> PlayerActionComponent::getPropertyList() const
{
    std::list<Property*> list = PropertyHolderComponent::getPropertyList();
    list.push_back(&ActionFlags);
    list.push_back(&LastInteractorNameProperty);
    return list;
}

bool PlayerActionComponent::isTicking() const
{
    return getHeld<bool>(Slot::Ticking);
}

void PlayerActionComponent::setLastInteractorName(const ObjectName& name)
{
    if (name == m_lastInteractorName)
        return;
    m_lastInteractorName = name;
    m_lastInteractor = refs::null;
}

refs::WeakPtr<InteractionComponent> PlayerActionComponent::getLastInteractor() const
{
    if (m_lastInteractor.isNull() && m_lastInteractorName.isValid())
        if (const LevelManager* levels = LevelManager::getInstancePtr())
            if (GameObject* object = levels->getGameObjectByName(m_lastInteractorName))
                m_lastInteractor = object->getInteractionComponent();
    return m_lastInteractor;
}

void PlayerActionComponent::setLastInteractor(GameObject* object)
{
    m_lastInteractorName = object ? object->getName() : ObjectName();
    m_lastInteractor = object ? object->getInteractionComponent() : refs::WeakPtr<InteractionComponent>();
}

refs::WeakPtr<InteractionComponent> PlayerActionComponent::interactionOf(GameObject* object, const char* role)
{
    if (!object)
        return refs::WeakPtr<InteractionComponent>();
    refs::WeakPtr<InteractionComponent> interaction = object->getInteractionComponent();
    if (interaction.isNull())
        KORO_LOG_WARNING("'" + object->getName().toString() + "' cannot be the " + role +
                         " object: it has no interaction component.");
    return interaction;
}

void PlayerActionComponent::setMasterObject(GameObject* object)
{
    m_master = interactionOf(object, "master");
}

void PlayerActionComponent::setSlaveObject(GameObject* object)
{
    m_slave = interactionOf(object, "slave");
}

bool PlayerActionComponent::_triggerAction(bool ignoreFlags)
{
    const refs::Ptr<InteractionComponent> master = m_master.lock();
    GameObject* target = master.isValid() ? master->getGameObject() : nullptr;
    if (!target)
        return false;
    if (!ignoreFlags && (master->isIgnored() || (master->getInteractionFlags() & m_actionFlags) == 0))
        return false;
    setLastInteractor(target);
    GameObject* player = getGameObject();
    const refs::Ptr<InteractionComponent> slave = m_slave.lock();
    GameObject* combined = slave.isValid() ? slave->getGameObject() : nullptr;
    if (combined)
        master->fire(InteractionComponent::EventObjectsCombined, ObjectsCombinedEventArgs(player, target, combined));
    else
        master->fire(InteractionComponent::EventActionPerformed, ObjectEventArgs(player, target));
    return true;
}

} // namespace Koro
