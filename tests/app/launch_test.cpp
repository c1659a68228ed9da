// The game as a player starts it: the launcher on the staged sample game, on the virtual screen, until the starting
// level is the main level, and then the window closed through the window system.

#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using namespace Koro::Testing;
using Clock = std::chrono::steady_clock;

/// The splash screens alone take some ten seconds; a sanitised build on a busy machine takes several times that.
constexpr std::chrono::seconds StartUpLimit{180};
constexpr std::chrono::seconds EndLimit{60};
constexpr std::chrono::milliseconds PollInterval{100};

const char* const WindowTitle = "Tumo - QEL";
const char* const StartingLevelEntered = "The main level is now 'intro'.";
const char* const PostRunRan = "Ran the script line 'postRun()'";

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

/// The launcher started with its output going to files, as from a desktop's menu.
class Launcher
{
public:
    Launcher(const fs::path& folder, const std::vector<std::string>& arguments)
        : m_out(folder / "launcher.out"), m_err(folder / "launcher.err")
    {
        const std::string program = (testBinaryDirectory() / "tumo").string();
        std::vector<std::string> texts{program};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        // The launcher's leak report would blame libraries that OGRE and the GL driver have unloaded by then, which
        // no suppression can name; the in-process tests check for leaks.
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable)
            if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0)
                variables.emplace_back(*variable);
        const char* asan = std::getenv("ASAN_OPTIONS");
        variables.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = posix_spawn(&m_pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        if (error != 0)
            m_pid = 0;
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    /// A launcher still running when the test gives up on it is ended, so that no game outlives the test.
    ~Launcher()
    {
        if (m_pid != 0 && !m_status)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t pid() const { return m_pid; }
    bool started() const { return m_pid != 0; }
    std::string err() const { return readTextFile(m_err); }

    /// Whether it has ended; its exit status is then in `status`.
    bool hasEnded()
    {
        if (m_status)
            return true;
        int raw = 0;
        if (::waitpid(m_pid, &raw, WNOHANG) != m_pid)
            return false;
        m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
    }
    std::optional<int> status() const { return m_status; }

private:
    fs::path m_out;
    fs::path m_err;
    pid_t m_pid = 0;
    std::optional<int> m_status;
};

/// Polls until `done` answers true or the launcher ends; false when the time ran out or the launcher ended first.
template <class Done> bool waitFor(Launcher& launcher, std::chrono::seconds limit, Done done)
{
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end)
    {
        if (done())
            return true;
        if (launcher.hasEnded())
            return done();
        std::this_thread::sleep_for(PollInterval);
    }
    return false;
}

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

    // Other tests may have windows of the same title on the screen: only this launcher's is closed.
    const std::string close = "xdotool search --all --pid " + std::to_string(launcher.pid()) + " --name " +
                              quoted(WindowTitle) + " windowclose";
    ASSERT_EQ(std::system(close.c_str()), 0) << close;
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
