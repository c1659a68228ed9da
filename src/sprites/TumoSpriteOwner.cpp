#include "TumoSpriteOwner.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/scene/Level.h"

#include <optional>

namespace Tumo
{

void stopOwnerAnimations(const Koro::Component& component, std::span<const Koro::ObjectName> properties)
{
    Koro::GameObject* owner = component.getGameObject();
    if (!owner)
        return;
    for (const Koro::ObjectName& property : properties)
        owner->stopAnimatingProperty(property);
}

std::string describeOwner(const Koro::Component& component)
{
    const Koro::GameObject* owner = component.getGameObject();
    if (!owner)
        return "a sprite without a game object";
    const auto* level = dynamic_cast<const Koro::Level*>(owner->_getContainer());
    return "'" + owner->getNameAsString() + "' " +
           (level ? "on the level '" + level->getNameAsString() + "'" : std::string("on no level"));
}

void showOwnersPicture(const Koro::Component& component, Koro::GUIWindow& window, const std::string& file)
{
    std::optional<Koro::TextureCache::UserScope> user;
    if (Koro::GUIWindowManager* gui = Koro::GUIWindowManager::getInstancePtr(); gui && !file.empty())
        user.emplace(gui->getTextureCache(), describeOwner(component));
    window.setImage(file);
}

} // namespace Tumo
