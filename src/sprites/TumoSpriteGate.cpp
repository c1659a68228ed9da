#include "TumoSpriteGate.h"
#include "TumoGameStateNames.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/PlayerActionComponent.h"

namespace Tumo
{

namespace
{

/// Sprites react only to play, not under a menu or a level change.

} // namespace

void refreshInteractionComponents(const Koro::GameObject* owner, refs::WeakPtr<Koro::InteractionComponent>& interaction,
                                  bool& ownerSearched, refs::WeakPtr<Koro::PlayerActionComponent>& playerAction)
{
    if (interaction.isNull() && owner && !ownerSearched)
    {
        interaction = owner->getComponent<Koro::InteractionComponent>(false);
        ownerSearched = interaction.isNull();
    }
    if (playerAction.isNull())
    {
        const Koro::Application* application = Koro::Application::getInstancePtr();
        if (const Koro::GameObject* player = application ? application->getPlayer() : nullptr)
            playerAction = player->getComponent<Koro::PlayerActionComponent>(false);
    }
}

bool playerMayAct(const Koro::GameObject* owner, refs::WeakPtr<Koro::InteractionComponent>& interaction,
                  bool& ownerSearched, refs::WeakPtr<Koro::PlayerActionComponent>& playerAction)
{
    const Koro::GameStateManager* states = Koro::GameStateManager::getInstancePtr();
    if (!states || states->getTopGameStateName() != GameStateNames::Main)
        return false;
    refreshInteractionComponents(owner, interaction, ownerSearched, playerAction);
    const Koro::InteractionComponent* ownerInteraction = interaction.get();
    const Koro::PlayerActionComponent* playerActions = playerAction.get();
    if (!ownerInteraction || !playerActions)
        return true;
    return (ownerInteraction->getInteractionFlags() & playerActions->getActionFlags()) != 0;
}

} // namespace Tumo
