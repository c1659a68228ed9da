// The game as a player starts it: the launcher on the staged sample game, on the virtual screen, until the starting
// level is the main level, and then the window closed through the window system.

#include "support/GameFixture.h"
#include "support/Launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;
using namespace Koro::Testing;

/// The splash screens alone take some ten seconds; a sanitised build on a busy machine takes several times that.
constexpr std::chrono::seconds StartUpLimit{180};
constexpr std::chrono::seconds EndLimit{60};

const char* const WindowTitle = "Tumo - QEL";
const char* const StartingLevelEntered = "The main level is now 'intro'.";
const char* const PostRunRan = "Ran the script line 'postRun()'";

TEST(Launch, ThePlayerReachesTheStartingLevelAndClosesTheWindow)
{
    ScratchDirectory scratch;
    const fs::path user = scratch.path() / "user";
    const fs::path log = user / "logs" / "game.log";
    Launcher launcher(scratch.path(), {"--user-dir", user.string(), "--game-dir", stagedGameDirectory().string()});
    ASSERT_TRUE(launcher.started());

    const bool entered = waitFor(launcher, StartUpLimit,
                                 [&] { return readTextFile(log).find(StartingLevelEntered) != std::string::npos; });
    ASSERT_TRUE(entered) << "the game ended or hung before it entered the starting level: " << launcher.err() << "\n"
                         << readTextFile(log);

    // Other tests may have windows of the same title on the screen: only this launcher's is closed. A search of the
    // window system fails now and then while the screen is busy with other tests, so each request is tried again.
    ScreenDriver screen;
    ASSERT_TRUE(waitFor(launcher, EndLimit, [&] { return screen.findWindow(launcher.pid(), WindowTitle); }))
        << "no window of the game was found";
    ASSERT_TRUE(waitFor(launcher, EndLimit, [&] { return screen.closeWindow(); })) << screen.window();
    ASSERT_TRUE(waitFor(launcher, EndLimit, [&] { return launcher.hasEnded(); })) << "the game went on";

    EXPECT_EQ(launcher.status(), 0) << launcher.err();
    // Also no report of a sanitizer nor of the window system.
    EXPECT_EQ(launcher.err(), "");
    const std::string text = readTextFile(log);
    const std::size_t entry = text.find(StartingLevelEntered);
    const std::size_t postRun = text.find(PostRunRan);
    ASSERT_NE(postRun, std::string::npos) << text;
    EXPECT_LT(entry, postRun) << text;
}

} // namespace
