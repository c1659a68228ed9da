#include "engine/runtime/PluginLoader.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

#include <algorithm>

#include <dlfcn.h>

namespace Koro
{

namespace
{

constexpr const char* SourceFile = "engine\\runtime\\PluginLoader";

/// The text of the last dynamic-linker error, or a fallback when it has none.
std::string linkerError()
{
    const char* error = ::dlerror();
    return error ? error : "unknown reason";
}

[[noreturn]] void fail(const std::string& description, unsigned int line)
{
    KORO_THROW(Exception, description, line, "Koro::PluginLoader::load", SourceFile, 0);
}

PluginLoader::EntryPoint findEntryPoint(void* handle, const std::string& path, const char* name)
{
    ::dlerror();
    void* symbol = ::dlsym(handle, name);
    if (!symbol)
        fail("The plug-in '" + path + "' has no function '" + name + "': " + linkerError(), __LINE__);
    return reinterpret_cast<PluginLoader::EntryPoint>(symbol);
}

} // namespace

PluginLoader::~PluginLoader() = default;

bool PluginLoader::isLoaded(const std::string& path) const
{
    return std::any_of(m_libraries.begin(), m_libraries.end(),
                       [&](const Library& library) { return library.path == path; });
}

void PluginLoader::load(const std::string& path)
{
    if (isLoaded(path))
    {
        KORO_LOG_WARNING("The plug-in '" + path + "' is loaded already");
        return;
    }
    KORO_LOG_INFO("Loading plug-in '" + path + "'");
    ::dlerror();
    // Every symbol is resolved now, so that a library built against another engine fails here with the name of
    // what it lacks, not later in the middle of a frame.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        fail("Cannot load the plug-in '" + path + "': " + linkerError(), __LINE__);
    // Another path (a link, a relative one) may name a library that is loaded already.
    if (std::any_of(m_libraries.begin(), m_libraries.end(),
                    [handle](const Library& library) { return library.handle == handle; }))
    {
        KORO_LOG_WARNING("The plug-in '" + path + "' is loaded already under another path");
        ::dlclose(handle);
        return;
    }

    // A library without its entry points stays mapped all the same: its static constructors have run and may have
    // registered things.
    EntryPoint start = findEntryPoint(handle, path, StartFunctionName);
    EntryPoint stop = findEntryPoint(handle, path, StopFunctionName);
    m_libraries.push_back({path, handle, stop, false});
    start();
}

void PluginLoader::stopAll()
{
    for (auto library = m_libraries.rbegin(); library != m_libraries.rend(); ++library)
    {
        if (library->stopped)
            continue;
        library->stopped = true;
        KORO_LOG_INFO("Stopping plug-in '" + library->path + "'");
        library->stop();
    }
}

} // namespace Koro
