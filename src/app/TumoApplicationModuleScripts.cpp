// The game's script package on the interpreter, and the two globals through which scripts reach the module and
// the heads-up display.

#include "TumoApplicationModule.h"

#include "engine/runtime/Application.h"
#include "engine/script/ScriptInterpreter.h"

#include <tolua++.h>

/// Generated from the package description.
TOLUA_API int tolua_Tumo_open(lua_State* state);

namespace Tumo
{

namespace
{

const char* const ModuleGlobalLine = "TumoApp=Tumo.TumoApplicationModule:toSelfType(App:getApplicationModule())";
/// Nil when there is no display yet; the global is not set again later.
const char* const InterfaceGlobalLine = "Interface=Tumo.Interface:getInstancePtr()";

} // namespace

TumoApplicationModule* TumoApplicationModule::toSelfType(Koro::ApplicationModule* module)
{
    return dynamic_cast<TumoApplicationModule*>(module);
}

void TumoApplicationModule::openScriptPackage()
{
    Koro::ScriptInterpreter* interpreter = application->getScriptInterpreter();
    if (!interpreter)
        return;
    tolua_Tumo_open(interpreter->getLuaState());
    interpreter->executeString(ModuleGlobalLine, nullptr);
    interpreter->executeString(InterfaceGlobalLine, nullptr);
}

} // namespace Tumo
