#include "engine/script/ScriptBinding.h"

#include <exception>
#include <string>

namespace Koro::ScriptBinding
{

namespace
{

/// Runs the bound function held as upvalue. Lua's own errors travel as exceptions of another kind and pass
/// through untouched; the text of the engine's is turned into a script error at the script's position.
int callGuarded(lua_State* state)
{
    const lua_CFunction function = lua_tocfunction(state, lua_upvalueindex(1));
    std::string text;
    try
    {
        return function(state);
    }
    catch (const std::exception& exception)
    {
        text = exception.what();
    }
    luaL_where(state, 1);
    lua_pushlstring(state, text.data(), text.size());
    lua_concat(state, 2);
    return lua_error(state);
}

} // namespace

void registerFunction(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushstring(state, name);
    lua_pushcfunction(state, function);
    lua_pushcclosure(state, &callGuarded, 1);
    lua_rawset(state, -3);
}

} // namespace Koro::ScriptBinding
