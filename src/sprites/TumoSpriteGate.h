#pragma once
/// The gate that both sprite components put before their mouse handling: whether the player may act on a
/// sprite's owner at this moment. The components keep the owner's interaction component and the player's action
/// component weakly and hand them in, so that one that died since is looked up again here. An owner found without an
/// interaction component is not searched again until the component hears, through `onComponentAddedToOwner`, that
/// its owner gained one, and clears its `ownerSearched` flag: every sprite passes the gate on every mouse move, and
/// searching a thousand owners in vain each time cost a tenth of the move. Main thread only.

#include "KoroPtr.h"

namespace Koro
{
class GameObject;
class InteractionComponent;
class PlayerActionComponent;
} // namespace Koro

namespace Tumo
{

/// Looks up again whichever of the two is dead: the owner's interaction component, unless `ownerSearched` says the
/// owner had none when last searched, and the player's action component. Sets `ownerSearched` after a vain search.
void refreshInteractionComponents(const Koro::GameObject* owner, refs::WeakPtr<Koro::InteractionComponent>& interaction,
                                  bool& ownerSearched, refs::WeakPtr<Koro::PlayerActionComponent>& playerAction);

/// False unless "Main" is the top game state. Then, after refreshing the two, true when either is missing, else
/// whether the owner's interaction flags share a bit with the player's action flags.
bool playerMayAct(const Koro::GameObject* owner, refs::WeakPtr<Koro::InteractionComponent>& interaction,
                  bool& ownerSearched, refs::WeakPtr<Koro::PlayerActionComponent>& playerAction);

} // namespace Tumo
