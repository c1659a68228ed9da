#pragma once
/// Loads plug-in libraries and runs their entry points.
///
/// `load` maps a library and calls its `dllStartPlugin`; `stopAll` calls every `dllStopPlugin`, the last loaded
/// first. A library is never unmapped: factories, handlers and type records made by its code may outlive its
/// plug-in, so it stays until the process ends. The application owns the loader and stops the libraries at their
/// place in its end sequence. Main thread only.

#include <cstddef>
#include <string>
#include <vector>

namespace Koro
{

class PluginLoader
{
public:
    static constexpr const char* StartFunctionName = "dllStartPlugin";
    static constexpr const char* StopFunctionName = "dllStopPlugin";
    /// Both entry points take nothing and return nothing, with C linkage.
    using EntryPoint = void (*)();

    PluginLoader() = default;
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;
    /// Stops nothing: libraries not stopped by then are left as they are.
    ~PluginLoader();

    /// Maps the library at `path` and calls its start function. A missing library or a missing entry point throws
    /// a `Koro::Exception` whose description names the path and the reason in one line; whatever the start function
    /// throws goes on to the caller. A library that is loaded already, under this path or another, is not started
    /// again.
    void load(const std::string& path);
    /// Calls the stop function of every started library that was not stopped yet, the last loaded first.
    void stopAll();

    std::size_t getLoadedCount() const { return m_libraries.size(); }
    bool isLoaded(const std::string& path) const;

private:
    struct Library
    {
        std::string path;
        void* handle;
        EntryPoint stop;
        bool stopped;
    };

    std::vector<Library> m_libraries;
};

} // namespace Koro
