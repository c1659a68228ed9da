#include "script/ScriptPackage.h"

#include "KoroEventHandler.h"
#include "engine/core/Component.h"
#include "engine/core/EventArgs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/TimedEventManager.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <typeinfo>

namespace Koro
{

void ScriptConnection::disconnect()
{
    if (m_connection.isValid())
        m_connection->disconnect();
}

bool ScriptConnection::isConnected() const
{
    return m_connection.isValid() && m_connection->isConnected();
}

namespace ScriptPackage
{

namespace
{

// Registry keys: the addresses of these are unique to the package.
/// The table of the script values of objects, by object address. It holds them strongly, so that a value lives as
/// long as its object and can be found to go dead with it.
char ObjectValuesKey;
/// The interpreter's `refs::Ptr<StateLink>`, as light user data.
char StateLinkKey;

/// The stack slots a handler's call takes: the function, the arguments twice and the result.
constexpr int CallStackSlots = 4;

/// Never fired: connecting to it makes an object tell its watch when it goes.
const ObjectName WatchEvent("ScriptObjectWatch");

/// A bound class and the cast that finds whether an object is of it.
template <class Base> struct BoundClass
{
    const char* typeName;
    const void* (*cast)(const Base*);
};

template <class T, class Base> const void* castTo(const Base* object)
{
    return dynamic_cast<const T*>(object);
}

/// Objects are pushed as the first of these that they are: a class comes before its bases, and the last one
/// stands for all others.
constexpr BoundClass<Object> ObjectClasses[] = {
    {"Koro::Component", &castTo<Component, Object>},
    {"Koro::GameObject", &castTo<GameObject, Object>},
    {"Koro::ApplicationModule", &castTo<ApplicationModule, Object>},
    {"Koro::Application", &castTo<Application, Object>},
    {"Koro::Level", &castTo<Level, Object>},
    {"Koro::LevelManager", &castTo<LevelManager, Object>},
    {"Koro::TimedEventManager", &castTo<TimedEventManager, Object>},
    {"Koro::SoundManagerOAL", &castTo<SoundManagerOAL, Object>},
    {"Koro::Object", &castTo<Object, Object>},
};

constexpr BoundClass<EventArgs> ArgumentClasses[] = {
    {"Koro::GameObjectEventArgs", &castTo<GameObjectEventArgs, EventArgs>},
    {"Koro::ObjectsCombinedEventArgs", &castTo<ObjectsCombinedEventArgs, EventArgs>},
    {"Koro::ObjectEventArgs", &castTo<ObjectEventArgs, EventArgs>},
    {"Koro::AnimationEventArgs", &castTo<AnimationEventArgs, EventArgs>},
    {"Koro::LevelChangedEventArgs", &castTo<LevelChangedEventArgs, EventArgs>},
    {"Koro::TaskEventArgs", &castTo<TaskEventArgs, EventArgs>},
    {"Koro::EventArgs", &castTo<EventArgs, EventArgs>},
};

/// Classes that scripts construct. Their `new` makes values that Lua collects, as `new_local` does: a script has
/// no way to free what it makes.
constexpr const char* ConstructibleClasses[] = {"Koro::ObjectName", "Koro::EventArgs"};

/// The name class is also known to scripts and to a game's package as "ObjectName". Each of these type names
/// passes the checks of the other.
constexpr const char* NameTypeName = "Koro::ObjectName";
constexpr const char* NameAliasTypeName = "ObjectName";
constexpr std::string_view ConstPrefix = "const ";
/// The const form takes both: a game's package hands out its names as const. Spelled out, since every text
/// argument is checked against it.
constexpr const char* ConstNameTypeName = "const Koro::ObjectName";

template <class Base, std::size_t N>
const BoundClass<Base>* findClass(const BoundClass<Base> (&classes)[N], const Base* value, const void*& typed)
{
    for (const BoundClass<Base>& bound : classes)
    {
        typed = bound.cast(value);
        if (typed)
            return &bound;
    }
    return nullptr;
}

/// Makes the value on top of the stack an object of the type for tolua++: its metatable and no peer table.
void setUserType(lua_State* state, const char* typeName)
{
    luaL_getmetatable(state, typeName);
    lua_setmetatable(state, -2);
    lua_pushvalue(state, TOLUA_NOPEER);
    lua_setfenv(state, -2);
}

void pushObjectValues(lua_State* state)
{
    lua_pushlightuserdata(state, &ObjectValuesKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
}

refs::Ptr<StateLink> linkOf(lua_State* state)
{
    lua_pushlightuserdata(state, &StateLinkKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* link = static_cast<refs::Ptr<StateLink>*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return link ? *link : refs::Ptr<StateLink>();
}

/// Kills the script value of an object that goes. It holds no pointer into Lua: the value is found again by the
/// object's address, which stays the key until this runs.
class ObjectWatch : public EventHandlerBase
{
public:
    ObjectWatch(refs::Ptr<StateLink> link, const Object* object) : m_link(link), m_object(object) {}
    ~ObjectWatch() override
    {
        lua_State* state = m_link->state;
        if (!state || !lua_checkstack(state, 3))
            return;
        pushObjectValues(state);
        lua_pushlightuserdata(state, const_cast<Object*>(m_object));
        lua_rawget(state, -2);
        if (void** slot = static_cast<void**>(lua_touserdata(state, -1)))
            *slot = nullptr;
        lua_pop(state, 1);
        lua_pushlightuserdata(state, const_cast<Object*>(m_object));
        lua_pushnil(state);
        lua_rawset(state, -3);
        lua_pop(state, 1);
    }

    bool call(const EventArgs&) override { return false; }
    bool equals(const EventHandlerBase& other) const override { return &other == this; }
    const std::type_info& getTypeInfo() const override { return typeid(ObjectWatch); }

private:
    refs::Ptr<StateLink> m_link;
    const Object* m_object;
};

/// A Lua function connected to an event or waiting as a timed event; the registry holds the function while the
/// handler lives.
class LuaFunctionHandler : public EventHandlerBase
{
public:
    LuaFunctionHandler(refs::Ptr<StateLink> link, int reference, const std::string& where)
        : m_link(link), m_reference(reference), m_where(where)
    {
    }
    ~LuaFunctionHandler() override
    {
        if (lua_State* state = m_link->state)
            luaL_unref(state, LUA_REGISTRYINDEX, m_reference);
    }

    bool call(const EventArgs& args) override
    {
        lua_State* state = m_link->state;
        if (!state)
            return false;
        if (!lua_checkstack(state, CallStackSlots))
        {
            KORO_LOG_ERROR("No room on the script stack for " + m_where);
            return false;
        }
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_reference);
        ScopedArguments arguments(state, args, lua_gettop(state));
        arguments.push();
        bool answer = false;
        return protectedCall(state, 1, m_where, &answer) && answer;
    }
    bool equals(const EventHandlerBase& other) const override { return &other == this; }
    const std::type_info& getTypeInfo() const override { return typeid(LuaFunctionHandler); }

private:
    refs::Ptr<StateLink> m_link;
    int m_reference;
    std::string m_where;
};

/// Takes the function at the stack index into the registry for a new handler; a script error when it is none.
refs::Ptr<EventHandlerBase> makeFunctionHandler(lua_State* state, int function, const std::string& where)
{
    luaL_checktype(state, function, LUA_TFUNCTION);
    lua_pushvalue(state, function);
    const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
    return refs::makePtr<LuaFunctionHandler>(linkOf(state), reference, where);
}

bool isNameValue(lua_State* state, int index)
{
    tolua_Error error;
    return lua_isuserdata(state, index) && tolua_isusertype(state, index, ConstNameTypeName, 0, &error);
}

bool isObjectTypeName(std::string_view type)
{
    if (type.starts_with(ConstPrefix))
        type.remove_prefix(ConstPrefix.size());
    for (const BoundClass<Object>& bound : ObjectClasses)
        if (type == bound.typeName)
            return true;
    return false;
}

/// Lets values of type `type` pass the checks for `alsoType`, in tolua++'s table of base classes.
void addSuperType(lua_State* state, const std::string& type, const std::string& alsoType)
{
    lua_pushstring(state, "tolua_super");
    lua_rawget(state, LUA_REGISTRYINDEX);
    luaL_getmetatable(state, type.c_str());
    lua_pushvalue(state, -1);
    lua_rawget(state, -3);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, -2);
        lua_pushvalue(state, -2);
        lua_rawset(state, -5);
    }
    lua_pushstring(state, alsoType.c_str());
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    lua_pop(state, 3);
}

int collectName(lua_State* state)
{
    delete static_cast<ObjectName*>(tolua_tousertype(state, 1, nullptr));
    return 0;
}

/// Copies a field of a class table, which is the type name's metatable, to another field.
void copyClassField(lua_State* state, const char* type, const char* fromField, const char* toField)
{
    luaL_getmetatable(state, type);
    lua_pushstring(state, toField);
    lua_pushstring(state, fromField);
    lua_rawget(state, -3);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

/// The type "ObjectName": the name class under its second type name. The global `ObjectName` builds names as
/// `Koro.ObjectName` does.
void openNameAlias(lua_State* state)
{
    tolua_usertype(state, NameAliasTypeName);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_cclass(state, NameAliasTypeName, NameAliasTypeName, NameTypeName, &collectName);
    tolua_endmodule(state);
    luaL_getmetatable(state, NameTypeName);
    lua_setglobal(state, NameAliasTypeName);

    // The class declaration made "ObjectName" a kind of "Koro::ObjectName"; this is the other way round.
    const std::string constPrefix(ConstPrefix);
    addSuperType(state, NameTypeName, NameAliasTypeName);
    addSuperType(state, NameTypeName, constPrefix + NameAliasTypeName);
    addSuperType(state, ConstNameTypeName, constPrefix + NameAliasTypeName);
}

} // namespace

void open(lua_State* state, refs::Ptr<StateLink>* link)
{
    lua_pushlightuserdata(state, &StateLinkKey);
    lua_pushlightuserdata(state, link);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, &ObjectValuesKey);
    lua_newtable(state);
    lua_rawset(state, LUA_REGISTRYINDEX);

    for (const char* type : ConstructibleClasses)
        copyClassField(state, type, "new_local", "new");
    openNameAlias(state);
    if (Application* application = Application::getInstancePtr())
    {
        pushObject(state, application);
        lua_setglobal(state, "App");
    }
}

void pushObject(lua_State* state, Object* object)
{
    const void* typed = nullptr;
    const BoundClass<Object>* bound = object ? findClass(ObjectClasses, object, typed) : nullptr;
    if (!bound)
    {
        lua_pushnil(state);
        return;
    }
    // A class whose `Object` part is not at its start would hand the functions of its bases a wrong address.
    if (typed != object)
    {
        bound = &std::end(ObjectClasses)[-1];
        typed = object;
    }
    pushObjectValues(state);
    lua_pushlightuserdata(state, object);
    lua_rawget(state, -2);
    if (void** slot = static_cast<void**>(lua_touserdata(state, -1)))
    {
        // Pushed before, perhaps while a base class's constructor ran and the object was of that class.
        *slot = const_cast<void*>(typed);
        setUserType(state, bound->typeName);
        lua_remove(state, -2);
        return;
    }
    lua_pop(state, 1);
    void** slot = static_cast<void**>(lua_newuserdata(state, sizeof(void*)));
    *slot = const_cast<void*>(typed);
    setUserType(state, bound->typeName);
    lua_pushlightuserdata(state, object);
    lua_pushvalue(state, -2);
    lua_rawset(state, -4);
    lua_remove(state, -2);
    // An object already destroyed refuses the connection, which drops the watch, which kills the value at once.
    object->connect(WatchEvent, refs::makePtr<ObjectWatch>(linkOf(state), object), 0, false, false, nullptr);
}

ScopedArguments::ScopedArguments(lua_State* state, const EventArgs& args, int index) : m_state(state), m_index(index)
{
    const void* typed = nullptr;
    const BoundClass<EventArgs>* bound = findClass(ArgumentClasses, &args, typed);
    m_slot = static_cast<void**>(lua_newuserdata(state, sizeof(void*)));
    *m_slot = const_cast<void*>(typed);
    setUserType(state, bound->typeName);
    lua_insert(state, index);
}

ScopedArguments::~ScopedArguments()
{
    *m_slot = nullptr;
    // A failure outside any protected call may have emptied the stack already.
    if (m_index <= lua_gettop(m_state))
        lua_remove(m_state, m_index);
}

void ScopedArguments::push() const
{
    lua_pushvalue(m_state, m_index);
}

void pushGlobal(lua_State* state, const std::string& path)
{
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (lua_istable(state, -1))
    {
        const std::size_t end = std::min(path.find('.', start), path.size());
        lua_pushlstring(state, path.data() + start, end - start);
        lua_rawget(state, -2);
        lua_remove(state, -2);
        if (end == path.size())
            return;
        start = end + 1;
    }
    lua_pop(state, 1);
    lua_pushnil(state);
}

bool protectedCall(lua_State* state, int argumentCount, const std::string& where, bool* answer)
{
    const int status = lua_pcall(state, argumentCount, 1, 0);
    if (status != 0)
    {
        reportError(state, status, where);
        return false;
    }
    if (answer)
        *answer = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return true;
}

void reportError(lua_State* state, int status, const std::string& where)
{
    std::string message;
    switch (status)
    {
    case LUA_ERRRUN:
    case LUA_ERRSYNTAX:
    case LUA_ERRMEM:
    case LUA_ERRERR:
        if (lua_isstring(state, -1))
        {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            message.assign(text, length);
        }
        else
            message = std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
        break;
    default:
        // Lua's C++ build turns an exception it does not know into this status and keeps nothing of it.
        message = "a bound function threw an exception";
        break;
    }
    lua_pop(state, 1);
    KORO_LOG_ERROR("Script error in " + where + ": " + message);
}

int isString(lua_State* state, int index, int optional, tolua_Error* error)
{
    return tolua_isstring(state, index, optional, error) || isNameValue(state, index);
}

const char* toString(lua_State* state, int index, const char* fallback)
{
    if (!isNameValue(state, index))
        return tolua_tostring(state, index, fallback);
    // Names keep their texts for the whole run, so the pointer outlives the value.
    const auto* name = static_cast<const ObjectName*>(tolua_tousertype(state, index, nullptr));
    return name ? name->c_str() : fallback;
}

void pushUserType(lua_State* state, void* value, const char* type)
{
    if (isObjectTypeName(type))
        pushObject(state, static_cast<Object*>(value));
    else
        tolua_pushusertype(state, value, type);
}

ScriptConnection connect(Object* object, lua_State* state, const char* event, int function)
{
    const ObjectName eventName(event);
    refs::Ptr<EventHandlerBase> handler = makeFunctionHandler(
        state, function, "the handler of " + eventName.toString() + " of " + object->getNameAsString());
    return ScriptConnection(object->connect(eventName, handler, 0, false, false, nullptr));
}

Component* getComponent(GameObject* object, const char* typeName)
{
    return object->getComponentByTypeName(typeName).get();
}

Component* getComponentByID(GameObject* object, unsigned int typeID)
{
    return object->getComponentByID(typeID, false).get();
}

bool createTimedEvent(TimedEventManager* manager, lua_State* state, float delaySeconds, int function, const char* clock)
{
    refs::Ptr<EventHandlerBase> handler = makeFunctionHandler(state, function, "a timed event");
    return manager->create(delaySeconds, handler, ObjectName(clock)) != nullptr;
}

TimedEventManager* getTimedEventManager()
{
    TaskManager* tasks = TaskManager::getInstancePtr();
    if (!tasks)
        return nullptr;
    return dynamic_cast<TimedEventManager*>(tasks->getByName(TaskManager::TimedEventManagerName, false));
}

} // namespace ScriptPackage
} // namespace Koro
