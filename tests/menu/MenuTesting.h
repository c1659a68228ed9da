#pragma once
// What the menu tests share: a game booted to its title menu or straight into play, and the player's clicks on
// menu elements by name.

#include "menu/TumoMenuGameState.h"
#include "menu/TumoMenuLayoutManager.h"
#include "support/GameFixture.h"
#include "support/ResourceGroupFolder.h"

#include "engine/gui/GUIWindow.h"
#include "engine/runtime/GameState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace MenuTesting
{

constexpr Koro::Rect2D WindowSize{1280, 960};
constexpr float Step = 0.05f;
/// Long enough for the menu state's plate fades and a layout's fade, with frames to spare.
constexpr float SettleSeconds = 1.5f;

inline Tumo::MenuLayoutManager& menus()
{
    return Tumo::MenuLayoutManager::getInstance();
}

/// Writes a layout file of a test's own where layouts are looked up, the resource group "General", and gives the
/// name to read it by.
inline std::string writeLayoutFile(Koro::Testing::GameSession& game, const std::string& name, const std::string& text)
{
    const std::filesystem::path folder = game.userDirectory() / "layouts";
    Koro::Testing::writeTextFile(folder / name, text);
    Koro::Testing::relistResourceFolder(folder);
    return name;
}

inline std::string topState()
{
    return Koro::GameStateManager::getInstance().getTopGameStateName().toString();
}

/// The game at its title menu, as a player finds it after the splash screens.
inline Koro::Testing::GameOptions titleOptions()
{
    Koro::Testing::GameOptions options;
    options.windowSize = WindowSize;
    options.step = Step;
    options.settings = {{"game_mode", "Default"}, {"starting_level", "intro"}};
    return options;
}

/// The game in play on the dock, without splash screens or menu.
inline Koro::Testing::GameOptions playOptions()
{
    Koro::Testing::GameOptions options;
    options.windowSize = WindowSize;
    options.step = Step;
    options.settings = {{"game_mode", "None"}, {"starting_level", "dock"}};
    return options;
}

struct Point
{
    int x;
    int y;
};

/// The centre of an element in window pixels, placed in the window as its parent, the whole window, places it.
inline Point centreOf(Koro::Testing::GameSession& game, const std::string& name)
{
    Koro::GUIWindow* window = game.element(name);
    EXPECT_NE(window, nullptr) << name;
    if (!window)
        return {0, 0};
    const auto width = static_cast<float>(WindowSize.width);
    const auto height = static_cast<float>(WindowSize.height);
    const float x = window->getPosition().x.asAbsolute(width) + 0.5f * window->getSize().x.asAbsolute(width);
    const float y = window->getPosition().y.asAbsolute(height) + 0.5f * window->getSize().y.asAbsolute(height);
    return {static_cast<int>(x), static_cast<int>(y)};
}

/// Clicks the centre of an element.
inline void clickElement(Koro::Testing::GameSession& game, const std::string& name,
                         unsigned int button = Koro::MouseEventArgs::Left)
{
    ASSERT_NE(game.element(name), nullptr) << name;
    const Point centre = centreOf(game, name);
    game.click(centre.x, centre.y, button);
}

/// Moves the mouse onto the centre of an element.
inline void hoverElement(Koro::Testing::GameSession& game, const std::string& name)
{
    const Point centre = centreOf(game, name);
    game.move(centre.x, centre.y);
}

/// Clicks an element and waits for the fades it starts.
inline void choose(Koro::Testing::GameSession& game, const std::string& name)
{
    clickElement(game, name);
    game.advance(SettleSeconds);
}

} // namespace MenuTesting
