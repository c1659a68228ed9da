#pragma once
/// A folder of a test's own in one of OGRE's resource groups. The group lists a folder's files when the folder is
/// added, so a file written into it later is found only once `relist` has added the folder anew.

#include <OgreResourceGroupManager.h>

#include <filesystem>
#include <string>

namespace Koro::Testing
{

inline void relistResourceFolder(const std::filesystem::path& folder,
                                 const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::string location = folder.string();
    if (groups.resourceLocationExists(location, group))
        groups.removeResourceLocation(location, group);
    groups.addResourceLocation(location, "FileSystem", group);
}

} // namespace Koro::Testing
