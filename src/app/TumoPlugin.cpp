#include "TumoPlugin.h"

#include "TumoApplicationModule.h"
#include "sprites/TumoSpriteInteractionComponent.h"
#include "sprites/TumoSpriteLayerComponent.h"

#include "KoroComponentFactory.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/runtime/Application.h"

#include <memory>

namespace Tumo
{

namespace
{
/// The one plug-in object between the library's start and stop.
std::unique_ptr<TumoPlugin> thePlugin;

/// Announces the factory of the component type on the default log under `source`, then hands it to the provider,
/// which keeps it for good: components and descriptions it made may outlive the plug-in.
template <class Component> void registerFactory(Koro::ComponentProvider& provider, const std::string& source)
{
    Koro::logMessage(source, __LINE__, Koro::LogLevel::Information,
                     "  Registering ComponentFactory for Components of type '" +
                         Component::getComponentTypeName().toString() + "'");
    provider.registerFactory(new Koro::ComponentFactory<Component>);
}

/// The game's component factories, in the order the log announces them.
void registerFactories(Koro::ComponentProvider& provider, const std::string& source)
{
    registerFactory<SpriteInteractionComponent>(provider, source);
    registerFactory<SpriteLayerComponent>(provider, source);
}
} // namespace

TumoPlugin::TumoPlugin() = default;

// The module is not touched here: `uninstall` deletes it. A plug-in that is never uninstalled leaves its module to
// the application, which uninstalls every plug-in when it ends; deleting the module after that would run its
// destructor against an engine that has gone.
TumoPlugin::~TumoPlugin() = default;

const std::string& TumoPlugin::getName() const
{
    static const std::string name = "TumoPlugin";
    return name;
}

void TumoPlugin::install()
{
    module = new TumoApplicationModule(Koro::ObjectDesc(Koro::ObjectName(TumoApplicationModule::ModuleName)));
    Koro::Application::getInstance().addApplicationModule(module);
    registerFactories(Koro::ComponentProvider::getInstance(), KORO_SOURCE_NAME);
}

void TumoPlugin::uninstall()
{
    if (!module)
        return;
    Koro::Application::getInstance().removeApplicationModule(module->getName());
    delete module;
    module = nullptr;
}

void registerComponentFactories(Koro::ComponentProvider& provider)
{
    registerFactories(provider, KORO_SOURCE_NAME);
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
