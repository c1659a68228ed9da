#pragma once
/// The plug-in object through which the engine installs the game.
///
/// The library's start function creates the one plug-in and hands it to the application, which calls `install`:
/// it creates the application module and adds it to the application. Before the library stops, the application
/// calls `uninstall`, which removes the module and deletes it; then the stop function deletes the plug-in. When the
/// application has gone before the stop function runs, it has uninstalled the plug-in already as it ended, and the
/// stop function deletes only the plug-in.

#include "engine/runtime/Plugin.h"

#include <string>

namespace Koro
{
class ComponentProvider;
}

namespace Tumo
{

class TumoApplicationModule;

class TumoPlugin : public Koro::Plugin
{
public:
    TumoPlugin();
    ~TumoPlugin() override;

    /// "TumoPlugin".
    const std::string& getName() const override;
    void install() override;
    /// Removes the module from the application and deletes it; a second call does nothing.
    void uninstall() override;

    TumoApplicationModule* getModule() const { return module; }

private:
    /// Owned from `install` to `uninstall`; null before and after.
    TumoApplicationModule* module = nullptr;
};

/// Gives the provider the factories of the game's own components, which it then keeps. `install` does this for the
/// running game; a program that reads or writes the game's levels without running it calls it itself.
void registerComponentFactories(Koro::ComponentProvider& provider);

} // namespace Tumo

/// The library's entry points, looked up by name when the engine loads and stops the library.
extern "C" __attribute__((visibility("default"))) void dllStartPlugin();
extern "C" __attribute__((visibility("default"))) void dllStopPlugin();
