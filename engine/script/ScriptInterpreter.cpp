#include "engine/script/ScriptInterpreter.h"

#include "engine/core/EventArgs.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "script/ScriptPackage.h"

#include <lua.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

/// Made by tolua++ from the package description.
int tolua_Koro_open(lua_State* state);

namespace Koro
{

namespace
{

constexpr const char* SourceFile = "engine\\script\\ScriptInterpreter";

/// A precompiled chunk makes Lua allocate for each count it holds before finding out whether the bytes are
/// there. While one loads, no block may outgrow the chunk by more than any real chunk needs (a constant takes a
/// byte or more in the file and 16 in memory), plus a margin for the state's own tables.
constexpr std::size_t BinaryChunkGrowth = 16;
constexpr std::size_t BinaryChunkMargin = 64 * 1024;

/// Thrown when Lua fails outside any protected call, where it would otherwise end the process.
class ScriptPanic : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

int panic(lua_State* state)
{
    const char* text = lua_tostring(state, -1);
    throw ScriptPanic(text ? text : "unknown error");
}

int openPackages(lua_State* state)
{
    auto* link = static_cast<refs::Ptr<ScriptPackage::StateLink>*>(lua_touserdata(state, 1));
    luaL_openlibs(state);
    tolua_Koro_open(state);
    ScriptPackage::open(state, link);
    return 0;
}

bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// The function path of a line that does nothing but call it without arguments ("preRun()", "Menu.open();"), or
/// the empty text.
std::string calledFunctionOf(const std::string& line)
{
    std::size_t at = 0;
    auto skipBlanks = [&]
    {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
    };
    auto expect = [&](char c)
    {
        skipBlanks();
        if (at >= line.size() || line[at] != c)
            return false;
        ++at;
        return true;
    };
    skipBlanks();
    const std::size_t start = at;
    do
    {
        if (at >= line.size() || !isIdentifierStart(line[at]))
            return {};
        while (at < line.size() && isIdentifierPart(line[at]))
            ++at;
    } while (at < line.size() && line[at] == '.' && ++at);
    const std::size_t end = at;
    if (!expect('(') || !expect(')'))
        return {};
    expect(';');
    skipBlanks();
    return at == line.size() ? line.substr(start, end - start) : std::string();
}

} // namespace

class ScriptInterpreter::Allocator
{
public:
    static void* allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
    {
        if (newSize == 0)
        {
            std::free(block);
            return nullptr;
        }
        const std::size_t limit = static_cast<Allocator*>(self)->m_limit;
        if (limit != 0 && newSize > oldSize && newSize > limit)
            return nullptr;
        return std::realloc(block, newSize);
    }

    /// While it lives, no block may grow beyond `limit` bytes; Lua reports running out of memory instead.
    class Limit
    {
    public:
        Limit(Allocator& allocator, std::size_t limit) : m_allocator(allocator), m_previous(allocator.m_limit)
        {
            allocator.m_limit = limit;
        }
        ~Limit() { m_allocator.m_limit = m_previous; }
        Limit(const Limit&) = delete;
        Limit& operator=(const Limit&) = delete;

    private:
        Allocator& m_allocator;
        std::size_t m_previous;
    };

private:
    /// 0 for none.
    std::size_t m_limit = 0;
};

ScriptInterpreter::ScriptInterpreter(ScriptResolver resolver)
    : m_resolver(std::move(resolver)), m_allocator(std::make_unique<Allocator>()),
      m_link(refs::makePtr<ScriptPackage::StateLink>())
{
    if (!m_resolver)
        m_resolver = [](const std::string& fileName, const std::string&, std::vector<unsigned char>& bytes)
        { return ResourceLoader::getDefault()->loadRawData(fileName, bytes); };
    m_state = lua_newstate(&Allocator::allocate, m_allocator.get());
    if (!m_state)
        KORO_THROW(MemoryAllocationException, "Cannot create the script state", __LINE__,
                   "Koro::ScriptInterpreter::ScriptInterpreter", SourceFile, 0);
    lua_atpanic(m_state, &panic);
    const int status = lua_cpcall(m_state, &openPackages, &m_link);
    if (status != 0)
    {
        const char* text = lua_tostring(m_state, -1);
        const std::string description = std::string("Cannot open the script packages: ") + (text ? text : "");
        lua_close(m_state);
        KORO_THROW(Exception, description, __LINE__, "Koro::ScriptInterpreter::ScriptInterpreter", SourceFile, 0);
    }
    m_link->state = m_state;
}

ScriptInterpreter::~ScriptInterpreter()
{
    // Handlers that outlive the state must not reach into it, also while closing it collects the scripts' values.
    m_link->state = nullptr;
    lua_close(m_state);
}

bool ScriptInterpreter::executeScriptFile(const std::string& fileName, const std::string& group)
{
    std::vector<unsigned char> bytes;
    if (!m_resolver(fileName, group, bytes))
    {
        KORO_LOG_ERROR("Cannot find the script file '" + fileName + "'");
        return false;
    }
    return run([&]
               { return load(bytes, "@" + fileName, fileName) && ScriptPackage::protectedCall(m_state, 0, fileName); },
               fileName);
}

bool ScriptInterpreter::executeString(const std::string& line, const EventArgs* args)
{
    const std::string function = calledFunctionOf(line);
    if (!function.empty() && !hasFunction(function))
        return false;
    const std::string where = "the line '" + line + "'";
    return run(
        [&]
        {
            std::optional<ScriptPackage::ScopedArguments> arguments;
            if (args)
                arguments.emplace(m_state, *args, lua_gettop(m_state) + 1);
            const std::vector<unsigned char> bytes(line.begin(), line.end());
            if (!load(bytes, line, where))
                return false;
            if (arguments)
                arguments->push();
            return ScriptPackage::protectedCall(m_state, arguments ? 1 : 0, where);
        },
        where);
}

bool ScriptInterpreter::executeScriptedEventHandler(const std::string& functionName, const EventArgs& args)
{
    if (!hasFunction(functionName))
        return false;
    return run(
        [&]
        {
            ScriptPackage::pushGlobal(m_state, functionName);
            return callWithArguments(functionName, args, 0);
        },
        functionName);
}

bool ScriptInterpreter::executeScriptedEventHandlerAlias(const ObjectName& alias, const EventArgs& args)
{
    return executeScriptedEventHandlerAlias(nullptr, alias, args);
}

bool ScriptInterpreter::executeScriptedEventHandlerAlias(ScriptObjectProxy* proxy, const ObjectName& alias,
                                                         const EventArgs& args)
{
    switch (findAlias(proxy, alias))
    {
    case AliasTarget::TableFunction:
    {
        const std::string method = proxy->getTableName() + "." + alias.toString();
        return run(
            [&]
            {
                ScriptPackage::pushGlobal(m_state, method);
                ScriptPackage::pushGlobal(m_state, proxy->getTableName());
                return callWithArguments(method, args, 1);
            },
            method);
    }
    case AliasTarget::GlobalFunction:
        return executeScriptedEventHandler(alias.toString(), args);
    case AliasTarget::None:
        break;
    }
    return false;
}

bool ScriptInterpreter::hasScriptedEventHandlerAlias(ScriptObjectProxy* proxy, const ObjectName& alias)
{
    return findAlias(proxy, alias) != AliasTarget::None;
}

ScriptInterpreter::AliasTarget ScriptInterpreter::findAlias(ScriptObjectProxy* proxy, const ObjectName& alias)
{
    if (!alias.isValid())
        return AliasTarget::None;
    if (proxy && isFunction(proxy->getTableName() + "." + alias.toString()))
        return AliasTarget::TableFunction;
    return isFunction(alias.toString()) ? AliasTarget::GlobalFunction : AliasTarget::None;
}

bool ScriptInterpreter::isFunction(const std::string& path)
{
    ScriptPackage::pushGlobal(m_state, path);
    const bool found = lua_isfunction(m_state, -1);
    lua_pop(m_state, 1);
    return found;
}

bool ScriptInterpreter::hasFunction(const std::string& path)
{
    const bool found = isFunction(path);
    if (!found && m_reportedMissingFunctions.insert(path).second)
        KORO_LOG_WARNING("There is no script function '" + path + "'; calls of it do nothing");
    return found;
}

bool ScriptInterpreter::callWithArguments(const std::string& where, const EventArgs& args, int selfCount)
{
    ScriptPackage::ScopedArguments arguments(m_state, args, lua_gettop(m_state) - selfCount);
    arguments.push();
    bool answer = false;
    return ScriptPackage::protectedCall(m_state, selfCount + 1, where, &answer) && answer;
}

template <class Body> bool ScriptInterpreter::run(Body body, const std::string& where)
{
    const int top = lua_gettop(m_state);
    try
    {
        return body();
    }
    catch (const std::exception& error)
    {
        lua_settop(m_state, top);
        KORO_LOG_ERROR("Script error in " + where + ": " + error.what());
        return false;
    }
}

bool ScriptInterpreter::load(const std::vector<unsigned char>& bytes, const std::string& chunkName,
                             const std::string& where)
{
    const char* data = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    const bool precompiled = bytes.size() > 0 && bytes[0] == static_cast<unsigned char>(LUA_SIGNATURE[0]);
    std::optional<Allocator::Limit> limit;
    if (precompiled)
        limit.emplace(*m_allocator, bytes.size() * BinaryChunkGrowth + BinaryChunkMargin);
    const int status = luaL_loadbuffer(m_state, data, bytes.size(), chunkName.c_str());
    if (status == 0)
        return true;
    ScriptPackage::reportError(m_state, status, where);
    return false;
}

} // namespace Koro
