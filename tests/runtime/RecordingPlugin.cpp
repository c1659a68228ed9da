// A plug-in for the application's tests. Its module logs each hook the application calls as "hook NAME", so that
// a test reads the order from the default log. Its main loop resizes the window twice, the second time to a size it
// refuses; with the setting "recording_exit" true it calls exit(0) from inside an event handler first, as a game's
// quit button does.

#include "KoroEventHandler.h"
#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Plugin.h"
#include "engine/runtime/Settings.h"

#include <cstdlib>
#include <string>

namespace
{

using namespace Koro;

const ObjectName RecordingStateName("RecordingState");
const ObjectName QuitEvent("EventQuitRequested");

void record(const std::string& hook)
{
    KORO_LOG_INFO("hook " + hook);
}

class RecordingState : public GameState
{
public:
    explicit RecordingState(const TaskDesc& desc) : GameState(desc) {}
    ~RecordingState() override { record("~state"); }
};

class RecordingModule : public ApplicationModule
{
public:
    explicit RecordingModule(const ObjectDesc& desc) : ApplicationModule(desc)
    {
        addEvent(QuitEvent);
        record("module");
    }
    ~RecordingModule() override { record("~module"); }

    bool onSetupResources(const std::string& configFile) override
    {
        record("onSetupResources " + configFile);
        return ApplicationModule::onSetupResources(configFile);
    }
    bool initPreRenderWindow(Application* application) override
    {
        record("initPreRenderWindow");
        return ApplicationModule::initPreRenderWindow(application);
    }
    bool initPostRenderWindow(Ogre::RenderWindow* window) override
    {
        record(std::string("initPostRenderWindow") + (window ? "" : " without a window"));
        GameStateManager::registerObjectFactory(
            new GameStateManager::SpecializedFactory<RecordingState>(RecordingStateName));
        GameStateManager& states = GameStateManager::getInstance();
        states.create(RecordingStateName, RecordingStateName);
        states.pushGameStateName(RecordingStateName, true);
        return true;
    }
    void onVideoModeListCreated(std::vector<std::string>& modes) override
    {
        record("onVideoModeListCreated " + (modes.empty() ? std::string("none") : modes.front()));
    }
    void run() override
    {
        record("run");
        Application& application = Application::getInstance();
        if (application.getSettingsManager()->get("recording_exit") == "true")
        {
            connectHandler(*this, QuitEvent, this, &RecordingModule::onQuitRequested, 0, false);
            fire(QuitEvent);
        }
        m_windowSizeConnection = connectHandler(application, Application::EventWindowSizeChanged, this,
                                                &RecordingModule::onWindowSizeChanged);
        application.setWindowSize({400, 300});
        application.setWindowSize(RefusedSize);
    }
    bool onValidateWindowSize(const Rect2D& size) override
    {
        if (size != RefusedSize)
            return true;
        record("refused " + toString(size));
        return false;
    }
    bool shutdown() override
    {
        record("shutdown");
        return true;
    }
    std::string getWindowTitle() const override { return "Recording"; }

private:
    static constexpr Rect2D RefusedSize{333, 333};

    bool onWindowSizeChanged(const EventArgs&)
    {
        record("window " + toString(Application::getInstance().getWindowSize()));
        return false;
    }
    bool onQuitRequested(const EventArgs&)
    {
        record("exit");
        std::exit(EXIT_SUCCESS);
    }

    refs::Ptr<Object::Connection> m_windowSizeConnection;
};

class RecordingPlugin : public Plugin
{
public:
    const std::string& getName() const override
    {
        static const std::string name = "RecordingPlugin";
        return name;
    }
    void install() override
    {
        record("install");
        ObjectDesc desc;
        desc.setObjectName("Recording");
        m_module = new RecordingModule(desc);
        Application::getInstance().addApplicationModule(m_module);
    }
    void uninstall() override
    {
        record("uninstall");
        if (!m_module)
            return;
        Application::getInstance().removeApplicationModule(m_module->getName());
        delete m_module;
        m_module = nullptr;
    }
    void initialise() override { record("initialise"); }
    void shutdown() override { record("plugin shutdown"); }

private:
    RecordingModule* m_module = nullptr;
};

RecordingPlugin* g_plugin = nullptr;

} // namespace

extern "C" void dllStartPlugin()
{
    g_plugin = new RecordingPlugin;
    Application::getInstance().installPlugin(g_plugin);
}

extern "C" void dllStopPlugin()
{
    if (Application::getInstancePtr())
        Application::getInstance().uninstallPlugin(g_plugin);
    delete g_plugin;
    g_plugin = nullptr;
    record("stopped");
}
