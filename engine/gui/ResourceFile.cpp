#include "gui/ResourceFile.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

namespace Koro
{

bool readResourceFile(const std::string& name, std::size_t largest, std::vector<unsigned char>& bytes,
                      std::string& problem)
{
    bytes.clear();
    try
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceExistsInAnyGroup(name))
        {
            problem = "no resource group holds the file";
            return false;
        }
        Ogre::DataStreamPtr stream = groups.openResource(name, groups.findGroupContainingResource(name));
        const std::size_t size = stream->size();
        if (size == 0 || size > largest)
        {
            problem = "the file's size of " + std::to_string(size) + " bytes is unusable";
            return false;
        }
        bytes.resize(size);
        if (stream->read(bytes.data(), size) != size)
        {
            bytes.clear();
            problem = "the file ends early";
            return false;
        }
    }
    catch (const Ogre::Exception& e)
    {
        bytes.clear();
        problem = e.getDescription();
        return false;
    }
    return true;
}

} // namespace Koro
