#pragma once
/// Faults put before the engine's file-system calls (engine/platform/FileSystem.h), for tests that store a file
/// while one call after another fails or ends the process. Install the fault, store, then clear the hook with
/// `setFileSystemFaultHook({})` before the fault goes; nothing else may store meanwhile.

#include "engine/platform/FileSystem.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace Koro::Testing
{

/// Far more calls than one store makes: a loop over the calls that reaches it has not ended.
constexpr unsigned int FileSystemCallLimit = 64;

/// Errors a file system gives when a store fails; a test draws one per case.
constexpr int StoreErrors[] = {EIO, ENOSPC, EDQUOT, EACCES, EROFS};

/// Fails the call of that index, counting from 0, with `error`, or ends the process there with status 0; counts
/// every call and keeps the names of those asked for, in order.
struct FaultAt
{
    FaultAt(unsigned int index, bool kill, int error = EIO) : index(index), kill(kill), error(error) {}

    unsigned int index;
    bool kill;
    int error;
    unsigned int calls = 0;
    std::vector<std::string> names;

    void install()
    {
        setFileSystemFaultHook(
            [this](const char* call)
            {
                names.emplace_back(call);
                if (calls++ != index)
                    return 0;
                if (kill)
                    ::_exit(0);
                return error;
            });
    }
    /// Whether the store made fewer calls than the index, so that it ran without a fault.
    bool passed() const { return calls <= index; }
};

/// Whether the new bytes were synced after their last write and before the rename that puts them in place: without
/// that, a crash of the system may leave an empty or partial file under the target's name.
inline bool syncedBeforeRenamed(const std::vector<std::string>& names)
{
    bool synced = false;
    for (const std::string& name : names)
    {
        if (name == "write")
            synced = false;
        else if (name == "fsync")
            synced = true;
        else if (name == "rename")
            return synced;
    }
    return false;
}

/// The names of the files in `folder` that end in `suffix`, `except` left out: what would pass for a stored file
/// of that kind beside the one a store writes.
inline std::vector<std::string> filesEndingIn(const std::filesystem::path& folder, const std::string& suffix,
                                              const std::string& except)
{
    std::vector<std::string> found;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name != except && name.ends_with(suffix))
            found.push_back(name);
    }
    return found;
}

} // namespace Koro::Testing
