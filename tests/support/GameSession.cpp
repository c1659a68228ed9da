#include "support/GameSession.h"

#include "KoroStringConverter.h"
#include "engine/core/Exception.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/gui/PixelBuffer.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Task.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Koro::Testing
{

namespace
{

constexpr const char* GameFolderName = "game";
constexpr const char* PluginFileName = "Plugin_TumoQEL.so";
constexpr const char* UserFolderName = "user";
constexpr const char* LogFolderName = "logs";
constexpr const char* SaveFolderName = "saves";
constexpr const char* LogFileName = "game.log";
constexpr const char* WindowSizeSetting = "window_size";
constexpr std::uint32_t MillisecondsPerSecond = 1000;
/// The platform reports keys by codes below this; every key code the engine knows has one of them.
constexpr int PlatformKeyCount = 512;

/// The platform's code of a `KeyCode`, found through the engine's own translation so that both stay one table.
int platformKeyOf(unsigned int key)
{
    for (int platformKey = 0; platformKey < PlatformKeyCount; ++platformKey)
        if (translateKey(platformKey) == key)
            return platformKey;
    throw std::invalid_argument("no platform key has the key code " + std::to_string(key));
}

int platformButtonOf(unsigned int button)
{
    switch (button)
    {
    case MouseEventArgs::Left:
        return MouseButton::Left;
    case MouseEventArgs::Right:
        return MouseButton::Right;
    case MouseEventArgs::Middle:
        return MouseButton::Middle;
    default:
        throw std::invalid_argument("no mouse button " + std::to_string(button));
    }
}

PlatformEvent record(PlatformEventType type, int x = 0, int y = 0, int code = 0)
{
    PlatformEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.code = code;
    return event;
}

} // namespace

fs::path testBinaryDirectory()
{
    return fs::path(TUMO_TEST_BINARY_DIR) / "bin";
}

fs::path stagedGameDirectory()
{
    return fs::path(TUMO_TEST_BINARY_DIR) / GameFolderName;
}

fs::path gamePluginPath()
{
    return testBinaryDirectory() / PluginFileName;
}

void writeTextFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string readTextFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// --- Files and folders ----------------------------------------------------------------------------------------------

void copyStagedGame(const fs::path& to)
{
    const fs::path from = stagedGameDirectory();
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from))
    {
        const fs::path target = to / fs::relative(entry.path(), from);
        std::error_code error;
        if (entry.is_directory(error))
            fs::create_directories(target);
        else if (!fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error) &&
                 error != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("cannot copy the staged game", entry.path(), target, error);
    }
}

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (fs::temp_directory_path() / "koro_test.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

// --- GameSession ----------------------------------------------------------------------------------------------------

class GameSession::LogRecorder : public LogListener
{
public:
    void messageLogged(const Log&, const std::string&, int, unsigned int level, const std::string& text) override
    {
        m_text += LogLevel::nameOf(level);
        m_text += ' ';
        m_text += text;
        m_text += '\n';
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

GameSession::GameSession(GameOptions options)
    : m_step(options.step), m_scratch(std::make_unique<ScratchDirectory>()),
      m_gameDirectory(options.gameDirectory.empty() ? stagedGameDirectory() : options.gameDirectory),
      m_userDirectory(options.userDirectory.empty() ? m_scratch->path() / UserFolderName : options.userDirectory)
{
    if (!(m_step > 0.0f))
        throw std::invalid_argument("a session's step must be above 0 seconds");
    for (const char* folder : {LogFolderName, SaveFolderName})
        fs::create_directories(m_userDirectory / folder);

    if (!LogManager::getInstancePtr())
        m_logs = std::make_unique<LogManager>();
    m_recorder = std::make_unique<LogRecorder>();
    m_logFile = std::make_unique<PlainTextLogListener>((m_userDirectory / LogFolderName / LogFileName).string());
    LogManager::getInstance().getDefaultLog()->addListener(m_recorder.get());
    LogManager::getInstance().getDefaultLog()->addListener(m_logFile.get());

    ApplicationOptions applicationOptions;
    applicationOptions.gameDirectory = m_gameDirectory.string();
    applicationOptions.userDirectory = m_userDirectory.string();
    // The session's records are the only input: the shared screen's pointer moves whenever other tests move it.
    applicationOptions.windowSystemInput = false;
    if (options.windowSizeOnCommandLine)
        applicationOptions.settings.emplace_back(WindowSizeSetting, toString(options.windowSize));
    applicationOptions.settings.insert(applicationOptions.settings.end(), options.settings.begin(),
                                       options.settings.end());
    try
    {
        m_application = std::make_unique<Application>(applicationOptions);
        TaskManager::getInstance().setFixedStep(m_step);
        if (options.install)
            options.install(*m_application);
        else
            m_application->loadPlugin((options.plugin.empty() ? gamePluginPath() : options.plugin).string());
        m_application->start();
        if (ApplicationModule* module = m_application->getApplicationModule())
            module->preRun();
    }
    catch (...)
    {
        m_application.reset();
        LogManager::getInstance().getDefaultLog()->removeListener(m_recorder.get());
        LogManager::getInstance().getDefaultLog()->removeListener(m_logFile.get());
        throw;
    }
}

GameSession::~GameSession()
{
    // A destructor may not throw; `quit` called before it lets the failure reach the test.
    try
    {
        quit();
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR(std::string("The game's end failed: ") + e.what());
    }
    m_application.reset();
    if (LogManager* logs = LogManager::getInstancePtr())
    {
        logs->getDefaultLog()->removeListener(m_recorder.get());
        logs->getDefaultLog()->removeListener(m_logFile.get());
    }
}

Application& GameSession::application() const
{
    if (!m_application)
        throw std::logic_error("the session has ended");
    return *m_application;
}

bool GameSession::isRunning() const
{
    return m_application && m_application->getWindow() && !m_application->isQuitRequested();
}

void GameSession::queue(PlatformEvent event)
{
    event.timestamp = m_milliseconds;
    application().queuePlatformEvent(event);
}

void GameSession::frame()
{
    if (!isRunning())
        return;
    TaskManager::getInstance().updateTasksOnce();
    m_milliseconds += static_cast<std::uint32_t>(std::lround(m_step * MillisecondsPerSecond));
}

void GameSession::move(int x, int y)
{
    queue(record(PlatformEventType::MouseMove, x, y));
    frame();
}

void GameSession::buttonRecords(int x, int y, unsigned int button, std::initializer_list<PlatformEventType> types)
{
    const int code = platformButtonOf(button);
    queue(record(PlatformEventType::MouseMove, x, y));
    for (PlatformEventType type : types)
        queue(record(type, x, y, code));
    frame();
}

void GameSession::click(int x, int y, unsigned int button)
{
    buttonRecords(x, y, button, {PlatformEventType::MouseButtonDown, PlatformEventType::MouseButtonUp});
}

void GameSession::doubleClick(int x, int y, unsigned int button)
{
    buttonRecords(x, y, button,
                  {PlatformEventType::MouseButtonDown, PlatformEventType::MouseButtonUp,
                   PlatformEventType::MouseButtonDown, PlatformEventType::MouseButtonUp});
}

void GameSession::press(int x, int y, unsigned int button)
{
    buttonRecords(x, y, button, {PlatformEventType::MouseButtonDown});
}

void GameSession::release(int x, int y, unsigned int button)
{
    buttonRecords(x, y, button, {PlatformEventType::MouseButtonUp});
}

void GameSession::wheel(int x, int y, int steps)
{
    queue(record(PlatformEventType::MouseMove, x, y));
    PlatformEvent event = record(PlatformEventType::MouseWheel, x, y);
    event.relY = steps;
    queue(event);
    frame();
}

void GameSession::windowRecord(PlatformEventType type)
{
    queue(record(type));
    frame();
}

void GameSession::keyRecords(unsigned int key, std::initializer_list<PlatformEventType> types)
{
    const int code = platformKeyOf(key);
    for (PlatformEventType type : types)
        queue(record(type, 0, 0, code));
    frame();
}

void GameSession::pressKey(unsigned int key)
{
    keyRecords(key, {PlatformEventType::KeyDown, PlatformEventType::KeyUp});
}

void GameSession::keyDown(unsigned int key)
{
    keyRecords(key, {PlatformEventType::KeyDown});
}

void GameSession::keyUp(unsigned int key)
{
    keyRecords(key, {PlatformEventType::KeyUp});
}

void GameSession::closeWindow()
{
    queue(record(PlatformEventType::Quit));
    frame();
}

void GameSession::advance(float seconds)
{
    const long frames = std::max(1L, std::lround(seconds / m_step));
    for (long i = 0; i < frames && isRunning(); ++i)
        frame();
}

GUIWindow* GameSession::element(const std::string& name) const
{
    GUIWindowManager* gui = application().getGUIWindowManager();
    return gui ? gui->getByName(ObjectName(name), false) : nullptr;
}

std::uint32_t GameSession::pixel(int x, int y)
{
    GUIWindowManager* gui = application().getGUIWindowManager();
    if (!gui)
        throw std::logic_error("the session shows nothing: it has no GUI");
    PixelBuffer pixels;
    gui->readPixels(pixels);
    if (x < 0 || y < 0 || static_cast<unsigned int>(x) >= pixels.width || static_cast<unsigned int>(y) >= pixels.height)
        throw std::out_of_range("(" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the window of " +
                                std::to_string(pixels.width) + "x" + std::to_string(pixels.height));
    return pixels.pixel(static_cast<unsigned int>(x), static_cast<unsigned int>(y));
}

std::string GameSession::logText() const
{
    return m_recorder->text();
}

bool GameSession::logContains(const std::string& text) const
{
    return m_recorder->text().find(text) != std::string::npos;
}

void GameSession::quit()
{
    if (!m_application)
        return;
    try
    {
        if (ApplicationModule* module = m_application->getApplicationModule(); module && m_application->getWindow())
            module->postRun();
    }
    catch (...)
    {
        m_application->finish();
        throw;
    }
    m_application->finish();
}

} // namespace Koro::Testing
