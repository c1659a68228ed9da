#include "KoroAssert.h"
#include "engine/core/Log.h"

#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <memory>

namespace Koro
{

namespace
{

bool defaultAssertHandler(int condition, const char*, const std::string& message, int line, const std::string& file,
                          const std::string& function, bool*)
{
    if (!condition)
        logMessage(function, line, LogLevel::Error, "Assertion failed: " + message + " (" + file + ")");
    return true;
}

AssertHandler g_handler = &defaultAssertHandler;

bool debuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "TracerPid:")
        {
            int pid = 0;
            status >> pid;
            return pid != 0;
        }
    }
    return false;
}

} // namespace

bool AssertFunction(int condition, const char* expression, const std::string& message, int line,
                    const std::string& file, const std::string& function, bool* ignoreFlag)
{
    return g_handler(condition, expression, message, line, file, function, ignoreFlag);
}

AssertHandler setAssertHandler(AssertHandler handler)
{
    AssertHandler previous = g_handler;
    g_handler = handler ? handler : &defaultAssertHandler;
    return previous;
}

void breakIntoDebugger()
{
    if (debuggerAttached())
        std::raise(SIGTRAP);
}

std::string demangleTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace Koro
