#include "TumoPlugin.h"

#include "TumoApplicationModule.h"

#include "engine/core/ObjectDesc.h"
#include "engine/runtime/Application.h"

namespace Tumo
{

namespace
{
/// The one plug-in object between the library's start and stop.
std::unique_ptr<TumoPlugin> thePlugin;
} // namespace

TumoPlugin::TumoPlugin() = default;

// A plug-in stopped after the application has gone was never uninstalled; nothing can reach its module any more,
// so it goes with the plug-in rather than being lost.
TumoPlugin::~TumoPlugin() = default;

const std::string& TumoPlugin::getName() const
{
    static const std::string name = "TumoPlugin";
    return name;
}

void TumoPlugin::install()
{
    Koro::ObjectDesc desc;
    desc.setObjectName(Koro::ObjectName(TumoApplicationModule::ModuleName));
    module = std::make_unique<TumoApplicationModule>(desc);
    Koro::Application::getInstance().addApplicationModule(module.get());
}

void TumoPlugin::uninstall()
{
    if (!module)
        return;
    Koro::Application::getInstance().removeApplicationModule(module->getName());
    module.reset();
}

} // namespace Tumo

void dllStartPlugin()
{
    Tumo::thePlugin = std::make_unique<Tumo::TumoPlugin>();
    Koro::Application::getInstance().installPlugin(Tumo::thePlugin.get());
}

void dllStopPlugin()
{
    if (Koro::Application::getInstancePtr())
        Koro::Application::getInstance().uninstallPlugin(Tumo::thePlugin.get());
    // Clearing the pointer, not only deleting the object, so that nothing can reach a stopped plug-in.
    Tumo::thePlugin.reset();
}
