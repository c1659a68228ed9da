#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Koro
{

namespace
{

constexpr mode_t StoredFileMode = 0644;
/// mkstemp replaces that many trailing 'X' of its pattern.
constexpr std::size_t TemporaryNameLetters = 6;

FileSystemFaultHook g_faultHook;

/// The hook's answer for the call: 0 to make it, an errno to fail it, or `ShortWrite`.
int faultFor(const char* call)
{
    return g_faultHook ? g_faultHook(call) : 0;
}

/// Whether the call may go ahead; when the hook makes it fail, errno holds the hook's answer.
bool proceed(const char* call)
{
    const int fault = faultFor(call);
    if (fault == 0)
        return true;
    errno = fault;
    return false;
}

int openTemporary(std::string& pattern)
{
    return proceed("mkstemp") ? ::mkstemp(pattern.data()) : -1;
}

int changeMode(int fd, mode_t mode)
{
    return proceed("fchmod") ? ::fchmod(fd, mode) : -1;
}

ssize_t writeSome(int fd, const unsigned char* data, std::size_t size)
{
    const int fault = faultFor("write");
    if (fault == ShortWrite)
        return ::write(fd, data, std::max<std::size_t>(1, size / 2));
    if (fault != 0)
    {
        errno = fault;
        return -1;
    }
    return ::write(fd, data, size);
}

int syncFile(int fd)
{
    return proceed("fsync") ? ::fsync(fd) : -1;
}

int closeFile(int fd)
{
    // A close that the hook fails still gives the descriptor back, as a failed close does.
    if (proceed("close"))
        return ::close(fd);
    const int fault = errno;
    ::close(fd);
    errno = fault;
    return -1;
}

int renameFile(const std::string& from, const std::string& to)
{
    return proceed("rename") ? ::rename(from.c_str(), to.c_str()) : -1;
}

void removeFile(const std::string& path)
{
    if (proceed("unlink"))
        ::unlink(path.c_str());
}

std::string systemError()
{
    return std::strerror(errno);
}

/// Writes all of `data` to `fd`, going on after partial writes and interruptions.
bool writeAll(int fd, const std::vector<unsigned char>& data)
{
    std::size_t written = 0;
    while (written < data.size())
    {
        ssize_t n = writeSome(fd, data.data() + written, data.size() - written);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

/// Makes a finished rename survive a crash of the system. The new file is in place whatever happens here, so a
/// failure is not reported.
void syncFolder(const std::filesystem::path& folder)
{
    if (!proceed("open"))
        return;
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    syncFile(fd);
    closeFile(fd);
}

} // namespace

bool replaceFileAtomically(const std::string& target, const std::vector<unsigned char>& data, std::string& error)
{
    error.clear();
    // mkstemp gives each writer its own temporary, so two stores of one target cannot mix their bytes.
    std::string temporary = target;
    temporary.append(".").append(TemporaryNameLetters, 'X');
    int fd = openTemporary(temporary);
    if (fd < 0)
    {
        error = "cannot create a temporary file beside it: " + systemError();
        return false;
    }
    bool written = changeMode(fd, StoredFileMode) == 0 && writeAll(fd, data) && syncFile(fd) == 0;
    std::string reason = written ? std::string() : systemError();
    if (closeFile(fd) != 0 && written)
    {
        written = false;
        reason = systemError();
    }
    if (!written)
    {
        error = "cannot write '" + temporary + "': " + reason;
        removeFile(temporary);
        return false;
    }
    if (renameFile(temporary, target) != 0)
    {
        error = "cannot put the new file in its place: " + systemError();
        removeFile(temporary);
        return false;
    }
    syncFolder(std::filesystem::path(target).parent_path());
    return true;
}

void setFileSystemFaultHook(FileSystemFaultHook hook)
{
    g_faultHook = std::move(hook);
}

} // namespace Koro
