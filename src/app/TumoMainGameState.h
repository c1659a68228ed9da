#pragma once
/// The state of play, created as "Main" by the game-state manager from the factory the application module
/// registers at start-up; the manager owns it. Each activation restacks the sprite layers, and each activation and
/// deactivation lays the screen out again for what is now on top.

#include "engine/runtime/GameState.h"

namespace Tumo
{

class MainGameState : public Koro::GameState
{
public:
    explicit MainGameState(const Koro::TaskDesc& desc);
    ~MainGameState() override;

    void onActivate() override;
    void onDeactivate(Koro::GameState* next) override;
};

} // namespace Tumo
