#include "TumoLayerStacking.h"

#include "TumoSpriteInteractionComponent.h"
#include "TumoSpriteLayerComponent.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"

#include <list>

namespace Tumo
{

namespace
{

int zValueOf(const Koro::GameObject* object)
{
    const SpriteLayerComponent* layer = object ? object->getComponent<SpriteLayerComponent>(false).get() : nullptr;
    return layer ? layer->getLayerZValue() : 0;
}

} // namespace

void restackWindow(Koro::GUIWindow& window)
{
    window.setAlwaysOnTop(false);
    window.setZOrderingEnabled(true);
    window.moveToFront();
    window.setZOrderingEnabled(false);
}

void SpriteLayerComponent::updateLayerOrder()
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    const Koro::Level* level = levels ? levels->getMainLevel() : nullptr;
    if (!level)
        return;
    std::list<Koro::GameObject*> layers = level->getGameObjectsHaving(getComponentTypeName());
    // The list's own sort is stable: equal values keep the level's order.
    layers.sort(compareLayerZValue);
    for (const Koro::GameObject* object : layers)
    {
        const refs::Ptr<SpriteLayerComponent> layer = object->getComponent<SpriteLayerComponent>(false);
        if (layer.isValid())
            layer->refreshWindowOrder();
    }
}

bool SpriteLayerComponent::compareLayerZValue(Koro::GameObject* a, Koro::GameObject* b)
{
    return zValueOf(a) < zValueOf(b);
}

void SpriteLayerComponent::refreshWindowOrder()
{
    if (Koro::GameObject* owner = getGameObject())
    {
        // Only the owner's own children: a sprite further down the tree belongs to no layer.
        auto children = owner->getChildIterator();
        while (children.hasMoreElements())
        {
            const Koro::GameObject* child = children.getNext();
            const refs::Ptr<SpriteInteractionComponent> sprite = child->getComponent<SpriteInteractionComponent>(false);
            if (sprite.isValid())
                sprite->refreshWindowOrder();
        }
    }
    if (m_window)
        restackWindow(*m_window);
}

} // namespace Tumo
