#pragma once
/// The game as a player runs it: the build's launcher as a process of its own, on the shared virtual screen or on a
/// screen of the test's own, driven through the window system with the real pointer and keyboard.
///
/// A `VirtualScreen` is made first and outlives the launchers on it; a `Launcher` starts in its constructor and is
/// ended, if still running, in its destructor. `ScreenDriver` talks to the screen's window system: it finds the
/// launcher's window, moves the pointer, presses buttons and keys, and reads the window's pixels.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace Koro::Testing
{

/// The pause between two looks at what is awaited; never a wait of its own.
constexpr std::chrono::milliseconds PollInterval{100};

/// An X server of the test's own (Xvfb on the first free display), so that no other test moves its pointer. Ended
/// with the object.
class VirtualScreen
{
public:
    VirtualScreen(int width, int height);
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    ~VirtualScreen();

    bool started() const { return !m_display.empty(); }
    /// ":N", the value of DISPLAY for programs on this screen.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

/// The launcher started with its output going to files in `folder`, as from a desktop's menu. `display` puts it on
/// that screen instead of the one the test runs on.
class Launcher
{
public:
    Launcher(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
             const std::string& display = std::string());
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    /// A launcher still running when the test gives up on it is ended, so that no game outlives the test.
    ~Launcher();

    pid_t pid() const { return m_pid; }
    bool started() const { return m_pid != 0; }
    std::string err() const;

    /// Whether it has ended; its exit status is then in `status`.
    bool hasEnded();
    std::optional<int> status() const { return m_status; }

private:
    std::filesystem::path m_out;
    std::filesystem::path m_err;
    pid_t m_pid = 0;
    std::optional<int> m_status;
};

/// Polls until `done` answers true or the launcher ends; false when the time ran out or the launcher ended first.
template <class Done> bool waitFor(Launcher& launcher, std::chrono::seconds limit, Done done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        if (launcher.hasEnded())
            return done();
        std::this_thread::sleep_for(PollInterval);
    }
    return false;
}

/// What a window showed: rows of 8-bit RGB from the top left.
struct ScreenShot
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool empty() const { return rgb.empty(); }
};

/// A rectangle of window pixels.
struct PixelBox
{
    int x;
    int y;
    int width;
    int height;
};

/// Writes the shot as a binary PPM file, for a person to look at when a test fails; false when it cannot.
bool writePpm(const ScreenShot& shot, const std::filesystem::path& file);

/// How many pixels of `box` differ between two shots by more than a little in some channel; all of them when the
/// shots differ in size.
int countChangedPixels(const ScreenShot& before, const ScreenShot& after, const PixelBox& box);

/// Drives the window system of one screen (the test's own when `display` is given) with xdotool and ImageMagick.
/// Positions are in the window's pixels.
class ScreenDriver
{
public:
    explicit ScreenDriver(std::string display = std::string()) : m_display(std::move(display)) {}

    /// Finds the window of that title that the process opened; false while it has none.
    bool findWindow(pid_t pid, const std::string& title);
    const std::string& window() const { return m_window; }

    /// Each false when the window system refused it.
    bool move(int x, int y);
    /// Moves there first; `button` is X's: 1 left, 3 right.
    bool click(int x, int y, int button = 1);
    /// A key by its X name ("Escape").
    bool pressKey(const std::string& key);
    bool closeWindow();
    /// Empty when the window cannot be read.
    ScreenShot capture();

private:
    bool run(const std::string& command) const;
    std::string prefix() const;

    std::string m_display;
    std::string m_window;
};

} // namespace Koro::Testing
