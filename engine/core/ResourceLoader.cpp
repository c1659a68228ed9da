#include "engine/core/ResourceLoader.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Koro
{

namespace
{

namespace fs = std::filesystem;

ResourceLoader* g_defaultLoader = nullptr;

ResourceLoader& builtInLoader()
{
    static DefaultResourceLoader loader;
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

    std::string reason;
    if (!replaceFileAtomically(target.string(), data, reason))
    {
        KORO_LOG_ERROR("Cannot store '" + target.string() + "': " + reason);
        return false;
    }
    return true;
}

} // namespace Koro
