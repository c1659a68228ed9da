#pragma once
/// The objects a game object carries, by name, in the order taken. It holds names, not objects: an item is a game
/// object of some level, found by name when asked for, so an item may go without leaving a dangling entry.
///
/// Adding and removing fire `EventItemAddedToObjectInventory` and `EventItemRemovedFromObjectInventory` on the
/// component, heard by static connections too, with `GameObjectEventArgs` naming the item's object (null when no
/// level holds it).

#include "engine/core/Component.h"
#include "engine/scene/ComponentTypes.h"

#include <vector>

namespace Koro
{

class GameObject;

class ObjectInventoryComponent : public Component
{
public:
    static const ObjectName EventItemAddedToObjectInventory;
    static const ObjectName EventItemRemovedFromObjectInventory;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::ObjectInventory; }

    explicit ObjectInventoryComponent(const ComponentDesc& desc);
    ~ObjectInventoryComponent() override;

    /// False for the invalid name and for an item already carried.
    bool addItem(const ObjectName& itemName);
    /// False for an item not carried.
    bool removeItem(const ObjectName& itemName);
    bool hasItem(const ObjectName& itemName) const;
    /// Removes every item, last taken first, each with its event.
    void clearInventory();
    /// The carried item's game object in any level; null when not carried or not found.
    GameObject* getItemObject(const ObjectName& itemName) const;
    const std::vector<ObjectName>& getItemNames() const { return m_items; }

private:
    std::vector<ObjectName> m_items;
};

} // namespace Koro
