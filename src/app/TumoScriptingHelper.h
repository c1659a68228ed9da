#pragma once
/// A class of the game's script package without members: scripts see it as `Tumo.ScriptingHelper`, a place for
/// helpers that belong to no object of the game.

namespace Tumo
{

class ScriptingHelper
{
};

} // namespace Tumo
