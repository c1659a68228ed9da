#pragma once
/// The names of the game's own game states; each is the state's object name and its factory's type name.

#include "engine/core/ObjectName.h"

namespace Tumo::GameStateNames
{

inline const Koro::ObjectName Menu("TumoMenu");
inline const Koro::ObjectName Main("Main");
inline const Koro::ObjectName LevelChange("LevelChange");

} // namespace Tumo::GameStateNames
