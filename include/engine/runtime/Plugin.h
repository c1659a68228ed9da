#pragma once
/// A plug-in: the object through which a loaded library installs itself into the application.
///
/// The library's start function creates its plug-in and hands it to `Application::installPlugin`, which calls
/// `install` at once and `initialise` once the render window exists. Before the library is stopped, its stop
/// function hands the plug-in to `Application::uninstallPlugin`, which calls `shutdown` (when `initialise` ran) and
/// then `uninstall`. The library owns its plug-in object and deletes it after uninstalling it.

#include <string>

namespace Koro
{

class Plugin
{
public:
    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    virtual ~Plugin();

    virtual const std::string& getName() const = 0;
    /// Registers what the plug-in brings: its application module, factories.
    virtual void install() = 0;
    /// Takes back what `install` registered.
    virtual void uninstall() = 0;
    /// Called once the render window exists.
    virtual void initialise() {}
    /// Called before `uninstall` when `initialise` ran.
    virtual void shutdown() {}
};

} // namespace Koro
