#include "engine/core/OgreResourceLoader.h"

#include "engine/core/Log.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

namespace Koro
{

namespace
{

constexpr const char* LoadSource = "Koro::OgreResourceLoader::loadRawData";

Ogre::ResourceGroupManager& resourceGroups(const std::string& name)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "There is no resource system to read '" + name + "' from",
                    LoadSource);
    return *groups;
}

} // namespace

OgreResourceLoader::OgreResourceLoader() = default;

OgreResourceLoader::~OgreResourceLoader() = default;

void OgreResourceLoader::loadRawData(const std::string& name, DataWrapper<unsigned char>& data,
                                     const std::string& group, bool zeroTerminated, int maxBytes)
{
    unloadRawData(data);
    Ogre::DataStreamPtr stream = resourceGroups(name).openResource(name, group);
    std::size_t size = stream->size();
    if (maxBytes >= 0)
        size = std::min(size, static_cast<std::size_t>(maxBytes));
    if (size > std::numeric_limits<std::uint32_t>::max())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "The resource '" + name + "' of the group '" + group + "' is too large to be read into memory",
                    LoadSource);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + (zeroTerminated ? 1 : 0)]);
    if (stream->read(bytes.get(), size) != size)
        OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR,
                    "Cannot read the resource '" + name + "' of the group '" + group + "' to its end", LoadSource);
    if (zeroTerminated)
        bytes[size] = 0;
    data.data = bytes.release();
    data.size = static_cast<std::uint32_t>(size);
}

void OgreResourceLoader::unloadRawData(DataWrapper<unsigned char>& data)
{
    data.release();
    data.size = 0;
}

bool OgreResourceLoader::exists(const std::string& name)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    return groups && !name.empty() && groups->resourceExistsInAnyGroup(name);
}

bool OgreResourceLoader::loadRawData(const std::string& name, std::vector<unsigned char>& out)
{
    out.clear();
    DataWrapper<unsigned char> data;
    try
    {
        loadRawData(name, data, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME, false, AllBytes);
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot read the resource '" + name + "': " + e.getDescription());
        return false;
    }
    out.assign(data.data, data.data + data.size);
    return true;
}

bool OgreResourceLoader::storeRawData(const std::string& path, const std::vector<unsigned char>&)
{
    KORO_LOG_ERROR("Cannot store '" + path + "': resource groups are not written to");
    return false;
}

} // namespace Koro
