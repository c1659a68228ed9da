// The launcher as a user starts it: a whole boot and shut-down of the engine with a plug-in that records what the
// engine calls, and the inputs that must end it with one clear line.

#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;
using namespace Koro::Testing;

struct LauncherResult
{
    int status;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

class LauncherTest : public ::testing::Test
{
protected:
    LauncherTest()
    {
        game = scratch.path() / "game";
        user = scratch.path() / "user";
        writeTextFile(game / "resources.cfg", "[General]\nFileSystem=media\n");
        writeTextFile(game / "media" / "interface.string_table.xml",
                      "<StringTable name=\"interface\"><String id=\"ID_GREETING\">Hello, world</String></StringTable>");
        writeTextFile(game / "media" / "boot.lua",
                      "function preRun() Koro.LevelManager:getInstancePtr():setMainLevelName('second') end\n");
        for (const char* level : {"first", "second"})
            writeTextFile(game / "media" / "levels" / level / (std::string(level) + ".level.xml"),
                          "<Level name=\"" + std::string(level) + "\"/>");
    }

    std::string plugin() const { return (testBinaryDirectory() / "EngineTestPlugin.so").string(); }

    /// Runs the launcher with the arguments, as a shell would; `environment` holds options of `env`.
    LauncherResult launch(const std::vector<std::string>& arguments, const std::string& environment = "") const
    {
        // The launcher's leak report would blame libraries that OGRE and the GL driver have unloaded by then, which
        // no suppression can name; the in-process tests check for leaks.
        std::string command =
            "env " + environment + " ASAN_OPTIONS=detect_leaks=0 " + quoted((testBinaryDirectory() / "tumo").string());
        for (const std::string& argument : arguments)
            command += " " + quoted(argument);
        const fs::path out = scratch.path() / "launcher.out";
        const fs::path err = scratch.path() / "launcher.err";
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readTextFile(out), readTextFile(err)};
    }

    std::vector<std::string> hooks() const
    {
        std::vector<std::string> result;
        std::istringstream log(readTextFile(user / "logs" / "game.log"));
        constexpr const char* Mark = ": hook ";
        for (std::string line; std::getline(log, line);)
            if (const std::size_t at = line.find(Mark); at != std::string::npos)
                result.push_back(line.substr(at + std::char_traits<char>::length(Mark)));
        return result;
    }

    ScratchDirectory scratch;
    fs::path game;
    fs::path user;
};

TEST_F(LauncherTest, BootsRunsAndEndsInOrder)
{
    const LauncherResult result = launch({"--game-dir", game.string(), "--user-dir", user.string(),
                                          "window_size=320x240", "music_volume=0.25", "plugin=" + plugin()});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(hooks(), (std::vector<std::string>{"install",
                                                 "module",
                                                 "onVideoModeListCreated",
                                                 "onSetupResources resources.cfg",
                                                 "initPreRenderWindow",
                                                 "initPostRenderWindow",
                                                 "text Hello, world",
                                                 "music volume 0.25",
                                                 "onSetupLevelResources first",
                                                 "level first",
                                                 "initialise",
                                                 "run",
                                                 "preRun",
                                                 "onSetupLevelResources second",
                                                 "level second",
                                                 "quit",
                                                 "postRun",
                                                 "shutdown",
                                                 "plugin shutdown",
                                                 "uninstall",
                                                 "~module",
                                                 "stopped"}));
}

TEST_F(LauncherTest, ExitFromAClickHandlerEndsTheProcessCleanly)
{
    const LauncherResult result = launch({"--game-dir", game.string(), "--user-dir", user.string(),
                                          "window_size=320x240", "exit_on_click=true", "plugin=" + plugin()});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The game ends as after its main loop, but for the main loop's own end.
    const std::vector<std::string> order = hooks();
    const auto exit = std::find(order.begin(), order.end(), "exit");
    ASSERT_NE(exit, order.end());
    EXPECT_EQ(std::vector<std::string>(exit, order.end()),
              (std::vector<std::string>{"exit", "shutdown", "plugin shutdown", "uninstall", "~module", "stopped"}));
    EXPECT_NE(readTextFile(user / "logs" / "game.log").find("The process ends during the game"), std::string::npos);
}

TEST_F(LauncherTest, BadInputsEndWithOneLineAndAFailure)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        std::string environment;
        std::string message;
    };
    const std::string missingGame = (scratch.path() / "nowhere").string();
    const std::string missingPlugin = (scratch.path() / "none.so").string();
    const std::vector<std::string> valid = {"--game-dir", game.string(), "--user-dir", user.string(),
                                            "plugin=" + plugin()};
    const Case cases[] = {
        {"no display", valid, "-u DISPLAY -u WAYLAND_DISPLAY", "No display: "},
        {"a missing game directory",
         {"--game-dir", missingGame, "--user-dir", user.string(), "plugin=" + plugin()},
         "",
         "no game directory '" + missingGame + "'"},
        {"a missing plug-in",
         {"--game-dir", game.string(), "--user-dir", user.string(), "plugin=" + missingPlugin},
         "",
         "no plug-in '" + missingPlugin + "'"},
        {"an unknown option", {"--fast"}, "", "unknown option '--fast'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const LauncherResult result = launch(c.arguments, c.environment);
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(result.err.rfind("tumo: " + c.message, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
