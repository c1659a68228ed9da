#pragma once
/// The application: the one object that starts the engine, runs a game's module and ends everything in order.
///
/// The launcher builds it from its options, loads the game's plug-in with `loadPlugin` (whose start function
/// installs the plug-in and adds its module) and calls `run` once. The game directory becomes the working
/// directory, so that the game's relative paths are taken from it. The application owns the settings, the plug-in
/// loader, the platform, the window and the engine's managers; it never owns plug-ins or modules.
///
/// `run`, in this order: the platform, the video modes (the module's `onVideoModeListCreated`), the window from the
/// settings "window_size" and "fullscreen" (OGRE's resource system lives with it), the GUI, the module's
/// `onSetupResources`, the string tables of the media, `initPreRenderWindow` and `initPostRenderWindow`, the
/// plug-ins' `initialise`, the module's `run` until the game ends (`quit` or the window's close button), then the
/// end: the module's `shutdown`, the managers' release steps in the reverse order of adding (levels before game
/// states), the plug-ins' stop functions, the managers, the window and the platform. A host that runs the frames
/// itself (a test) calls `start`, then `TaskManager::updateTasksOnce` as often as it likes, then `finish`, in place
/// of `run`. An exception out of start-up ends what was started and goes on to the caller. No event of the
/// application is fired once the plug-ins have stopped. Main thread only.
///
/// The managers, made by the constructor in this order and destroyed in the reverse one: the component provider
/// with the engine's components, the tasks (clocks, timer, animations, timed events), the game states, the input,
/// the sound, the script interpreter, the string tables, the quests, the registries and the levels; the GUI
/// follows the window. Each frame the application's first task reads the window system's records, hands them to
/// the input system with the GUI (dropping keys and buttons while the main level changes) and updates the sound;
/// then the game's tasks run, the main level's objects on each running clock among them.

#include "KoroSingleton.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ogre
{
class RenderWindow;
class SceneManager;
} // namespace Ogre

namespace Koro
{

class ApplicationModule;
class ClockManager;
class GameObject;
class GuiRouter;
class GUIWindow;
class GUIWindowManager;
class LevelEnvironment;
class Plugin;
class PluginLoader;
class ResourceLoader;
class ScriptInterpreter;
class SettingsManager;
class Task;
class Window;

/// What the launcher gives the application.
struct ApplicationOptions
{
    /// Where the game's media lie; the working directory while the application lives.
    std::string gameDirectory;
    /// Where the user's settings, saves and logs go.
    std::string userDirectory;
    /// "key=value" settings from the command line, in order; they win over the user's file.
    std::vector<std::pair<std::string, std::string>> settings;
    /// False when `queuePlatformEvent` alone stands for the player, as in a run on a stepped clock: the window
    /// system's pointer, keys and focus would otherwise reach the game at whatever frame they happen to come.
    bool windowSystemInput = true;
};

/// How much shadowing the game asks for; 3 and 4 are the soft kinds.
enum ShadowDetailLevel : unsigned int
{
    ShadowsOff = 0,
    ShadowsLow = 1,
    ShadowsHigh = 2,
    ShadowsSoftLow = 3,
    ShadowsSoftHigh = 4,
};

/// The screens the application shows through the GUI, supplied by the GUI's side of the wiring.
class ApplicationScreens
{
public:
    virtual ~ApplicationScreens();
    /// A message over everything for `seconds`.
    virtual void showText(const std::string& text, float seconds) = 0;
    /// A full-screen picture for `seconds`; `blocking` runs frames until it is over. The logo's window, or null.
    virtual GUIWindow* showCompanyLogo(const std::string& image, bool blocking, float seconds) = 0;
};

class Application : public Singleton<Application>, public Object
{
public:
    /// Fired on the application when the window's size has changed; the arguments carry the application.
    static const ObjectName EventWindowSizeChanged;
    /// The resource group of the save games.
    static const char* const SaveResourceGroup;
    static const char* const UserSettingsFileName;
    static const char* const SaveGameFormatSuffix;
    /// The configuration file `run` gives the module's `onSetupResources` unless the setting "resources" names
    /// another.
    static const char* const DefaultResourceFile;

    /// Reads the user's settings file, then the command line, and makes the engine's managers. Throws a
    /// `Koro::Exception` when the game directory cannot be entered.
    explicit Application(const ApplicationOptions& options);
    ~Application() override;

    // Plug-ins and the module.
    /// Loads a plug-in library and runs its start function; see `PluginLoader::load` for what throws.
    void loadPlugin(const std::string& path);
    /// Keeps the plug-in and calls its `install`; also `initialise` once the window exists.
    void installPlugin(Plugin* plugin);
    /// Calls `shutdown` (when `initialise` ran) and `uninstall`, and forgets the plug-in.
    void uninstallPlugin(Plugin* plugin);
    /// The application drives one module; a second one is refused with an exception.
    void addApplicationModule(ApplicationModule* module);
    void removeApplicationModule(const ObjectName& name);
    ApplicationModule* getApplicationModule() const { return m_module; }

    /// Starts the engine, runs the module until the game ends and ends everything; once per application.
    void run();
    /// Everything `run` does before the module's `run`; once per application. Throws as `run` does, having ended
    /// what was started.
    void start();
    /// Everything `run` does after the module's `run`; again, or without `start`, it does nothing.
    void finish();
    /// Ends the main loop after the running frame; also asked by the window's close button.
    void quit();
    bool isQuitRequested() const { return m_quitRequested; }
    /// Adds a record to those the window system reports in the next frame, for input that no device sent.
    void queuePlatformEvent(const PlatformEvent& event);

    // Managers.
    /// Keeps a manager for the run: `release`, when given, runs in the end sequence before the plug-ins stop (to
    /// let go of what the game's code made), and the manager is destroyed after them; both in the reverse order
    /// of adding.
    template <class T>
    T& addManager(std::unique_ptr<T> manager, std::function<void(std::type_identity_t<T>&)> release = {});
    SettingsManager* getSettingsManager() const { return m_settings.get(); }
    ClockManager* getClockManager() const;
    ScriptInterpreter* getScriptInterpreter() const { return m_scriptInterpreter; }
    /// Not owned; null takes it away.
    void setScriptInterpreter(ScriptInterpreter* interpreter) { m_scriptInterpreter = interpreter; }
    /// Runs one line of script, and logs it when it ran without error; nothing without an interpreter.
    void executeScriptLine(const std::string& line);
    GUIWindowManager* getGUIWindowManager() const { return m_guiWindowManager; }
    void setGUIWindowManager(GUIWindowManager* manager, ApplicationScreens* screens);
    /// Gets each frame's records of the window system after the application has read what concerns it.
    void setPlatformEventConsumer(std::function<void(std::span<const PlatformEvent>)> consumer);
    /// Made on first use, of the type the setting "scene_manager" names when OGRE knows it, else the default type;
    /// null before the window exists.
    Ogre::SceneManager* getSceneManager();
    Ogre::RenderWindow* getRenderWindow() const;
    Window* getWindow() const { return m_window.get(); }
    /// The module's player, or null.
    GameObject* getPlayer() const;

    // Window and video modes.
    /// The window's size, or the setting "window_size" before there is a window.
    Rect2D getWindowSize() const;
    /// Asks the module's `onValidateWindowSize` and resizes; fires `EventWindowSizeChanged` when the size changed.
    /// Before the window exists a size given on the command line stays.
    void setWindowSize(const Rect2D& size);
    bool isFullscreen() const;
    /// "WxH" texts: the desktop's own size first, then the common sizes that fit on the desktop, smallest first.
    /// Empty before the platform exists.
    std::vector<std::string> getSupportedResolutions() const;
    void setRenderWindowTitle(const std::string& title);
    /// All ones stands for no icon.
    void setRenderWindowIcon(std::uint32_t iconId);
    std::uint32_t getRenderWindowIcon() const { return m_iconId; }

    // Files and modes.
    /// The setting "binary_files".
    bool getLoadFromBinaryFiles() const;
    /// Adds the locations of an OGRE-style resource file: "[Group]" lines open a group, "FileSystem=path" and
    /// "Zip=path" lines add a folder or an archive to it, paths relative to the game directory; '#' starts a
    /// comment. A line that does not parse and a location that cannot be added are logged and skipped. False
    /// when the file cannot be read or OGRE's resource system does not exist.
    bool setupResourcesFromFile(const std::string& file);
    const std::string& getGameDirectory() const { return m_gameDirectory; }
    std::string getMediaDirectoryName() const;
    /// The name of the texture folders inside the media folders.
    std::string getTextureDirectoryName() const;
    const std::string& getUserDirectory() const { return m_userDirectory; }
    std::string getUserSaveDirectory() const;
    /// The file name of the user's settings, inside the user directory.
    std::string getUserSettingsFile() const;
    /// The setting "language": the folder of localised media; empty for none.
    std::string getGameLanguageText() const;
    ShadowDetailLevel getShadowDetailLevel() const;
    bool getUsePrecompiledShaders() const;
    bool getUsePrecompiledMaterials() const;
    bool getUsePrecompiledParticles() const;
    /// Skeletal animation events have nothing to drive: nothing is drawn in 3-D.
    void initAnimationEventHandlers() {}
    std::string getSaveGameFormatSuffix() const;
    /// Renews the index of the "Save" group, which OGRE does not renew by itself. The application also does it
    /// each frame the save directory has changed, and after each save of the module.
    void refreshSaveResourceGroup();

    // Screens.
    /// Through the GUI's screens; without them the logo is skipped with a warning and null is returned.
    GUIWindow* showCompanyLogo(const std::string& image, bool blocking, float seconds);
    /// Through the GUI's screens; without them the text goes to the log.
    void showText(const std::string& text, float seconds);

    /// Called once per frame by the application's own task: the window system's records, the window size and the
    /// "Save" group.
    void _updateFrame();

private:
    class ManagerHolder;
    template <class T> class TypedManagerHolder;
    struct InstalledPlugin
    {
        Plugin* plugin;
        bool initialised;
    };

    void createManagers();
    void declareEngineSettings();
    /// The settings that act on managers, bound once the managers exist.
    void bindManagerSettings();
    void startUp();
    void createWindow();
    /// The managers that need the window.
    void createWindowManagers();
    /// Every string table file of the media, for the current language.
    void loadStringTables();
    /// What the frame does with the window system's records besides the application's own: input and sound.
    void deliverFrameEvents(std::span<const PlatformEvent> events);
    void end();
    void initialisePlugins();
    /// The setting's applier for "window_size" and "fullscreen"; false refuses the text.
    bool applyWindowSize(const std::string& text);
    bool applyFullscreen(const std::string& text);
    /// Fires `EventWindowSizeChanged` when the window's size differs from the one last reported.
    void reportWindowSize();
    bool getBoolSetting(const char* key) const;
    void holdManager(std::unique_ptr<ManagerHolder> holder);
    /// Run by `std::exit` while the game runs (a quit button's handler): the end sequence, as after the main loop.
    static void endAtProcessExit();

    std::string m_gameDirectory;
    std::string m_userDirectory;
    std::string m_userSaveDirectory;
    std::unique_ptr<SettingsManager> m_settings;
    std::unique_ptr<ResourceLoader> m_resourceLoader;
    std::unique_ptr<PluginLoader> m_pluginLoader;
    std::vector<std::unique_ptr<ManagerHolder>> m_managers;
    std::vector<InstalledPlugin> m_plugins;
    ApplicationModule* m_module = nullptr;
    ScriptInterpreter* m_scriptInterpreter = nullptr;
    GUIWindowManager* m_guiWindowManager = nullptr;
    ApplicationScreens* m_screens = nullptr;
    std::function<void(std::span<const PlatformEvent>)> m_platformEventConsumer;
    std::vector<PlatformEvent> m_frameEvents;
    std::vector<PlatformEvent> m_queuedEvents;
    bool m_windowSystemInput = true;
    /// Where the input system sends pointer events: the GUI, or a router that takes none.
    GuiRouter* m_guiRouter = nullptr;
    std::unique_ptr<GuiRouter> m_noGuiRouter;
    std::unique_ptr<LevelEnvironment> m_levelEnvironment;
    std::unique_ptr<Task> m_levelTask;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Task> m_frameTask;
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::string m_title;
    std::uint32_t m_iconId = ~0u;
    Rect2D m_reportedWindowSize;
    /// The save directory's last change as seen by the frame task.
    std::int64_t m_saveDirectoryStamp = 0;
    bool m_ran = false;
    bool m_started = false;
    bool m_quitRequested = false;
    bool m_moduleStarted = false;
    bool m_pluginsStopped = false;
};

class Application::ManagerHolder
{
public:
    virtual ~ManagerHolder() = default;
    virtual void release() = 0;
};

template <class T> class Application::TypedManagerHolder : public ManagerHolder
{
public:
    TypedManagerHolder(std::unique_ptr<T> manager, std::function<void(T&)> release)
        : m_manager(std::move(manager)), m_release(std::move(release))
    {
    }
    void release() override
    {
        if (m_release)
            m_release(*m_manager);
    }
    T& get() const { return *m_manager; }

private:
    std::unique_ptr<T> m_manager;
    std::function<void(T&)> m_release;
};

template <class T>
T& Application::addManager(std::unique_ptr<T> manager, std::function<void(std::type_identity_t<T>&)> release)
{
    auto holder = std::make_unique<TypedManagerHolder<T>>(std::move(manager), std::move(release));
    T& result = holder->get();
    holdManager(std::move(holder));
    return result;
}

} // namespace Koro
