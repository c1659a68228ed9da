#pragma once
/// Faults put before the engine's file-system calls (engine/platform/FileSystem.h), for tests that store a file
/// while one call after another fails or ends the process. Install the fault, store, then clear the hook with
/// `setFileSystemFaultHook({})` before the fault goes; nothing else may store meanwhile.

#include "engine/platform/FileSystem.h"

#include <cerrno>
#include <unistd.h>

namespace Koro::Testing
{

/// Far more calls than one store makes: a loop over the calls that reaches it has not ended.
constexpr unsigned int FileSystemCallLimit = 64;

/// Fails the call of that index, counting from 0, with EIO, or ends the process there with status 0; counts every
/// call.
struct FaultAt
{
    unsigned int index;
    bool kill;
    unsigned int calls = 0;

    void install()
    {
        setFileSystemFaultHook(
            [this](const char*)
            {
                if (calls++ != index)
                    return 0;
                if (kill)
                    ::_exit(0);
                return EIO;
            });
    }
    /// Whether the store made fewer calls than the index, so that it ran without a fault.
    bool passed() const { return calls <= index; }
};

} // namespace Koro::Testing
