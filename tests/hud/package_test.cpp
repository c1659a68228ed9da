#include "TumoApplicationModule.h"
#include "app/GameDirectory.h"
#include "hud/TumoInterface.h"
#include "support/FreshProcess.h"

#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"
#include "engine/script/ScriptInterpreter.h"

#include <gtest/gtest.h>
#include <lualib.h>
#include <tolua++.h>

#include <limits>
#include <string>
#include <vector>

TOLUA_API int tolua_Tumo_open(lua_State* state);

using Koro::ObjectName;
using Tumo::Interface;
using Tumo::TumoApplicationModule;

namespace
{

/// Runs a chunk; the empty text when it succeeded, else the error it raised.
std::string runChunk(lua_State* state, const std::string& chunk)
{
    std::string error;
    if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 0, 0) != 0)
    {
        error = lua_tostring(state, -1);
        lua_pop(state, 1);
    }
    return error;
}

/// The game booted without menus in the level "dock"; scripts reach it through the globals start-up set.
class PackageTest : public Koro::Testing::GameFixture
{
protected:
    void SetUp() override
    {
        boot(directory.options({{"game_mode", "None"}, {"starting_level", "dock"}}));
        state = Koro::Application::getInstance().getScriptInterpreter()->getLuaState();
        ASSERT_NE(Interface::getInstancePtr(), nullptr);
    }

    std::string run(const std::string& chunk) { return runChunk(state, chunk); }

    /// Runs a chunk that must succeed and leave `ok` true.
    void expectTrue(const std::string& chunk)
    {
        ASSERT_EQ(run("ok = false\n" + chunk), "") << chunk;
        lua_getglobal(state, "ok");
        EXPECT_TRUE(lua_toboolean(state, -1)) << chunk;
        lua_pop(state, 1);
    }

    TumoApplicationModule& module() const
    {
        return dynamic_cast<TumoApplicationModule&>(*Koro::Application::getInstance().getApplicationModule());
    }
    Interface& hud() const { return Interface::getInstance(); }
    std::vector<Tumo::TextIconEntry>& entries() const
    {
        return hud().textIconEntries[Koro::LevelManager::getInstance().getMainLevelName()];
    }

    Tumo::Testing::GameDirectory directory{{"dock"}};
    lua_State* state = nullptr;
};

TEST_F(PackageTest, StartUpSetsTheGlobalsToTheModuleAndTheDisplay)
{
    ASSERT_EQ(run("TumoApp:setGameMode(ObjectName('Tour'))"), "");
    EXPECT_EQ(module().getGameMode(), ObjectName("Tour"));
    expectTrue("ok = Interface ~= nil and Interface == Tumo.Interface:getInstancePtr()");
}

TEST_F(PackageTest, ModuleFunctionsReachTheModule)
{
    // A name read is the module's own: it follows a later change.
    expectTrue("level = TumoApp:getStartingLevel()\n"
               "TumoApp:setStartingLevel(ObjectName('shipwreck'))\n"
               "ok = level:toString() == 'shipwreck'");
    EXPECT_EQ(module().getStartingLevel(), ObjectName("shipwreck"));

    module().setSubtitlesEnabled(false);
    expectTrue("TumoApp:setSubtitlesEnabled() ok = TumoApp:getSubtitlesEnabled()");

    expectTrue("TumoApp:setSearchMaskEnabled(true) ok = TumoApp:getSearchMaskEnabled()");
    EXPECT_NE(game().element("Tumo/SearchMask"), nullptr);
    expectTrue("TumoApp:setSearchMaskEnabled(false) ok = not TumoApp:getSearchMaskEnabled()");
}

TEST_F(PackageTest, CountsDefaultToOneAndAreTruncatedTowardZero)
{
    struct Case
    {
        const char* call;
        int count;
    };
    const Case cases[] = {
        {"Interface:addTextIconEntry(ObjectName('cup'))", 1},
        {"Interface:addTextIconEntry(ObjectName('cup'), 2.9)", 2},
        {"Interface:addTextIconEntry(ObjectName('cup'), -1.7)", -1},
        {"Interface:addTextIconEntry(ObjectName('cup'), 1e20)", std::numeric_limits<int>::max()},
        {"Interface:addTextIconEntry(ObjectName('cup'), -1e20)", std::numeric_limits<int>::min()},
        {"Interface:addTextIconEntry(ObjectName('cup'), 0/0)", 0},
    };
    for (const Case& test : cases)
    {
        entries().clear();
        ASSERT_EQ(run(test.call), "") << test.call;
        ASSERT_EQ(entries().size(), 1u) << test.call;
        EXPECT_EQ(entries()[0].count, test.count) << test.call;
    }
}

TEST_F(PackageTest, DisplayFunctionsReachTheDisplay)
{
    expectTrue("Interface:setHintCount(3.7) Interface:changeHintCount(-1)\n"
               "ok = Interface:getHintCount() == 2");
    expectTrue("Interface:setHintCount(1e20) ok = Interface:getHintCount() == 2147483647");
    expectTrue("Interface:setMapEnabled(false) Interface:setHintsEnabled(false)\n"
               "ok = not Interface:getMapEnabled() and not Interface:getHintsEnabled()");
    ASSERT_EQ(run("Interface:setTimerValue(90.5) Interface:changeTimerValue(-0.5) Interface:setTimerTicking(true)"),
              "");
    EXPECT_FLOAT_EQ(hud().getTimerValue(), 90.0f);
    EXPECT_TRUE(hud().isTimerTicking());
    ASSERT_EQ(run("Interface:setHintCooldown(4.5)"), "");
    EXPECT_FLOAT_EQ(hud().hintCooldown, 4.5f);

    expectTrue("Interface:addTextIconEntry(ObjectName('cup'), 2)\n"
               "Interface:setTextIconEntryActive(ObjectName('cup'), false)\n"
               "ok = Interface:hasTextIconEntry(ObjectName('cup'))\n"
               "     and not Interface:getTextIconEntryActive(ObjectName('cup'))");
    expectTrue("Interface:removeTextIconEntry(ObjectName('cup'), 2)\n"
               "ok = not Interface:hasTextIconEntry(ObjectName('cup'))");
}

TEST_F(PackageTest, TheCursorItemCanBePassedBackToTheDisplay)
{
    expectTrue(
        "Interface:addInventoryItem(ObjectName('key'))\n"
        "Interface:addInventoryItem(ObjectName('rope'))\n"
        "Interface:setCursorItemName(ObjectName('key'))\n"
        "Interface:removeInventoryItem(Interface:getCursorItemName())\n"
        "ok = not Interface:hasInventoryItem(ObjectName('key')) and Interface:hasInventoryItem(ObjectName('rope'))");
    expectTrue("Interface:clearInventory() ok = not Interface:hasInventoryItem(ObjectName('rope'))");
    // Scripts read the display's own field, so a name kept from earlier follows the held item.
    expectTrue("Interface:addInventoryItem(ObjectName('lamp'))\n"
               "local held = Interface:getCursorItemName()\n"
               "Interface:setCursorItemName(ObjectName('lamp'))\n"
               "ok = held:toString() == 'lamp'");
}

TEST_F(PackageTest, AFullInventoryIsAScriptErrorAndTheScriptsGoOn)
{
    ASSERT_EQ(run("for i = 1, 32 do Interface:addInventoryItem(ObjectName('item' .. i)) end"), "");
    EXPECT_NE(run("Interface:addInventoryItem(ObjectName('one_more'))").find("Array is full"), std::string::npos);
    expectTrue("ok = Interface:hasInventoryItem(ObjectName('item32'))\n"
               "     and not Interface:hasInventoryItem(ObjectName('one_more'))");
}

TEST_F(PackageTest, AWrongArgumentRaisesTheFunctionsErrorAndChangesNothing)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"Interface:addTextIconEntry(ObjectName('cup'), 1, 2)", "error in function 'addTextIconEntry'."},
        {"Interface:addTextIconEntry(nil)", "error in function 'addTextIconEntry'."},
        {"Interface:addInventoryItem(42)", "error in function 'addInventoryItem'."},
        {"Interface:setHintCount('many')", "error in function 'setHintCount'."},
        {"Interface:setTimerVisible()", "error in function 'setTimerVisible'."},
        {"Interface.getHintCount(TumoApp)", "error in function 'getHintCount'."},
        {"TumoApp:setSearchMaskEnabled(1)", "error in function 'setSearchMaskEnabled'."},
        {"TumoApp:setGameMode('Tour')", "error in function 'setGameMode'."},
        {"Tumo.TumoApplicationModule:toSelfType(Interface)", "error in function 'toSelfType'."},
    };
    const ObjectName gameMode = module().getGameMode();
    for (const Case& test : cases)
    {
        EXPECT_NE(run(test.call).find(test.error), std::string::npos) << test.call;
        EXPECT_TRUE(entries().empty()) << test.call;
        EXPECT_FALSE(hud().hasInventoryItem(ObjectName("cup"))) << test.call;
        EXPECT_EQ(hud().getHintCount(), 0) << test.call;
        EXPECT_FALSE(module().getSearchMaskEnabled()) << test.call;
        EXPECT_EQ(module().getGameMode(), gameMode) << test.call;
    }
}

TEST_F(PackageTest, ATextIconRecordIsSharedWithScripts)
{
    Tumo::TextIconEntry entry{ObjectName("cup_text"), ObjectName("cup"), true, 1};
    tolua_pushusertype(state, &entry, "Tumo::TextIconEntry");
    lua_setglobal(state, "entry");

    expectTrue("id = entry.stringID ok = entry.active");
    entry.stringID = ObjectName("plate_text");
    expectTrue("ok = id:toString() == 'plate_text'");

    ASSERT_EQ(run("entry.stringID = ObjectName('bowl_text') entry.active = false"), "");
    EXPECT_EQ(entry.stringID, ObjectName("bowl_text"));
    EXPECT_FALSE(entry.active);
    EXPECT_NE(run("entry.active = 5").find("invalid type in variable assignment."), std::string::npos);
    EXPECT_FALSE(entry.active);
    lua_pushnil(state);
    lua_setglobal(state, "entry");
}

TEST(PackageWithoutGame, TheDisplayIsNilBeforeItExists)
{
    // Once a game has run, its display lives to the end of the process.
    Koro::Testing::runInFreshProcess(
        []
        {
            lua_State* state = luaL_newstate();
            luaL_openlibs(state);
            ASSERT_EQ(tolua_Tumo_open(state), 1);
            EXPECT_EQ(runChunk(state, "assert(Tumo.Interface:getInstancePtr() == nil)\n"
                                      "assert(Tumo.TumoApplicationModule:toSelfType(nil) == nil)\n"
                                      "assert(Tumo.ScriptingHelper.new == nil)"),
                      "");
            lua_close(state);
        });
}

} // namespace
