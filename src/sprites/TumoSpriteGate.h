#pragma once
/// The gate that both sprite components put before their mouse handling: whether the player may act on a
/// sprite's owner at this moment. The components keep the owner's interaction component and the player's action
/// component weakly and hand them in, so that one that died since is looked up again here. Main thread only.

#include "KoroPtr.h"

namespace Koro
{
class GameObject;
class InteractionComponent;
class PlayerActionComponent;
} // namespace Koro

namespace Tumo
{

/// Looks up again whichever of the two is dead: the owner's interaction component, the player's action component.
void refreshInteractionComponents(const Koro::GameObject* owner, refs::WeakPtr<Koro::InteractionComponent>& interaction,
                                  refs::WeakPtr<Koro::PlayerActionComponent>& playerAction);

/// False unless "Main" is the top game state. Then, after refreshing the two, true when either is missing, else
/// whether the owner's interaction flags share a bit with the player's action flags.
bool playerMayAct(const Koro::GameObject* owner, refs::WeakPtr<Koro::InteractionComponent>& interaction,
                  refs::WeakPtr<Koro::PlayerActionComponent>& playerAction);

} // namespace Tumo
