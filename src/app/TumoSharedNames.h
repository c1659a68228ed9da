#pragma once
/// Names that several parts of the game use alike.

#include "engine/core/ObjectName.h"

namespace Tumo
{

/// The string table of every text the game itself shows: menus, the display, messages.
inline const Koro::ObjectName InterfaceStringTable("Interface");

/// The bars beside the reference area, made by the layout; the search mask stays between them.
inline const Koro::ObjectName LeftBorderName("Tumo/Border/Left");
inline const Koro::ObjectName RightBorderName("Tumo/Border/Right");

/// The default inventory interaction of an item that is combined with another rather than used.
inline const Koro::ObjectName CombineInteraction("ID_COMBINE");

} // namespace Tumo
