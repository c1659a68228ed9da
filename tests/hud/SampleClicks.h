#pragma once
/// The sample's play tests click as a player does: on the centre of an object's picture as the level places it in
/// the window, or on the centre of a display window. Each click is followed by one step of the game. Between
/// clicks they wait, step by step, for what they can observe.

#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameSession.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Tumo::Testing
{

inline void clickObject(Koro::Testing::GameSession& game, const Koro::Rect2D& window, float step,
                        const std::string& name, unsigned int button = Koro::MouseEventArgs::Left)
{
    Koro::GameObject* found = Koro::LevelManager::getInstance().getGameObjectByName(Koro::ObjectName(name), nullptr);
    ASSERT_NE(found, nullptr) << name;
    const refs::Ptr<SpriteInteractionComponent> sprite = found->getComponent<SpriteInteractionComponent>(false);
    ASSERT_TRUE(sprite.isValid()) << name;
    const Koro::UVector2 centre = sprite->getSpriteCenter();
    game.click(static_cast<int>(centre.x.asAbsolute(static_cast<float>(window.width))),
               static_cast<int>(centre.y.asAbsolute(static_cast<float>(window.height))), button);
    game.advance(step);
}

/// The window's place may be part relative and part pixels; its position places its pivot, a part of its size.
inline void clickWindow(Koro::Testing::GameSession& game, const Koro::Rect2D& window, float step,
                        const Koro::GUIWindow* element)
{
    ASSERT_NE(element, nullptr);
    const Koro::UVector2& at = element->getPosition();
    const Koro::UVector2& size = element->getSize();
    const Koro::UVector2& pivot = element->getPivot();
    const auto width = static_cast<float>(window.width);
    const auto height = static_cast<float>(window.height);
    const float x = at.x.asAbsolute(width) + (0.5f - pivot.x.relative) * size.x.asAbsolute(width);
    const float y = at.y.asAbsolute(height) + (0.5f - pivot.y.relative) * size.y.asAbsolute(height);
    game.click(static_cast<int>(x), static_cast<int>(y));
    game.advance(step);
}

/// Steps the game until `done` holds; fails, naming `what`, after `limitSeconds`.
inline void advanceUntil(Koro::Testing::GameSession& game, float step, float limitSeconds,
                         const std::function<bool()>& done, const char* what)
{
    for (float waited = 0.0f; !done(); waited += step)
    {
        ASSERT_LT(waited, limitSeconds) << what;
        game.advance(step);
    }
}

} // namespace Tumo::Testing
