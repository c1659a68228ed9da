#pragma once
/// The engine's point-and-click state and the inventory it drives.
///
/// The game-state manager knows the type "PointNClick"; a game creates the state by that type name and hands it
/// its inventory with `setInventory`. While the state is active it keeps the inventory active and updates it once
/// per update; the inventory is told it is no longer active when the state stops being the top. The state does not
/// own the inventory: the game takes it away with `setInventory(nullptr)` before deleting it while the state could
/// still be on the stack. Hotspots are the scene's interactive places; nothing is drawn in 3-D, so their
/// visibility is only kept. Main thread only.

#include "engine/runtime/GameState.h"

namespace Koro
{

/// A game's inventory as the point-and-click state sees it.
class PointNClickInventory
{
public:
    PointNClickInventory() = default;
    virtual ~PointNClickInventory() = default;

    virtual void setActive(bool active) = 0;
    /// Whether the pointer is over the inventory, which then takes the clicks instead of the scene.
    virtual bool isMouseOver() = 0;
    virtual void update() = 0;
};

class PointNClickGameState : public GameState
{
public:
    /// The type name the game-state manager creates the state by.
    static const ObjectName TypeName;

    explicit PointNClickGameState(const TaskDesc& desc);
    ~PointNClickGameState() override;

    /// Not owned; null takes it away. An inventory given while the state is active becomes active at once.
    void setInventory(PointNClickInventory* inventory);
    PointNClickInventory* getInventory() const { return m_inventory; }

    void setHotspotsVisible(bool visible) { m_hotspotsVisible = visible; }
    bool areHotspotsVisible() const { return m_hotspotsVisible; }

    void onActivate() override;
    void onDeactivate(GameState* next) override;

protected:
    void onUpdate(float seconds) override;

private:
    PointNClickInventory* m_inventory = nullptr;
    bool m_hotspotsVisible = false;
};

} // namespace Koro
