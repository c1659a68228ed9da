#pragma once
/// The state on top while a level loads, created as "LevelChange" by the game-state manager from the factory the
/// application module registers at start-up; the manager owns it. The loading screen pushes and pops it. While it
/// is active the game clock stands still, so that nothing of the game moves while the level is built; the fades of
/// the loading screen run on the outer clock. It carries the loading screen's drawing layer, which the GUI draws only
/// while such a state is on the stack.

#include "engine/runtime/GameState.h"

namespace Tumo
{

class LevelChangeGameState : public Koro::GameState
{
public:
    explicit LevelChangeGameState(const Koro::TaskDesc& desc);
    ~LevelChangeGameState() override;

    void onActivate() override;
    void onDeactivate(Koro::GameState* next) override;

    /// Starts or stops the game clock "DefaultGameClock", the one this state holds still while it is active.
    static void setGameClockRunning(bool running);
};

} // namespace Tumo
