#include "engine/scene/ObjectInventoryComponent.h"

#include "engine/core/GameObject.h"
#include "engine/scene/LevelManager.h"

#include <algorithm>

namespace Koro
{

const ObjectName ObjectInventoryComponent::EventItemAddedToObjectInventory("EventItemAddedToObjectInventory");
const ObjectName ObjectInventoryComponent::EventItemRemovedFromObjectInventory("EventItemRemovedFromObjectInventory");

const ObjectName& ObjectInventoryComponent::getComponentTypeName()
{
    static const ObjectName name("ObjectInventory");
    return name;
}

ObjectInventoryComponent::ObjectInventoryComponent(const ComponentDesc& desc) : Component(desc)
{
    addEvent(EventItemAddedToObjectInventory);
    addEvent(EventItemRemovedFromObjectInventory);
}

ObjectInventoryComponent::~ObjectInventoryComponent() = default;

bool ObjectInventoryComponent::addItem(const ObjectName& itemName)
{
    if (!itemName.isValid() || hasItem(itemName))
        return false;
    m_items.push_back(itemName);
    fire(EventItemAddedToObjectInventory, GameObjectEventArgs(this, getItemObject(itemName)));
    return true;
}

bool ObjectInventoryComponent::removeItem(const ObjectName& itemName)
{
    auto it = std::find(m_items.begin(), m_items.end(), itemName);
    if (it == m_items.end())
        return false;
    GameObject* item = getItemObject(itemName);
    m_items.erase(it);
    fire(EventItemRemovedFromObjectInventory, GameObjectEventArgs(this, item));
    return true;
}

bool ObjectInventoryComponent::hasItem(const ObjectName& itemName) const
{
    return std::find(m_items.begin(), m_items.end(), itemName) != m_items.end();
}

void ObjectInventoryComponent::clearInventory()
{
    while (!m_items.empty())
        removeItem(m_items.back());
}

GameObject* ObjectInventoryComponent::getItemObject(const ObjectName& itemName) const
{
    const LevelManager* levels = LevelManager::getInstancePtr();
    return levels && hasItem(itemName) ? levels->getGameObjectByName(itemName) : nullptr;
}

} // namespace Koro
