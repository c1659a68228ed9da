#include "engine/runtime/Application.h"

#include "KoroStringConverter.h"
#include "engine/core/Component.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/OgreResourceLoader.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/StringUtil.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/GuiRouter.h"
#include "engine/platform/Window.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Plugin.h"
#include "engine/runtime/PluginLoader.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Level.h"
#include "engine/scene/Registries.h"
#include "engine/scene/SceneComponents.h"
#include "engine/script/ScriptInterpreter.h"

#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include <sys/stat.h>

namespace Koro
{

const ObjectName Application::EventWindowSizeChanged("EventWindowSizeChanged");
const char* const Application::SaveResourceGroup = "Save";
const char* const Application::UserSettingsFileName = "settings-user.ini";
const char* const Application::SaveGameFormatSuffix = "sav";
const char* const Application::DefaultResourceFile = "resources.cfg";

ApplicationScreens::~ApplicationScreens() = default;

namespace
{

namespace fs = std::filesystem;

constexpr const char* SourceFile = "engine\\runtime\\Application";

/// What a person does with the window system's pointer and keyboard, or by switching windows. Pads are opened by
/// the process itself and are no part of it.
bool isWindowSystemInput(PlatformEventType type)
{
    switch (type)
    {
    case PlatformEventType::FocusLost:
    case PlatformEventType::FocusGained:
    case PlatformEventType::KeyDown:
    case PlatformEventType::KeyUp:
    case PlatformEventType::Text:
    case PlatformEventType::MouseMove:
    case PlatformEventType::MouseButtonDown:
    case PlatformEventType::MouseButtonUp:
    case PlatformEventType::MouseWheel:
        return true;
    default:
        return false;
    }
}

namespace SettingKey
{
constexpr const char* WindowSize = "window_size";
constexpr const char* Fullscreen = "fullscreen";
constexpr const char* BinaryFiles = "binary_files";
constexpr const char* Language = "language";
constexpr const char* SceneManager = "scene_manager";
constexpr const char* ShadowDetail = "shadow_detail";
constexpr const char* PrecompiledShaders = "precompiled_shaders";
constexpr const char* PrecompiledMaterials = "precompiled_materials";
constexpr const char* PrecompiledParticles = "precompiled_particles";
constexpr const char* Resources = "resources";
} // namespace SettingKey

struct EngineSetting
{
    const char* key;
    const char* defaultText;
    bool persistent;
    const char* description;
};

/// The engine's own settings. The volumes are read and applied by the sound's side of the wiring.
constexpr EngineSetting EngineSettings[] = {
    {SettingKey::WindowSize, "1280x960", true, "the size of the window in pixels, as WIDTHxHEIGHT"},
    {SettingKey::Fullscreen, "false", true, "whether the game fills the screen"},
    {"music_volume", "1", true, "the volume of the music, from 0 to 1"},
    {"effect_volume", "1", true, "the volume of the sound effects, from 0 to 1"},
    {SettingKey::BinaryFiles, "false", false, "whether descriptions are read from their binary files"},
    {SettingKey::Language, "", false, "the folder of localised media, empty for none"},
    {SettingKey::SceneManager, "", false, "the type of scene manager to create, when OGRE knows it"},
    {SettingKey::ShadowDetail, "0", false, "the shadow detail level, 0 to 4"},
    {SettingKey::PrecompiledShaders, "false", false, "whether precompiled shaders are used"},
    {SettingKey::PrecompiledMaterials, "false", false, "whether precompiled materials are used"},
    {SettingKey::PrecompiledParticles, "false", false, "whether precompiled particle systems are used"},
    {SettingKey::Resources, Application::DefaultResourceFile, false,
     "the resource file, relative to the game directory"},
};

/// The common window sizes offered besides the desktop's own, smallest first.
constexpr Rect2D CommonVideoModes[] = {
    {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},  {1280, 960},
    {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
    {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

/// No window side may exceed this: larger sizes only come from mistyped settings.
constexpr unsigned int MaxWindowSide = 16384;
constexpr Rect2D DefaultWindowSize{1280, 960};

/// Whether the text reads as a flag; any other text reads as false.
bool isFlagText(const std::string& text)
{
    std::istringstream in(text);
    bool value = false;
    in& value;
    return !in.fail();
}

bool isWindowSize(const Rect2D& size)
{
    return size.width > 0 && size.height > 0 && size.width <= MaxWindowSide && size.height <= MaxWindowSide;
}

constexpr const char* FrameTaskName = "ApplicationFrame";
/// Before every other task, so that the window's records and size are known before anything updates or draws.
constexpr int FrameTaskPriority = std::numeric_limits<int>::min();
constexpr const char* SceneManagerName = "Koro/SceneManager";
constexpr const char* SaveFolderName = "saves";
constexpr const char* LogFolderName = "logs";
constexpr const char* OgreLogFileName = "ogre.log";
constexpr const char* MediaFolderName = "media";
constexpr const char* TextureFolderName = "textures";
constexpr const char* FolderLocation = "FileSystem";
constexpr const char* ArchiveLocation = "Zip";

/// The application's own frame work, run by the task manager like any task.
class FrameTask : public Task
{
public:
    explicit FrameTask(Application& application) : Task(ObjectName(FrameTaskName)), m_application(application)
    {
        setPriority(FrameTaskPriority);
    }

protected:
    void onUpdate(float) override { m_application._updateFrame(); }

private:
    Application& m_application;
};

/// Finds the game's files in OGRE's resource groups first, then as paths inside the game directory, where it also
/// stores them.
class GameResourceLoader : public ResourceLoader
{
public:
    explicit GameResourceLoader(const std::string& gameDirectory) : m_files({gameDirectory}) {}

    bool exists(const std::string& name) override { return m_groups.exists(name) || m_files.exists(name); }

    bool loadRawData(const std::string& name, std::vector<unsigned char>& out) override
    {
        return m_groups.exists(name) ? m_groups.loadRawData(name, out) : m_files.loadRawData(name, out);
    }

    bool storeRawData(const std::string& path, const std::vector<unsigned char>& data) override
    {
        return m_files.storeRawData(path, data);
    }

private:
    OgreResourceLoader m_groups;
    FileResourceLoader m_files;
};

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void createFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        KORO_LOG_WARNING("Cannot create the folder '" + folder.string() + "': " + error.message());
}

/// The folder's last change in nanoseconds, 0 when it cannot be read. Asked on every frame, so it makes no path.
std::int64_t changeStampOf(const std::string& folder)
{
    struct stat status
    {
    };
    if (::stat(folder.c_str(), &status) != 0)
        return 0;
    constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * NanosecondsPerSecond + status.st_mtim.tv_nsec;
}

/// Runs one step of the end sequence; a step that fails is logged and the sequence goes on.
template <class F> void endStep(const char* step, F&& function)
{
    try
    {
        function();
    }
    catch (const Exception& e)
    {
        KORO_LOG_ERROR(std::string("While ending (") + step + "): " + e.getFullDescription());
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR(std::string("While ending (") + step + "): " + e.what());
    }
}

[[noreturn]] void failStartUp(const std::string& description, unsigned int line)
{
    KORO_THROW(Exception, description, line, "Koro::Application::run", SourceFile, 0);
}

/// The engine's settings that live in statics, which the game sets while it runs, go back to a new process's, so
/// that a later application of the same process starts as the first did.
void restoreProcessSettings()
{
    TalkComponent::restoreSharedSettings();
    Level::restoreDefaults();
    ObjectDesc::ms_StoreAsBinFileEnabled = ObjectDesc::StoreAsBinFileByDefault;
    GUIWindow::setDefaultFont(std::string());
    ParticleSystemSerializer::forgetImports();
}

} // namespace

Application::Application(const ApplicationOptions& options)
    : Object(ObjectName("Application")), m_gameDirectory(absolutePath(options.gameDirectory)),
      m_userDirectory(absolutePath(options.userDirectory)),
      m_userSaveDirectory((fs::path(m_userDirectory) / SaveFolderName).string()),
      m_windowSystemInput(options.windowSystemInput)
{
    addEvent(EventWindowSizeChanged);

    std::error_code error;
    fs::current_path(m_gameDirectory, error);
    if (error)
        KORO_THROW(Exception, "Cannot enter the game directory '" + m_gameDirectory + "': " + error.message(), __LINE__,
                   "Koro::Application::Application", SourceFile, 0);
    createFolder(getUserSaveDirectory());

    m_settings = std::make_unique<SettingsManager>(m_userDirectory);
    m_settings->readSettingsFromFile(UserSettingsFileName);
    for (const auto& [key, text] : options.settings)
        m_settings->setFromCommandLine(key, text);
    declareEngineSettings();

    m_resourceLoader = std::make_unique<GameResourceLoader>(m_gameDirectory);
    ResourceLoader::setDefault(m_resourceLoader.get());
    m_pluginLoader = std::make_unique<PluginLoader>();
    createManagers();
    bindManagerSettings();
}

Application::~Application()
{
    end();
    if (ResourceLoader::getDefault() == m_resourceLoader.get())
        ResourceLoader::setDefault(nullptr);
}

void Application::declareEngineSettings()
{
    for (const EngineSetting& setting : EngineSettings)
        m_settings->declare(setting.key, setting.defaultText, setting.persistent, setting.description);
    m_settings->setApplier(
        SettingKey::WindowSize, [this](const std::string& text) { return applyWindowSize(text); }, false);
    m_settings->setApplier(
        SettingKey::Fullscreen, [this](const std::string& text) { return applyFullscreen(text); }, false);
    // The flags are read where they are needed, as false when they do not parse: the user hears of it once, here.
    for (const EngineSetting& setting : EngineSettings)
    {
        const std::string text = m_settings->get(setting.key);
        const std::string_view declared = setting.defaultText;
        if ((declared == "true" || declared == "false") && !isFlagText(text))
            KORO_LOG_WARNING(std::string("The setting '") + setting.key + "' is neither true nor false: '" + text +
                             "' counts as false");
    }
}

void Application::holdManager(std::unique_ptr<ManagerHolder> holder)
{
    m_managers.push_back(std::move(holder));
}

// --- Plug-ins and the module ----------------------------------------------------------------------------------------

void Application::loadPlugin(const std::string& path)
{
    m_pluginLoader->load(path);
}

void Application::installPlugin(Plugin* plugin)
{
    if (!plugin)
        return;
    KORO_LOG_INFO("Installing plug-in '" + plugin->getName() + "'");
    m_plugins.push_back({plugin, false});
    plugin->install();
    if (m_window)
        initialisePlugins();
}

void Application::uninstallPlugin(Plugin* plugin)
{
    auto found = std::find_if(m_plugins.begin(), m_plugins.end(),
                              [plugin](const InstalledPlugin& installed) { return installed.plugin == plugin; });
    if (found == m_plugins.end())
        return;
    const bool initialised = found->initialised;
    m_plugins.erase(found);
    KORO_LOG_INFO("Uninstalling plug-in '" + plugin->getName() + "'");
    if (initialised)
        plugin->shutdown();
    plugin->uninstall();
}

void Application::initialisePlugins()
{
    for (std::size_t i = 0; i < m_plugins.size(); ++i)
    {
        if (m_plugins[i].initialised)
            continue;
        m_plugins[i].initialised = true;
        m_plugins[i].plugin->initialise();
    }
}

void Application::addApplicationModule(ApplicationModule* module)
{
    if (!module)
        return;
    if (m_module && m_module != module)
        KORO_THROW(Exception,
                   "The application drives one module: '" + module->getNameAsString() + "' comes after '" +
                       m_module->getNameAsString() + "'",
                   __LINE__, "Koro::Application::addApplicationModule", SourceFile, 0);
    m_module = module;
    KORO_LOG_INFO("Application module '" + module->getNameAsString() + "' added");
}

void Application::removeApplicationModule(const ObjectName& name)
{
    if (!m_module || m_module->getName() != name)
    {
        KORO_LOG_WARNING("No application module '" + name.toString() + "' to remove");
        return;
    }
    // The settings bound to the module's properties keep their last values. They are read now: by the time the
    // module's base destructor would read them, the game's part of the module, which has those properties, is gone.
    m_settings->forgetObject(m_module);
    m_module = nullptr;
}

// --- The run --------------------------------------------------------------------------------------------------------

void Application::run()
{
    if (m_ran)
    {
        KORO_LOG_ERROR("The application runs once");
        return;
    }
    start();
    try
    {
        if (m_module && !m_quitRequested)
            m_module->run();
        else if (!m_module)
            KORO_LOG_WARNING("No application module: nothing to run");
    }
    catch (...)
    {
        finish();
        throw;
    }
    finish();
}

void Application::start()
{
    if (m_ran)
    {
        KORO_LOG_ERROR("The application starts once");
        return;
    }
    m_ran = true;
    m_started = true;
    try
    {
        // The game's start-up may free objects from inside their own handlers.
        Object::DestructionScope scope;
        startUp();
    }
    catch (...)
    {
        finish();
        throw;
    }
    // Exit handlers run in the reverse order of their coming, so the end sequence must come after every library
    // it relies on (OGRE's plug-ins, the driver, the game's): their static objects then outlive it.
    static const bool exitHandled = std::atexit(&Application::endAtProcessExit) == 0;
    if (!exitHandled)
        KORO_LOG_WARNING("Cannot take part in the end of the process: an exit during the game skips the end");
}

void Application::finish()
{
    if (!m_started)
        return;
    m_started = false;
    end();
}

void Application::endAtProcessExit()
{
    Application* application = getInstancePtr();
    if (!application || !application->m_started)
        return;
    // Nothing returns into the frames on the stack any more, so the game ends as after its main loop: the game's
    // code is told, the libraries stop and the devices close while everything they rely on is still there.
    KORO_LOG_INFO("The process ends during the game");
    application->finish();
}

void Application::quit()
{
    if (!m_quitRequested)
        KORO_LOG_INFO("The game ends");
    m_quitRequested = true;
    if (TaskManager* tasks = TaskManager::getInstancePtr())
        tasks->stopUpdatingTasks();
}

void Application::queuePlatformEvent(const PlatformEvent& event)
{
    m_queuedEvents.push_back(event);
}

void Application::startUp()
{
    m_platform = std::make_unique<Platform>();
    createWindow();
    m_reportedWindowSize = m_window->getSize();
    m_frameTask = std::make_unique<FrameTask>(*this);
    TaskManager::getInstance().add(m_frameTask->getName(), m_frameTask.get());
    createWindowManagers();

    if (!m_module)
        return;
    m_moduleStarted = true;
    if (!m_module->onSetupResources(m_settings->get(SettingKey::Resources)))
        failStartUp("The application module could not set up its resources", __LINE__);
    loadStringTables();
    m_saveDirectoryStamp = changeStampOf(getUserSaveDirectory());
    if (!m_module->initPreRenderWindow(this))
        failStartUp("The application module could not prepare its window", __LINE__);
    if (!m_module->initPostRenderWindow(getRenderWindow()))
        failStartUp("The application module could not start", __LINE__);
    initialisePlugins();
}

void Application::createWindow()
{
    std::vector<std::string> modes = getSupportedResolutions();
    if (m_module)
        m_module->onVideoModeListCreated(modes);

    WindowSettings settings;
    Rect2D size = getWindowSize();
    if (!isWindowSize(size))
    {
        KORO_LOG_WARNING("Not a window size: '" + m_settings->get(SettingKey::WindowSize) + "'; the window opens at " +
                         toString(DefaultWindowSize));
        size = DefaultWindowSize;
    }
    settings.width = size.width;
    settings.height = size.height;
    settings.fullscreen = isFullscreen();
    settings.title = m_title.empty() && m_module ? m_module->getWindowTitle() : m_title;
    const fs::path logs = fs::path(m_userDirectory) / LogFolderName;
    if (fs::is_directory(logs))
        settings.ogreLogFile = (logs / OgreLogFileName).string();
    m_window = std::make_unique<Window>(*m_platform, settings);
    KORO_LOG_INFO("Window of " + toString(m_window->getSize()) + (settings.fullscreen ? ", full screen" : ""));
}

void Application::end()
{
    if (m_moduleStarted && m_module)
    {
        m_moduleStarted = false;
        endStep("module shut-down",
                [this]
                {
                    if (!m_module->shutdown())
                        KORO_LOG_WARNING("The application module could not release everything");
                });
    }
    if (!m_pluginsStopped)
    {
        for (auto manager = m_managers.rbegin(); manager != m_managers.rend(); ++manager)
            endStep("release", [&] { (*manager)->release(); });
        m_pluginsStopped = true;
        endStep("plug-ins", [this] { m_pluginLoader->stopAll(); });
        // A plug-in installed by its host rather than by a library has no stop function to uninstall it.
        while (!m_plugins.empty())
            endStep("plug-ins", [this] { uninstallPlugin(m_plugins.back().plugin); });
    }
    m_frameTask.reset();
    m_levelTask.reset();
    m_guiRouter = nullptr;
    while (!m_managers.empty())
        m_managers.pop_back();
    if (m_sceneManager && m_window)
        endStep("scene", [this] { m_window->getRoot().destroySceneManager(m_sceneManager); });
    m_sceneManager = nullptr;
    m_window.reset();
    m_platform.reset();
    restoreProcessSettings();
}

// --- Managers -------------------------------------------------------------------------------------------------------

ClockManager* Application::getClockManager() const
{
    return ClockManager::getInstancePtr();
}

void Application::executeScriptLine(const std::string& line)
{
    // The game's hooks and its menus' lines leave no other trace of having run.
    if (m_scriptInterpreter && m_scriptInterpreter->executeString(line))
        KORO_LOG_INFO("Ran the script line '" + line + "'");
}

void Application::setGUIWindowManager(GUIWindowManager* manager, ApplicationScreens* screens)
{
    m_guiWindowManager = manager;
    m_screens = screens;
}

void Application::setPlatformEventConsumer(std::function<void(std::span<const PlatformEvent>)> consumer)
{
    m_platformEventConsumer = std::move(consumer);
}

Ogre::SceneManager* Application::getSceneManager()
{
    if (m_sceneManager || !m_window)
        return m_sceneManager;
    Ogre::Root& root = m_window->getRoot();
    const std::string type = m_settings->get(SettingKey::SceneManager);
    if (!type.empty())
    {
        try
        {
            m_sceneManager = root.createSceneManager(type, SceneManagerName);
        }
        catch (const Ogre::Exception& e)
        {
            KORO_LOG_WARNING("No scene manager of type '" + type + "', the default one instead: " + e.getDescription());
        }
    }
    if (!m_sceneManager)
        m_sceneManager = root.createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, SceneManagerName);
    return m_sceneManager;
}

Ogre::RenderWindow* Application::getRenderWindow() const
{
    return m_window ? m_window->getRenderWindow() : nullptr;
}

GameObject* Application::getPlayer() const
{
    return m_module ? m_module->getPlayer() : nullptr;
}

// --- Window and video modes -----------------------------------------------------------------------------------------

Rect2D Application::getWindowSize() const
{
    if (m_window)
        return m_window->getSize();
    return fromString<Rect2D>(m_settings->get(SettingKey::WindowSize));
}

void Application::setWindowSize(const Rect2D& size)
{
    if (!m_window && m_settings->isFromCommandLine(SettingKey::WindowSize))
    {
        KORO_LOG_INFO("The window keeps the size given on the command line instead of " + toString(size));
        return;
    }
    m_settings->set(SettingKey::WindowSize, toString(size), true);
}

bool Application::isFullscreen() const
{
    if (m_window)
        return m_window->isFullscreen();
    return getBoolSetting(SettingKey::Fullscreen);
}

std::vector<std::string> Application::getSupportedResolutions() const
{
    Platform* platform = Platform::getInstancePtr();
    if (!platform)
        return {};
    const Rect2D desktop = platform->getDesktopSize();
    std::vector<std::string> modes{toString(desktop)};
    for (const Rect2D& mode : CommonVideoModes)
    {
        if (mode.width <= desktop.width && mode.height <= desktop.height && mode != desktop)
            modes.push_back(toString(mode));
    }
    return modes;
}

bool Application::applyWindowSize(const std::string& text)
{
    const Rect2D size = fromString<Rect2D>(text);
    if (!isWindowSize(size))
    {
        KORO_LOG_WARNING("Not a window size: '" + text + "'");
        return false;
    }
    if (m_module && !m_module->onValidateWindowSize(size))
        return false;
    if (m_window)
    {
        m_window->setSize(size);
        reportWindowSize();
    }
    return true;
}

bool Application::applyFullscreen(const std::string& text)
{
    if (!isFlagText(text))
    {
        KORO_LOG_WARNING("Not a full-screen flag: '" + text + "'");
        return false;
    }
    if (m_window)
    {
        m_window->setFullscreen(fromString<bool>(text));
        reportWindowSize();
    }
    return true;
}

void Application::reportWindowSize()
{
    if (!m_window || m_pluginsStopped)
        return;
    const Rect2D size = m_window->getSize();
    if (size == m_reportedWindowSize)
        return;
    m_reportedWindowSize = size;
    fire(EventWindowSizeChanged, EventArgs(this));
}

void Application::setRenderWindowTitle(const std::string& title)
{
    m_title = title;
    if (m_window)
        m_window->setTitle(title);
}

void Application::setRenderWindowIcon(std::uint32_t iconId)
{
    // The desktop takes its icon from the launcher's desktop entry; the id is kept for whoever asks.
    m_iconId = iconId;
}

// --- Files and modes ------------------------------------------------------------------------------------------------

bool Application::getBoolSetting(const char* key) const
{
    return fromString<bool>(m_settings->get(key));
}

bool Application::getLoadFromBinaryFiles() const
{
    return getBoolSetting(SettingKey::BinaryFiles);
}

bool Application::setupResourcesFromFile(const std::string& file)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups)
    {
        KORO_LOG_ERROR("No resource system to set up '" + file + "' in");
        return false;
    }
    const fs::path path = fs::path(m_gameDirectory) / file;
    std::ifstream in(path);
    if (!in)
    {
        KORO_LOG_ERROR("Cannot read the resource file '" + path.string() + "'");
        return false;
    }

    std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    std::string line;
    for (unsigned int number = 1; std::getline(in, line); ++number)
    {
        const std::string text = StringUtil::trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        const std::string where = path.string() + ":" + std::to_string(number) + ": ";
        if (text.front() == '[' && text.back() == ']' && text.size() > 2)
        {
            group = StringUtil::trim(text.substr(1, text.size() - 2));
            continue;
        }
        const std::size_t separator = text.find('=');
        const std::string type = separator == std::string::npos ? text : StringUtil::trim(text.substr(0, separator));
        if (separator == std::string::npos || (type != FolderLocation && type != ArchiveLocation))
        {
            KORO_LOG_WARNING(where + "not a '[Group]', 'FileSystem=path' or 'Zip=path' line, skipped: " + text);
            continue;
        }
        const fs::path location =
            (fs::path(m_gameDirectory) / StringUtil::trim(text.substr(separator + 1))).lexically_normal();
        // OGRE adds a missing folder without a word and loses memory over a missing archive: both are caught here.
        const bool present = type == FolderLocation ? fs::is_directory(location) : fs::is_regular_file(location);
        if (!present)
        {
            KORO_LOG_WARNING(where + "no " + (type == FolderLocation ? "folder" : "archive") + " '" +
                             location.string() + "', skipped");
            continue;
        }
        try
        {
            groups->addResourceLocation(location.string(), type, group, false);
        }
        catch (const Ogre::Exception& e)
        {
            KORO_LOG_WARNING(where + "skipped: " + e.getDescription());
        }
    }
    return true;
}

std::string Application::getMediaDirectoryName() const
{
    return (fs::path(m_gameDirectory) / MediaFolderName).string();
}

std::string Application::getTextureDirectoryName() const
{
    return TextureFolderName;
}

std::string Application::getUserSaveDirectory() const
{
    return m_userSaveDirectory;
}

std::string Application::getUserSettingsFile() const
{
    return UserSettingsFileName;
}

std::string Application::getGameLanguageText() const
{
    return m_settings->get(SettingKey::Language);
}

ShadowDetailLevel Application::getShadowDetailLevel() const
{
    const unsigned int level = fromString<unsigned int>(m_settings->get(SettingKey::ShadowDetail));
    return static_cast<ShadowDetailLevel>(std::min(level, static_cast<unsigned int>(ShadowsSoftHigh)));
}

bool Application::getUsePrecompiledShaders() const
{
    return getBoolSetting(SettingKey::PrecompiledShaders);
}

bool Application::getUsePrecompiledMaterials() const
{
    return getBoolSetting(SettingKey::PrecompiledMaterials);
}

bool Application::getUsePrecompiledParticles() const
{
    return getBoolSetting(SettingKey::PrecompiledParticles);
}

std::string Application::getSaveGameFormatSuffix() const
{
    return SaveGameFormatSuffix;
}

void Application::refreshSaveResourceGroup()
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups || !groups->resourceGroupExists(SaveResourceGroup))
        return;
    const std::string folder = getUserSaveDirectory();
    if (!groups->resourceLocationExists(folder, SaveResourceGroup))
        return;
    try
    {
        // OGRE indexes a folder's files when the folder is added and never again: adding it anew is the renewal.
        while (groups->resourceLocationExists(folder, SaveResourceGroup))
            groups->removeResourceLocation(folder, SaveResourceGroup);
        groups->addResourceLocation(folder, FolderLocation, SaveResourceGroup, false);
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot renew the save games' resource group: " + e.getDescription());
    }
}

// --- Screens --------------------------------------------------------------------------------------------------------

GUIWindow* Application::showCompanyLogo(const std::string& image, bool blocking, float seconds)
{
    if (!m_screens)
    {
        KORO_LOG_WARNING("No screens to show the logo '" + image + "' on");
        return nullptr;
    }
    return m_screens->showCompanyLogo(image, blocking, seconds);
}

void Application::showText(const std::string& text, float seconds)
{
    if (m_screens)
        m_screens->showText(text, seconds);
    else
        KORO_LOG_INFO("Message: " + text);
}

// --- Frames ---------------------------------------------------------------------------------------------------------

void Application::_updateFrame()
{
    if (m_platform)
    {
        m_platform->pumpEvents();
        // A handler may run a whole frame of its own while the consumer still reads these records.
        std::vector<PlatformEvent> events;
        events.reserve(m_platform->getQueuedEventCount());
        PlatformEvent event;
        while (m_platform->pollEvent(event))
            if (m_windowSystemInput || !isWindowSystemInput(event.type))
                events.push_back(event);
        events.insert(events.end(), m_queuedEvents.begin(), m_queuedEvents.end());
        m_queuedEvents.clear();
        for (const PlatformEvent& record : events)
        {
            if (record.type == PlatformEventType::Quit)
            {
                KORO_LOG_INFO("The window was closed");
                quit();
            }
        }
        reportWindowSize();
        deliverFrameEvents(events);
        if (m_platformEventConsumer)
            m_platformEventConsumer(events);
    }

    const std::int64_t stamp = changeStampOf(m_userSaveDirectory);
    if (stamp != m_saveDirectoryStamp)
    {
        m_saveDirectoryStamp = stamp;
        refreshSaveResourceGroup();
    }
}

} // namespace Koro
