#pragma once
/// The script interpreter: one Lua 5.1 state with the engine's own script package opened in it.
///
/// The application creates the interpreter once the application object exists (the package publishes it to
/// scripts as `App`), hands it to `Application::setScriptInterpreter` and destroys it after the last script has run.
/// A game's own package is opened on `getLuaState` afterwards. Script files come through the resolver given at
/// construction: source text and precompiled chunks load alike.
///
/// Nothing that goes wrong in a script ends the game. A syntax or run-time error is logged with its file and line,
/// an exception thrown by a bound engine function becomes such an error with the exception's text, and the next
/// call runs as usual. A call of a global function that the scripts do not define does nothing; the first such call
/// of each name is reported with a warning that names the function, later ones are not, so that a game whose main
/// script did not load says once what it lacks. An alias that names no function is left to its holder to report,
/// with what the holder knows of it. Script functions get the event arguments as their one argument, valid during
/// the call only. Main thread only.

#include "KoroPtr.h"
#include "engine/core/ObjectName.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct lua_State;

namespace Koro
{

class EventArgs;

namespace ScriptPackage
{
struct StateLink;
}

/// The script side of one game object: the global Lua table of that name, whose functions handle the object's
/// scripted events before the global functions of the same name do. The table need not exist (yet).
class ScriptObjectProxy
{
public:
    explicit ScriptObjectProxy(const std::string& tableName) : m_tableName(tableName) {}

    const std::string& getTableName() const { return m_tableName; }

private:
    std::string m_tableName;
};

class ScriptInterpreter
{
public:
    /// Replaces `bytes` with the contents of a script file; false when there is no such file. `group` is the
    /// caller's hint where to look; the empty text stands for everywhere.
    using ScriptResolver =
        std::function<bool(const std::string& fileName, const std::string& group, std::vector<unsigned char>& bytes)>;

    /// Without a resolver, files are read through the default `ResourceLoader`.
    explicit ScriptInterpreter(ScriptResolver resolver = {});
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;
    virtual ~ScriptInterpreter();

    lua_State* getLuaState() const { return m_state; }

    /// Runs a script file, source or precompiled; false, with the reason logged, when it is missing, damaged or
    /// fails.
    bool executeScriptFile(const std::string& fileName, const std::string& group);
    /// Runs one line of script, which gets `args` (when given) as its `...`. A line that only calls a global
    /// function without arguments, such as "preRun()", is skipped when no such function exists (warned once).
    bool executeString(const std::string& line, const EventArgs* args = nullptr);
    /// Calls a global function (a dotted path reaches into tables) with the arguments; true when it answered true.
    /// A missing function answers false (warned once).
    virtual bool executeScriptedEventHandler(const std::string& functionName, const EventArgs& args);
    /// The global function the alias names; false for the empty alias and, without a word, for a missing function.
    bool executeScriptedEventHandlerAlias(const ObjectName& alias, const EventArgs& args);
    /// The proxy's table function of that name, called with the table as self, else the global function.
    bool executeScriptedEventHandlerAlias(ScriptObjectProxy* proxy, const ObjectName& alias, const EventArgs& args);
    /// Whether `executeScriptedEventHandlerAlias` with these would find a function to call; logs nothing, so that
    /// the alias's holder can say what names it.
    bool hasScriptedEventHandlerAlias(ScriptObjectProxy* proxy, const ObjectName& alias);

private:
    class Allocator;

    /// Runs a body that works on the state; false, with the reason logged against `where`, when Lua failed
    /// outside any protected call.
    template <class Body> bool run(Body body, const std::string& where);
    /// Pushes the chunk as a function; false, with the error logged, when it does not load.
    bool load(const std::vector<unsigned char>& bytes, const std::string& chunkName, const std::string& where);
    enum class AliasTarget
    {
        None,
        TableFunction,
        GlobalFunction,
    };

    bool isFunction(const std::string& path);
    /// `isFunction`, with a warning the first time a name is missing.
    bool hasFunction(const std::string& path);
    AliasTarget findAlias(ScriptObjectProxy* proxy, const ObjectName& alias);
    /// Calls the function that lies below `selfCount` values on top of the stack, with those and the arguments.
    bool callWithArguments(const std::string& where, const EventArgs& args, int selfCount);

    ScriptResolver m_resolver;
    std::unique_ptr<Allocator> m_allocator;
    /// Shared with the handlers that scripts connect, which must not reach the state once it has gone.
    refs::Ptr<ScriptPackage::StateLink> m_link;
    lua_State* m_state = nullptr;
    /// The missing functions warned about already.
    std::set<std::string> m_reportedMissingFunctions;
};

} // namespace Koro
