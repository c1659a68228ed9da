#pragma once
/// The sample's play tests: a game started straight on one level in a 1280 x 960 window with steps of 0.05 s, and
/// clicks as a player makes them, on the centre of an object's picture as the level places it in the window or on
/// the centre of a display window. Each click is followed by one step of the game.

#include "hud/TumoInterface.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "support/GameFixture.h"
#include "support/GameSession.h"
#include "support/SampleRoad.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/LevelManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Tumo::Testing
{

constexpr Koro::Rect2D SampleWindowSize{SampleRoad::WindowWidth, SampleRoad::WindowHeight};
constexpr float SampleStep = 0.05f;
/// Long enough for a level entered to lay out its display and run its start.
constexpr float SampleSettleSeconds = 0.5f;

/// Without splash screens and menus, straight into `level`.
inline Koro::Testing::GameOptions sampleOptions(const std::string& level)
{
    Koro::Testing::GameOptions options;
    options.windowSize = SampleWindowSize;
    options.step = SampleStep;
    options.settings = {{"game_mode", "None"}, {"starting_level", level}};
    return options;
}

inline Koro::GameObject* sampleObject(const std::string& name)
{
    return Koro::LevelManager::getInstance().getGameObjectByName(Koro::ObjectName(name), nullptr);
}

/// Clicks the centre of the object's picture in a window of that size, then steps the game once.
inline void clickObject(Koro::Testing::GameSession& game, const Koro::Rect2D& window, float step,
                        const std::string& name, unsigned int button = Koro::MouseEventArgs::Left)
{
    Koro::GameObject* found = sampleObject(name);
    ASSERT_NE(found, nullptr) << name;
    const refs::Ptr<SpriteInteractionComponent> sprite = found->getComponent<SpriteInteractionComponent>(false);
    ASSERT_TRUE(sprite.isValid()) << name;
    const Koro::UVector2 centre = sprite->getSpriteCenter();
    game.click(static_cast<int>(centre.x.asAbsolute(static_cast<float>(window.width))),
               static_cast<int>(centre.y.asAbsolute(static_cast<float>(window.height))), button);
    game.advance(step);
}

inline void clickObject(Koro::Testing::GameSession& game, const std::string& name,
                        unsigned int button = Koro::MouseEventArgs::Left)
{
    clickObject(game, SampleWindowSize, SampleStep, name, button);
}

/// The window's place may be part relative and part pixels; its position places its pivot, a part of its size.
inline void clickWindow(Koro::Testing::GameSession& game, const Koro::GUIWindow* element)
{
    ASSERT_NE(element, nullptr);
    const Koro::UVector2& at = element->getPosition();
    const Koro::UVector2& size = element->getSize();
    const Koro::UVector2& pivot = element->getPivot();
    const auto width = static_cast<float>(SampleWindowSize.width);
    const auto height = static_cast<float>(SampleWindowSize.height);
    const float x = at.x.asAbsolute(width) + (0.5f - pivot.x.relative) * size.x.asAbsolute(width);
    const float y = at.y.asAbsolute(height) + (0.5f - pivot.y.relative) * size.y.asAbsolute(height);
    game.click(static_cast<int>(x), static_cast<int>(y));
    game.advance(SampleStep);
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

/// One booted game per test, with the player's verbs on the sample's objects.
class SamplePlayTest : public Koro::Testing::GameFixture
{
protected:
    static constexpr Koro::Rect2D WindowSize = SampleWindowSize;
    static constexpr float Step = SampleStep;
    static constexpr float SettleSeconds = SampleSettleSeconds;
    /// A chart piece is upright after at most this many turns.
    static constexpr int QuarterTurns = 4;

    /// Boots, lets the level settle and checks that the display is there.
    void start(const Koro::Testing::GameOptions& options)
    {
        boot(options);
        game().advance(SampleSettleSeconds);
        ASSERT_NE(Interface::getInstancePtr(), nullptr);
    }
    void start(const std::string& level) { start(sampleOptions(level)); }

    static Interface& hud() { return Interface::getInstance(); }
    static Koro::GameObject* object(const std::string& name) { return sampleObject(name); }
    static refs::Ptr<SpriteInteractionComponent> sprite(const std::string& name)
    {
        Koro::GameObject* found = object(name);
        return found ? found->getComponent<SpriteInteractionComponent>(false) : refs::Ptr<SpriteInteractionComponent>();
    }
    /// Whether a chart piece's picture shows it turned.
    static bool isTurned(const std::string& image)
    {
        return image.find("_90.") != std::string::npos || image.find("_180.") != std::string::npos ||
               image.find("_270.") != std::string::npos;
    }

    void clickObject(const std::string& name, unsigned int button = Koro::MouseEventArgs::Left)
    {
        Testing::clickObject(game(), name, button);
    }
    void clickWindow(const Koro::GUIWindow* window) { Testing::clickWindow(game(), window); }
    /// Takes what the first slot holds into the hand.
    void takeFromFirstSlot()
    {
        game().click(SampleRoad::FirstSlot.x, SampleRoad::FirstSlot.y);
        game().advance(Step);
    }
};

} // namespace Tumo::Testing
