#pragma once
/// Makes the functions of a tolua++ package safe to throw. With the Lua that the engine links, a C++ exception
/// out of a bound function becomes a script error without its text; a function registered through
/// `registerFunction` turns the exception into a script error that carries the text and the script's position.
///
/// A package description includes this header (`$#include "engine/script/ScriptBinding.h"`) before anything
/// else it binds: the generated source then registers all its functions through the guard. No other source
/// includes it, since it renames `tolua_function`.

#include <tolua++.h>

namespace Koro::ScriptBinding
{

/// Registers `function` under `name` in the table on top of the stack, as `tolua_function` does, guarded.
void registerFunction(lua_State* state, const char* name, lua_CFunction function);

} // namespace Koro::ScriptBinding

#define tolua_function ::Koro::ScriptBinding::registerFunction
