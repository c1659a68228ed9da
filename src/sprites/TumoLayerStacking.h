#pragma once
/// The drawing order of a level's sprite layers and of the clickable sprites that are their children: from back
/// to front, for each layer in ascending LayerZValue, its sprites in the owner's child order, then the layer's own
/// window. The order lives only in the GUI's window stack and is rebuilt whole by
/// `SpriteLayerComponent::updateLayerOrder`, whose stacking members are defined beside `restackWindow`.
///
/// Windows that are always on top (the heads-up display, the side borders) stay above every layer and sprite.

namespace Koro
{
class GUIWindow;
}

namespace Tumo
{

/// Takes the window out of any always-on-top group, brings it in front of every window of the normal group
/// restacked before it and fixes its place there until the next restack. Layers and sprites share it.
void restackWindow(Koro::GUIWindow& window);

} // namespace Tumo
