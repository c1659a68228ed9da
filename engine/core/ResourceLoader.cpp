#include "engine/core/ResourceLoader.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Koro
{

namespace
{

namespace fs = std::filesystem;

constexpr mode_t StoredFileMode = 0644;
/// mkstemp replaces that many trailing 'X' of its pattern.
constexpr std::size_t TemporaryNameLetters = 6;

ResourceLoader* g_defaultLoader = nullptr;

ResourceLoader& builtInLoader()
{
    static FileResourceLoader loader;
    return loader;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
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
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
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

/// Makes a finished rename survive a crash; a failure here leaves the new file in place, so it is not reported.
void syncFolder(const fs::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ResourceLoader::~ResourceLoader() = default;

ResourceLoader* ResourceLoader::getDefault()
{
    return g_defaultLoader ? g_defaultLoader : &builtInLoader();
}

void ResourceLoader::setDefault(ResourceLoader* loader)
{
    g_defaultLoader = loader;
}

FileResourceLoader::FileResourceLoader(std::vector<std::string> searchFolders)
    : m_searchFolders(std::move(searchFolders))
{
}

FileResourceLoader::~FileResourceLoader() = default;

std::string FileResourceLoader::findFile(const std::string& name) const
{
    if (name.empty())
        return {};
    fs::path path(name);
    if (path.is_absolute() || m_searchFolders.empty())
        return isRegularFile(path) ? name : std::string();
    for (const std::string& folder : m_searchFolders)
    {
        fs::path candidate = fs::path(folder) / path;
        if (isRegularFile(candidate))
            return candidate.string();
    }
    return {};
}

bool FileResourceLoader::exists(const std::string& name)
{
    return !findFile(name).empty();
}

bool FileResourceLoader::loadRawData(const std::string& name, std::vector<unsigned char>& out)
{
    out.clear();
    std::string path = findFile(name);
    if (path.empty())
        return false;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        KORO_LOG_ERROR("Cannot open '" + path + "': " + systemError());
        return false;
    }
    std::streamoff size = file.tellg();
    if (size < 0)
    {
        KORO_LOG_ERROR("Cannot read the size of '" + path + "'");
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(out.data()), size))
    {
        KORO_LOG_ERROR("Cannot read '" + path + "': " + systemError());
        out.clear();
        return false;
    }
    return true;
}

bool FileResourceLoader::storeRawData(const std::string& path, const std::vector<unsigned char>& data)
{
    if (path.empty())
    {
        KORO_LOG_ERROR("Cannot store data under an empty path");
        return false;
    }
    fs::path target(path);
    if (target.is_relative() && !m_searchFolders.empty())
        target = fs::path(m_searchFolders.front()) / target;

    // mkstemp gives each writer its own temporary, so two saves of one target cannot mix their bytes.
    std::string temporary = target.string();
    temporary.append(".").append(TemporaryNameLetters, 'X');
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        KORO_LOG_ERROR("Cannot create a temporary file beside '" + target.string() + "': " + systemError());
        return false;
    }
    bool written = ::fchmod(fd, StoredFileMode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    std::string reason = written ? std::string() : systemError();
    if (::close(fd) != 0 && written)
    {
        written = false;
        reason = systemError();
    }
    if (!written)
    {
        KORO_LOG_ERROR("Cannot write '" + temporary + "': " + reason);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
    {
        KORO_LOG_ERROR("Cannot replace '" + target.string() + "': " + systemError());
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    return true;
}

} // namespace Koro
