// A plug-in for the engine's end-to-end tests, loaded by the launcher. Its module logs each hook the engine calls,
// and what it finds of the engine's managers, as "hook TEXT" lines of the default log, so that a test reads the
// order from the game's log. At start-up it builds the levels "first" and "second" and enters the first; the main
// script "boot.lua" of the media enters the second in `preRun`; three frames later the module ends the game. With the
// setting "exit_on_click" true, a click in the first frame of the main loop ends the process with `std::exit`
// instead, as a game's quit button does.

#include "KoroEventHandler.h"
#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Plugin.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Task.h"
#include "engine/scene/LevelManager.h"
#include "engine/script/ScriptInterpreter.h"
#include "engine/sound/SoundManagerOAL.h"
#include "engine/story/StringTable.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using namespace Koro;

const ObjectName Levels[] = {ObjectName("first"), ObjectName("second")};
const ObjectName GreetingTable("interface");
const ObjectName GreetingId("ID_GREETING");
constexpr const char* MainScript = "boot.lua";
constexpr int FramesBeforeTheEnd = 3;
constexpr const char* ExitSetting = "exit_on_click";
constexpr int ClickX = 5;
constexpr int ClickY = 5;

void record(const std::string& hook)
{
    KORO_LOG_INFO("hook " + hook);
}

/// Ends the game after a few frames of the main loop.
class EndTask : public Task
{
public:
    EndTask() : Task(ObjectName("EndAfterFrames")) {}

protected:
    void onUpdate(float) override
    {
        if (++m_frames != FramesBeforeTheEnd)
            return;
        record("quit");
        Application::getInstance().quit();
    }

private:
    int m_frames = 0;
};

class HookModule : public ApplicationModule
{
public:
    explicit HookModule(const ObjectDesc& desc) : ApplicationModule(desc) { record("module"); }
    ~HookModule() override { record("~module"); }

    void onVideoModeListCreated(std::vector<std::string>& modes) override
    {
        record(modes.empty() ? "onVideoModeListCreated without modes" : "onVideoModeListCreated");
    }
    bool onSetupResources(const std::string& configFile) override
    {
        record("onSetupResources " + configFile);
        return ApplicationModule::onSetupResources(configFile);
    }
    bool onSetupLevelResources(const std::string& level) override
    {
        record("onSetupLevelResources " + level);
        return ApplicationModule::onSetupLevelResources(level);
    }
    bool initPreRenderWindow(Application* application) override
    {
        record("initPreRenderWindow");
        return ApplicationModule::initPreRenderWindow(application);
    }
    bool initPostRenderWindow(Ogre::RenderWindow* window) override
    {
        record(window ? "initPostRenderWindow" : "initPostRenderWindow without a window");
        record("text " + StringMultiTable::getInstance().getLocalizedString(GreetingTable, GreetingId));
        record("music volume " + toString(SoundManagerOAL::getInstance().getMusicVolume()));

        LevelManager& levels = LevelManager::getInstance();
        m_levelChanged = connectHandler(levels, LevelManager::EventMainLevelChanged, this, &HookModule::onLevelChanged);
        for (const ObjectName& level : Levels)
            levels.create(level, LevelManager::LevelTypeName);
        levels.setMainLevelName(Levels[0]);
        if (ScriptInterpreter* scripts = Application::getInstance().getScriptInterpreter())
            scripts->executeScriptFile(MainScript, "");
        TaskManager::getInstance().add(m_endTask.getName(), &m_endTask);
        return true;
    }
    void run() override
    {
        record("run");
        Application& application = Application::getInstance();
        if (application.getSettingsManager()->get(ExitSetting) == "true")
        {
            m_clicked = connectHandler(InputSystem::getInstance(), InputSystem::EventMouseClicked, this,
                                       &HookModule::onClicked, 0, true);
            for (PlatformEventType type : {PlatformEventType::MouseButtonDown, PlatformEventType::MouseButtonUp})
            {
                PlatformEvent press;
                press.type = type;
                press.x = ClickX;
                press.y = ClickY;
                press.code = MouseButton::Left;
                application.queuePlatformEvent(press);
            }
        }
        ApplicationModule::run();
    }
    void preRun() override
    {
        record("preRun");
        ApplicationModule::preRun();
    }
    void postRun() override
    {
        record("postRun");
        ApplicationModule::postRun();
    }
    bool shutdown() override
    {
        record("shutdown");
        m_levelChanged = refs::null;
        return true;
    }

private:
    bool onLevelChanged(const EventArgs& args)
    {
        record("level " + LevelChangedEventArgs::toSelfType(args).getNewLevel()->getLevelName());
        return false;
    }

    [[noreturn]] bool onClicked(const EventArgs&)
    {
        record("exit");
        std::exit(EXIT_SUCCESS);
    }

    EndTask m_endTask;
    refs::Ptr<Object::Connection> m_levelChanged;
    refs::Ptr<Object::Connection> m_clicked;
};

class HookPlugin : public Plugin
{
public:
    const std::string& getName() const override
    {
        static const std::string name = "EngineTestPlugin";
        return name;
    }
    void install() override
    {
        record("install");
        ObjectDesc desc;
        desc.setObjectName("Hooks");
        m_module = std::make_unique<HookModule>(desc);
        Application::getInstance().addApplicationModule(m_module.get());
    }
    void uninstall() override
    {
        record("uninstall");
        Application::getInstance().removeApplicationModule(m_module->getName());
        m_module.reset();
    }
    void initialise() override { record("initialise"); }
    void shutdown() override { record("plugin shutdown"); }

private:
    std::unique_ptr<HookModule> m_module;
};

std::unique_ptr<HookPlugin> g_plugin;

} // namespace

extern "C" void dllStartPlugin()
{
    g_plugin = std::make_unique<HookPlugin>();
    Application::getInstance().installPlugin(g_plugin.get());
}

extern "C" void dllStopPlugin()
{
    Application::getInstance().uninstallPlugin(g_plugin.get());
    g_plugin.reset();
    record("stopped");
}
