#include "engine/runtime/PointNClickGameState.h"

namespace Koro
{

const ObjectName PointNClickGameState::TypeName("PointNClick");

PointNClickGameState::PointNClickGameState(const TaskDesc& desc) : GameState(desc) {}

PointNClickGameState::~PointNClickGameState() = default;

void PointNClickGameState::setInventory(PointNClickInventory* inventory)
{
    if (inventory == m_inventory)
        return;
    if (m_inventory && isActive())
        m_inventory->setActive(false);
    m_inventory = inventory;
    if (m_inventory && isActive())
        m_inventory->setActive(true);
}

void PointNClickGameState::onActivate()
{
    GameState::onActivate();
    if (m_inventory)
        m_inventory->setActive(true);
}

void PointNClickGameState::onDeactivate(GameState* next)
{
    GameState::onDeactivate(next);
    if (m_inventory)
        m_inventory->setActive(false);
}

void PointNClickGameState::onUpdate(float seconds)
{
    GameState::onUpdate(seconds);
    if (m_inventory)
        m_inventory->update();
}

} // namespace Koro
