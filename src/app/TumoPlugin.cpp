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

    registerComponentFactories(Koro::ComponentProvider::getInstance());
}

void TumoPlugin::uninstall()
{
    if (!module)
        return;
    Koro::Application::getInstance().removeApplicationModule(module->getName());
    module.reset();
}

void registerComponentFactories(Koro::ComponentProvider& provider)
{
    // The provider keeps the factories for good: components and descriptions they made may outlive the plug-in.
    std::unique_ptr<Koro::ComponentFactoryBase> factories[] = {
        std::make_unique<Koro::ComponentFactory<SpriteInteractionComponent>>(),
        std::make_unique<Koro::ComponentFactory<SpriteLayerComponent>>(),
    };
    for (std::unique_ptr<Koro::ComponentFactoryBase>& factory : factories)
    {
        KORO_LOG_INFO("  Registering ComponentFactory for Components of type '" + factory->getTypeName().toString() +
                      "'");
        provider.registerFactory(factory.release());
    }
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
