#include "KoroAnimableProperty.h"
#include "KoroProperty.h"
#include "core/Lamp.h"
#include "core/Recorders.h"
#include "engine/core/Animation.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Task.h"
#include "engine/script/ScriptBinding.h"
#include "engine/script/ScriptInterpreter.h"
#include "engine/story/Quest.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Koro;
using Koro::Testing::LogRecorder;
using testing_support::Lamp;

namespace
{

const ObjectName GameClock("DefaultGameClock");

std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

int appendChunk(lua_State*, const void* data, std::size_t size, void* out)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(out);
    bytes->insert(bytes->end(), static_cast<const unsigned char*>(data),
                  static_cast<const unsigned char*>(data) + size);
    return 0;
}

/// The source compiled as the release build ships it, under the chunk name "=t".
std::vector<unsigned char> precompiled(const std::string& source)
{
    lua_State* state = luaL_newstate();
    std::vector<unsigned char> bytes;
    EXPECT_EQ(luaL_loadbuffer(state, source.data(), source.size(), "=t"), 0);
    lua_dump(state, &appendChunk, &bytes);
    lua_close(state);
    return bytes;
}

int throwRuntimeError(lua_State*)
{
    throw std::runtime_error("the lamp is broken");
}

/// isType(value, typeName): whether a function declared with that type name would take the value.
int isType(lua_State* state)
{
    tolua_Error error;
    lua_pushboolean(state, tolua_isusertype(state, 1, lua_tostring(state, 2), 0, &error));
    return 1;
}

/// gameName(text, typeName): a name value of that type, as a game's own package hands them out.
int gameName(lua_State* state)
{
    tolua_pushusertype(state, new ObjectName(lua_tostring(state, 1)), lua_tostring(state, 2));
    tolua_register_gc(state, lua_gettop(state));
    return 1;
}

class ScriptTest : public ::testing::Test
{
protected:
    ScriptTest()
        : interpreter(
              [this](const std::string& fileName, const std::string&, std::vector<unsigned char>& bytes)
              {
                  auto it = files.find(fileName);
                  if (it == files.end())
                      return false;
                  bytes = it->second;
                  return true;
              })
    {
    }

    /// Runs the line and reads back the global `result`.
    bool yields(const std::string& line)
    {
        if (!interpreter.executeString("result = nil; " + line))
            return false;
        lua_State* state = interpreter.getLuaState();
        lua_getglobal(state, "result");
        const bool result = lua_toboolean(state, -1);
        lua_pop(state, 1);
        return result;
    }

    std::string global(const char* name)
    {
        lua_State* state = interpreter.getLuaState();
        lua_getglobal(state, name);
        const char* text = lua_tostring(state, -1);
        std::string value = text ? text : "";
        lua_pop(state, 1);
        return value;
    }

    /// Gives the object to scripts as the global of that name.
    void publish(const char* name, Object& object)
    {
        const EventArgs args(&object);
        ASSERT_TRUE(interpreter.executeString(std::string(name) + " = (...):getObject()", &args));
    }

    bool loggedError(const std::string& part) const { return errors.logged(LogLevel::Error, part); }
    bool loggedNoError() const
    {
        for (const LogRecorder::Message& message : errors.messages)
            if (message.level == LogLevel::Error)
                return false;
        return true;
    }

    LogManager logs;
    LogRecorder errors{*logs.getDefaultLog()};
    LogRecorder debug{*logs.getDefaultDebugLog()};
    AnimationManager animations;
    std::map<std::string, std::vector<unsigned char>> files;
    ScriptInterpreter interpreter;
};

TEST_F(ScriptTest, RunsSourceAndPrecompiledFilesAndLines)
{
    const std::string source = "runs = (runs or 0) + 1";
    files["main.lua"] = bytesOf(source);
    files["main.bin"] = precompiled(source);

    EXPECT_TRUE(interpreter.executeScriptFile("main.lua", ""));
    EXPECT_TRUE(interpreter.executeScriptFile("main.bin", ""));
    EXPECT_TRUE(interpreter.executeString("runs = runs * 10", nullptr));
    EXPECT_EQ(global("runs"), "20");

    Lamp lamp("hall");
    const EventArgs args(&lamp);
    EXPECT_TRUE(interpreter.executeString("sender = (...):getObject():getNameAsString()", &args));
    EXPECT_EQ(global("sender"), "hall");
    EXPECT_TRUE(loggedNoError());
}

TEST_F(ScriptTest, FailuresAreLoggedWithFileAndLineAndTheNextCallWorks)
{
    std::vector<unsigned char> truncated = precompiled("x = 1");
    truncated.resize(truncated.size() / 2);
    // The count of the chunk's instructions, just after its header, source name and four small fields. Lua would
    // allocate the 64 MiB it asks for before finding that the bytes are not there.
    constexpr std::size_t CodeCountOffset = 12 + 8 + 3 + 4 + 4 + 4;
    std::vector<unsigned char> hugeCount = precompiled("x = 1");
    const std::uint32_t huge = 16 * 1024 * 1024;
    std::memcpy(hugeCount.data() + CodeCountOffset, &huge, sizeof huge);

    struct Case
    {
        const char* file;
        std::vector<unsigned char> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"syntax.lua", bytesOf("x = 1\ny = = 2"), "syntax.lua:2:"},
        {"runtime.lua", bytesOf("local door\n\ndoor.open = true"), "runtime.lua:3: attempt to index local 'door'"},
        {"thrown.lua", bytesOf("\nerror({})"), "(error object is a table value)"},
        {"truncated.bin", truncated, "truncated"},
        {"hugecount.bin", hugeCount, "not enough memory"},
        {"missing.lua", {}, "Cannot find the script file 'missing.lua'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        if (c.file != std::string("missing.lua"))
            files[c.file] = c.bytes;
        errors.messages.clear();
        EXPECT_FALSE(interpreter.executeScriptFile(c.file, ""));
        EXPECT_TRUE(loggedError(c.logged));
        EXPECT_TRUE(yields("result = true"));
    }

    EXPECT_FALSE(interpreter.executeString("local t = nil; t.x = 1"));
    EXPECT_TRUE(loggedError("[string \"local t = nil; t.x = 1\"]:1:"));
    EXPECT_FALSE(interpreter.executeString("if then"));
    EXPECT_TRUE(loggedError("[string \"if then\"]:1:"));
    EXPECT_TRUE(yields("result = true"));
}

TEST_F(ScriptTest, ExceptionsOfBoundFunctionsBecomeScriptErrorsWithTheirText)
{
    QuestManager quests;
    std::string missingQuest;
    try
    {
        quests.getByName("Missing", true);
    }
    catch (const Exception& exception)
    {
        missingQuest = exception.getDescription();
    }
    ASSERT_FALSE(missingQuest.empty());

    lua_State* state = interpreter.getLuaState();
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    ScriptBinding::registerFunction(state, "guardedThrow", &throwRuntimeError);
    lua_pop(state, 1);
    lua_register(state, "unguardedThrow", &throwRuntimeError);

    struct Case
    {
        const char* call;
        std::string logged;
    };
    const Case cases[] = {
        {"Koro.QuestManager:getInstancePtr():getByName('Missing', true)", missingQuest},
        {"Koro.QuestManager:getInstancePtr():getByName('Missing', true)", "throws.lua:2:"},
        {"guardedThrow()", "throws.lua:2: the lamp is broken"},
        // A function registered past the guard: the interpreter still reports it, without the text.
        {"unguardedThrow()", "a bound function threw an exception"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        files["throws.lua"] = bytesOf(std::string("local before = 1\n") + c.call + "\n");
        errors.messages.clear();
        EXPECT_FALSE(interpreter.executeScriptFile("throws.lua", ""));
        EXPECT_TRUE(loggedError(c.logged));
        EXPECT_TRUE(yields("result = Koro.QuestManager:getInstancePtr():getByName('Missing') == nil"));
    }
}

TEST_F(ScriptTest, NamesPassUnderBothTypeNames)
{
    lua_State* state = interpreter.getLuaState();
    lua_register(state, "isType", &isType);
    lua_register(state, "gameName", &gameName);
    Lamp lamp;
    lamp.setAlpha(0.5f);
    publish("lamp", lamp);
    ASSERT_TRUE(interpreter.executeString(
        "engineName, gameName, constName, globalName = Koro.ObjectName('Alpha'), gameName('Alpha', 'ObjectName'), "
        "gameName('Alpha', 'const ObjectName'), ObjectName('Alpha')"));

    const char* checks[] = {
        "isType(engineName, 'ObjectName') and isType(engineName, 'const ObjectName')",
        "isType(gameName, 'Koro::ObjectName') and isType(gameName, 'const Koro::ObjectName')",
        "isType(globalName, 'ObjectName') and isType(globalName, 'Koro::ObjectName')",
        "not isType(lamp, 'ObjectName') and not isType(lamp, 'Koro::ObjectName')",
        "isType(constName, 'const Koro::ObjectName') and not isType(constName, 'Koro::ObjectName')",
        "gameName:toString() == 'Alpha' and constName:getName() == engineName:getName()",
        "engineName == globalName and engineName == Koro.ObjectName:new('Alpha')",
        "not Koro.ObjectName():isValid() and Koro.ObjectName(''):toString() == '0x0'",
        "lamp:get(engineName) == '0.5' and lamp:get(gameName) == '0.5' and lamp:get(constName) == '0.5'",
        "lamp:getName() == Koro.ObjectName('lamp')",
    };
    for (const char* check : checks)
    {
        SCOPED_TRACE(check);
        EXPECT_TRUE(yields(std::string("result = ") + check));
    }
    EXPECT_TRUE(loggedNoError());
}

TEST_F(ScriptTest, PropertiesAreSetReadAndAnimatedFromScripts)
{
    Lamp lamp;
    publish("lamp", lamp);

    ASSERT_TRUE(interpreter.executeString("lamp:set('Alpha', '0.25'); lamp:setBool('Visible', false)"));
    EXPECT_FLOAT_EQ(lamp.getAlpha(), 0.25f);
    EXPECT_FALSE(lamp.isVisible());
    EXPECT_TRUE(yields("result = lamp:get('Alpha') == '0.25' and lamp:getFloat('Alpha') == 0.25 and "
                       "lamp:getBool('Visible') == false and lamp:hasObjectProperty('Visible')"));

    ASSERT_TRUE(interpreter.executeString("lamp:setFloat('Alpha', 0)"));
    EXPECT_TRUE(yields("result = lamp:animate('Alpha', 1, 2) and not lamp:animate('Colour', 1, 2)"));
    animations.advance(GameClock, 1.0f);
    EXPECT_FLOAT_EQ(lamp.getAlpha(), 0.5f);
    ASSERT_TRUE(interpreter.executeString("lamp:stopAnimatingProperty('Alpha')"));
    animations.advance(GameClock, 1.0f);
    EXPECT_FLOAT_EQ(lamp.getAlpha(), 0.5f);
    EXPECT_TRUE(loggedNoError());
}

TEST_F(ScriptTest, ConnectedFunctionsRunAndGoWithTheirObject)
{
    GameObject* door = new GameObject("door");
    publish("door", *door);
    ASSERT_TRUE(interpreter.executeString(R"(
        handlers = setmetatable({}, {__mode = "k"})
        local function onKnocked(args)
            knockedBy = args:getObject():getNameAsString()
            kept = args
            return true
        end
        handlers[onKnocked] = true
        connection = door:connect("EventKnocked", onKnocked)
        door:connect("EventKnocked", function() lateRuns = true end):disconnect()
    )"));

    EXPECT_TRUE(door->fire("EventKnocked", EventArgs(door)));
    EXPECT_EQ(global("knockedBy"), "door");
    EXPECT_EQ(global("lateRuns"), "");
    // Arguments live as long as the call; a script that kept them finds them dead.
    EXPECT_FALSE(interpreter.executeString("kept:getObject()"));
    EXPECT_TRUE(loggedError("invalid 'self' in function 'getObject'"));

    Object::destroy(door);
    EXPECT_TRUE(yields("collectgarbage('collect'); result = next(handlers) == nil and not connection:isConnected()"));
    errors.messages.clear();
    EXPECT_FALSE(interpreter.executeString("door:getName()"));
    EXPECT_TRUE(loggedError("invalid 'self' in function 'getName'"));
}

TEST_F(ScriptTest, ScriptedHandlersAnswerAndEachMissingOneIsWarnedOnce)
{
    files["handlers.lua"] = bytesOf(R"(
        function onClicked(args) clicked = args:getSecondObject():getNameAsString(); return true end
        Cup = {}
        function Cup:ScriptMouseClickLeft(args) selfIsCup = self == Cup; return true end
    )");
    ASSERT_TRUE(interpreter.executeScriptFile("handlers.lua", ""));
    Object window("window");
    Object owner("cup");
    const ObjectEventArgs args(&window, &owner);
    ScriptObjectProxy cup("Cup");

    EXPECT_TRUE(interpreter.executeScriptedEventHandler("onClicked", args));
    EXPECT_EQ(global("clicked"), "cup");
    EXPECT_TRUE(interpreter.executeScriptedEventHandlerAlias(&cup, "ScriptMouseClickLeft", args));
    EXPECT_TRUE(yields("result = selfIsCup"));
    EXPECT_TRUE(interpreter.executeScriptedEventHandlerAlias(&cup, "onClicked", args));

    EXPECT_TRUE(interpreter.hasScriptedEventHandlerAlias(&cup, "ScriptMouseClickLeft"));
    EXPECT_TRUE(interpreter.hasScriptedEventHandlerAlias(nullptr, "onClicked"));

    // A missing function does nothing and is named once, however often it is called. An alias that names none is
    // its holder's to report: the interpreter says nothing of it.
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_FALSE(interpreter.executeString("preRun()"));
        EXPECT_FALSE(interpreter.executeString(" Menu.open(); "));
        EXPECT_FALSE(interpreter.executeScriptedEventHandler("onInvalidSpriteIconClicked", args));
        EXPECT_FALSE(interpreter.executeScriptedEventHandlerAlias(&cup, ObjectName::EMPTY, args));
        EXPECT_FALSE(interpreter.executeScriptedEventHandlerAlias(&cup, "onClickd", args));
        EXPECT_FALSE(interpreter.executeScriptedEventHandlerAlias("Cup.onClickd", args));
    }
    EXPECT_FALSE(interpreter.hasScriptedEventHandlerAlias(&cup, "onClickd"));
    EXPECT_FALSE(interpreter.hasScriptedEventHandlerAlias(&cup, ObjectName::EMPTY));
    EXPECT_TRUE(loggedNoError());
    EXPECT_EQ(errors.texts(LogLevel::Warning),
              (std::vector<std::string>{"There is no script function 'preRun'; calls of it do nothing",
                                        "There is no script function 'Menu.open'; calls of it do nothing",
                                        "There is no script function 'onInvalidSpriteIconClicked'; calls of it do "
                                        "nothing"}));
}

TEST_F(ScriptTest, TimedEventsCallTheirFunctionOnce)
{
    TaskManager tasks;
    ASSERT_TRUE(yields(
        "result = Koro.TimedEventManager:getInstancePtr():create(0.5, function() fired = (fired or 0) + 1 end)"));
    tasks.updateTasksOnce(0.1f);
    EXPECT_EQ(global("fired"), "");
    for (int frame = 0; frame < 10; ++frame)
        tasks.updateTasksOnce(0.1f);
    EXPECT_EQ(global("fired"), "1");
    EXPECT_FALSE(interpreter.executeString("Koro.TimedEventManager:getInstancePtr():create(1, 'not a function')"));
    EXPECT_TRUE(loggedError("function expected"));
}

TEST(ScriptApplication, AppIsTheApplicationAndHandsOutItsModuleAsOne)
{
    const Testing::ScratchDirectory folder;
    LogManager logs;
    ApplicationOptions options;
    options.gameDirectory = folder.path().string();
    options.userDirectory = (folder.path() / "user").string();
    {
        Application application(options);
        ScriptInterpreter* interpreter = application.getScriptInterpreter();
        ASSERT_NE(interpreter, nullptr);
        ObjectDesc desc;
        desc.setObjectName("Quiet");
        ApplicationModule module(desc);
        application.addApplicationModule(&module);

        // The game's start-up hands the module on to its own package from here.
        EXPECT_TRUE(interpreter->executeString(
            "assert(tolua.type(App) == 'Koro::Application'); local module = App:getApplicationModule(); "
            "assert(tolua.type(module) == 'Koro::ApplicationModule'); assert(module:getName() == "
            "ObjectName('Quiet'))"));
        application.removeApplicationModule(module.getName());
    }
}

} // namespace
