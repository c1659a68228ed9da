#pragma once
/// A running game for tests: the real application booted in a fresh temporary user directory, with a game
/// directory and a plug-in, on a stepped clock, driven through the player's verbs. `GameFixture` (GameFixture.h)
/// wraps it for GoogleTest; this header needs no test framework.
///
/// The constructor boots: the application with the options' settings, the plug-in (a library, or a test's own
/// plug-in through `install`), the start-up and the module's `preRun`, as the main loop would. Each verb then runs
/// whole frames of the fixed step, so that its effects are there when it returns; `quit`, or the destructor, runs
/// `postRun` and the end sequence, and the destructor removes the temporary folder. One session at a time: the
/// engine's singletons live as long as the application. A later session in the same process starts as the first
/// did; only the game's heads-up display is the same object, left as a new one by the session before.
///
/// Positions are window pixels from the top left; buttons are `MouseEventArgs::Left` and `Right`; keys are
/// `KeyCode`s.

#include "engine/core/Coordinates.h"
#include "engine/core/Log.h"
#include "engine/input/InputEventArgs.h"
#include "engine/platform/Platform.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Koro
{
class Application;
class GUIWindow;
} // namespace Koro

namespace Koro::Testing
{

struct GameOptions
{
    /// The game's media; empty for the staged sample game.
    std::filesystem::path gameDirectory;
    /// The user's folder; empty for a fresh one that goes with the session. A given one stays, so that a later
    /// process can boot over what this one left.
    std::filesystem::path userDirectory;
    /// The plug-in library; empty for the game's plug-in, unless `install` is given.
    std::filesystem::path plugin;
    /// Installs the test's own plug-in in place of a library: called with the application before it starts.
    std::function<void(Application&)> install;
    Rect2D windowSize{800, 600};
    /// The seconds of every frame.
    float step = 1.0f / 60.0f;
    /// More settings, as "key", "value" pairs from the command line; they win over the window size above.
    std::vector<std::pair<std::string, std::string>> settings;
    /// Whether the window size above goes on the command line; without it the user's settings file decides.
    bool windowSizeOnCommandLine = true;
};

/// The staged sample game and the game's plug-in in the build tree.
std::filesystem::path stagedGameDirectory();
/// Copies the staged game into a folder of its own. Games of other tests store binary descriptions in the staged
/// folder meanwhile, each through a temporary file beside it: one that is gone by the time it would be copied is
/// left out.
void copyStagedGame(const std::filesystem::path& to);
std::filesystem::path gamePluginPath();
/// A folder of the test executables' own libraries, such as test plug-ins.
std::filesystem::path testBinaryDirectory();

/// Writes a text file, making its folders.
void writeTextFile(const std::filesystem::path& path, const std::string& text);
std::string readTextFile(const std::filesystem::path& path);
/// The text's lines, without their ends.
std::vector<std::string> linesOf(const std::string& text);

/// A fresh folder under the system's temporary one, removed with the object.
class ScratchDirectory
{
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class GameSession
{
public:
    /// Boots the game; throws what start-up throws, having ended what was started.
    explicit GameSession(GameOptions options = {});
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    Application& application() const;
    const std::filesystem::path& gameDirectory() const { return m_gameDirectory; }
    const std::filesystem::path& userDirectory() const { return m_userDirectory; }
    /// False once the game has ended: `quit`, or the game asked for its end.
    bool isRunning() const;

    // The player's verbs. Each runs one frame unless it says otherwise.
    void move(int x, int y);
    /// Press and release at the position, after a move there.
    void click(int x, int y, unsigned int button = MouseEventArgs::Left);
    void doubleClick(int x, int y, unsigned int button = MouseEventArgs::Left);
    /// Only the press, or only the release, after a move there: a button held, a drag.
    void press(int x, int y, unsigned int button = MouseEventArgs::Left);
    void release(int x, int y, unsigned int button = MouseEventArgs::Left);
    /// Wheel steps at the position after a move there, positive away from the user.
    void wheel(int x, int y, int steps);
    /// A record of the window's own that carries nothing else: focus lost or gained, minimised, restored.
    void windowRecord(PlatformEventType type);
    /// Press and release of a `KeyCode`.
    void pressKey(unsigned int key);
    /// Only the press, or only the release, of a `KeyCode`: a key held.
    void keyDown(unsigned int key);
    void keyUp(unsigned int key);
    /// The window's close button.
    void closeWindow();
    /// As many frames of the fixed step as fit in `seconds`, at least one; stops early when the game ends.
    void advance(float seconds);

    /// The GUI element of that name, or null.
    GUIWindow* element(const std::string& name) const;
    /// The colour the window shows at the position, as 0xRRGGBBAA, read back after drawing what is there.
    std::uint32_t pixel(int x, int y);

    /// Every message logged since the boot began, one line each: level, then text.
    std::string logText() const;
    bool logContains(const std::string& text) const;
    /// Ends the game as the main loop's end does; again, it does nothing.
    void quit();

private:
    class LogRecorder;

    void queue(PlatformEvent event);
    /// A move to the position, then the button's records of those types, in one frame.
    void buttonRecords(int x, int y, unsigned int button, std::initializer_list<PlatformEventType> types);
    /// The key's records of those types, in one frame.
    void keyRecords(unsigned int key, std::initializer_list<PlatformEventType> types);
    void frame();

    float m_step;
    std::uint32_t m_milliseconds = 0;
    std::unique_ptr<ScratchDirectory> m_scratch;
    std::filesystem::path m_gameDirectory;
    std::filesystem::path m_userDirectory;
    /// The session's own log manager, when the test did not make one.
    std::unique_ptr<LogManager> m_logs;
    std::unique_ptr<LogRecorder> m_recorder;
    std::unique_ptr<PlainTextLogListener> m_logFile;
    std::unique_ptr<Application> m_application;
};

} // namespace Koro::Testing
