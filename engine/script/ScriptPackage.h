#pragma once
/// The engine's script package "Koro": what its description binds beyond the engine's own functions, and the way
/// engine objects and event arguments reach scripts.
///
/// Objects reach scripts by identity: one script value per object, of the most derived class the package binds, so
/// that comparing objects and keying tables by them works. The value goes dead when its object is destroyed, and a
/// script using it then gets a script error instead of touching freed memory. Event arguments live only during
/// the calls they are passed to. A bound class keeps `Object` as its first base: tolua++ hands one address to the
/// functions of every class of a chain.
///
/// `open` runs once per state, after the generated package has opened; everything else runs on a state that it
/// has prepared.

#include "KoroPtr.h"
#include "engine/core/Object.h"

#include <tolua++.h>

#include <string>

namespace Koro
{

class Component;
class EventArgs;
class GameObject;
class TimedEventManager;

/// A script's hold on a connection it made. The connection stays until it is disconnected or its object goes,
/// whether the script keeps this or not.
class ScriptConnection
{
public:
    explicit ScriptConnection(refs::Ptr<Object::Connection> connection) : m_connection(connection) {}

    void disconnect();
    bool isConnected() const;

private:
    refs::Ptr<Object::Connection> m_connection;
};

namespace ScriptPackage
{

/// The interpreter's state as the handlers that scripts connect see it: null once the interpreter has closed it.
struct StateLink
{
    lua_State* state = nullptr;
};

/// Prepares a state whose generated package has just opened; `link` must outlive the state.
void open(lua_State* state, refs::Ptr<StateLink>* link);

/// Pushes the object as its script value, or nil for null.
void pushObject(lua_State* state, Object* object);

/// Event arguments for the calls made while it lives. The value is inserted at a stack index, below the function
/// to be called, and removed from there at the end, when a script that kept it finds it dead.
class ScopedArguments
{
public:
    ScopedArguments(lua_State* state, const EventArgs& args, int index);
    ~ScopedArguments();
    ScopedArguments(const ScopedArguments&) = delete;
    ScopedArguments& operator=(const ScopedArguments&) = delete;

    /// Pushes the value once more, as an argument.
    void push() const;

private:
    lua_State* m_state;
    int m_index;
    void** m_slot;
};

/// Pushes the value at a global path ("onClick", "Cup.onClick"), looked up without metamethods, or nil.
void pushGlobal(lua_State* state, const std::string& path);

/// Calls the function below the `argumentCount` values on top of the stack and pops them all. False, with the
/// error logged against `where`, when the call failed; `answer` gets whether the first result is true.
bool protectedCall(lua_State* state, int argumentCount, const std::string& where, bool* answer = nullptr);
/// Logs the error that a failed load or call left on top of the stack, and pops it.
void reportError(lua_State* state, int status, const std::string& where);

// Functions that the package description binds as members of its classes.
ScriptConnection connect(Object* object, lua_State* state, const char* event, int function);
/// The component with that type name, or null.
Component* getComponent(GameObject* object, const char* typeName);
Component* getComponentByID(GameObject* object, unsigned int typeID);
/// Calls the function once, with the event arguments, when the seconds have passed on the clock (empty: the game
/// clock).
bool createTimedEvent(TimedEventManager* manager, lua_State* state, float delaySeconds, int function,
                      const char* clock);
/// The task "TimedEventManager", or null.
TimedEventManager* getTimedEventManager();

// What the generated source calls in place of tolua++'s own functions.
/// `tolua_isstring`, also true for a name value.
int isString(lua_State* state, int index, int optional, tolua_Error* error);
/// `tolua_tostring`, also giving the text of a name value.
const char* toString(lua_State* state, int index, const char* fallback);
/// `tolua_pushusertype`, pushing engine objects through `pushObject`.
void pushUserType(lua_State* state, void* value, const char* type);

} // namespace ScriptPackage
} // namespace Koro
