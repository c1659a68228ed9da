#include "engine/scene/Registries.h"

#include "engine/core/Log.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <array>

namespace Koro
{

namespace
{

constexpr const char* RegistryElement = "AttachToBoneRegistry";
const unsigned int RegistryDescFileID = ObjectName::hashOf("AttachToBoneRegistryDesc");

/// Streams are counted in pieces of this size, so that a large file costs no large buffer.
constexpr std::size_t ReadChunkBytes = 64 * 1024;

std::size_t countBytes(Ogre::DataStream& stream)
{
    std::array<char, ReadChunkBytes> chunk;
    std::size_t total = 0;
    while (!stream.eof())
    {
        const std::size_t read = stream.read(chunk.data(), chunk.size());
        if (read == 0)
            break;
        total += read;
    }
    return total;
}

/// The default group first, then whichever group holds the file; null when none does.
Ogre::DataStreamPtr openFromAnyGroup(const std::string& file)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceExists(Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, file))
        return groups.openResource(file, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    if (!groups.resourceExistsInAnyGroup(file))
        return {};
    return groups.openResource(file, groups.findGroupContainingResource(file));
}

} // namespace

// --- Attach-to-bone registry ----------------------------------------------------------------------------------------

AttachToBoneRegistryDesc::AttachToBoneRegistryDesc()
{
    setTypeName(ObjectName(RegistryElement));
}

AttachToBoneRegistryDesc::~AttachToBoneRegistryDesc() = default;

unsigned int AttachToBoneRegistryDesc::getFileHeaderID() const
{
    return RegistryDescFileID;
}

void AttachToBoneRegistryDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    storeAsXmlElement(out, indent, RegistryElement);
}

AttachToBoneRegistry::AttachToBoneRegistry() = default;

AttachToBoneRegistry::~AttachToBoneRegistry() = default;

void AttachToBoneRegistry::initFromObjectDesc(const AttachToBoneRegistryDesc& desc, bool merge)
{
    if (!merge)
        m_attachments.clearProperties();
    for (const auto& [name, bone] : desc.getProperties())
        m_attachments.set(name, bone);
    ++m_descCount;
}

// --- Material references --------------------------------------------------------------------------------------------

MaterialReferenceManager::MaterialReferenceManager() = default;

MaterialReferenceManager::~MaterialReferenceManager() = default;

bool MaterialReferenceManager::readFromBinaryFile(const std::string& file)
{
    if (!Ogre::ResourceGroupManager::getSingletonPtr())
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': there are no resource groups");
        return false;
    }
    try
    {
        Ogre::DataStreamPtr stream = openFromAnyGroup(file);
        if (!stream)
        {
            KORO_LOG_ERROR("Cannot read '" + file + "': no resource group holds it");
            return false;
        }
        m_readFiles.push_back({file, countBytes(*stream)});
        return true;
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR("Cannot read '" + file + "': " + e.getDescription());
        return false;
    }
}

// --- Precompiled data -----------------------------------------------------------------------------------------------

ParticleSystemSerializer::ParticleSystemSerializer() = default;

ParticleSystemSerializer::~ParticleSystemSerializer() = default;

void ParticleSystemSerializer::importParticleSystems(Ogre::SharedPtr<Ogre::DataStream> stream, const std::string& group)
{
    if (!stream)
    {
        KORO_LOG_ERROR("No particle systems to import into group '" + group + "'");
        return;
    }
    imports().push_back({stream->getName(), group, countBytes(*stream)});
}

const std::vector<ParticleSystemSerializer::Import>& ParticleSystemSerializer::getImports()
{
    return imports();
}

std::vector<ParticleSystemSerializer::Import>& ParticleSystemSerializer::imports()
{
    static std::vector<Import> list;
    return list;
}

GpuProgramSerializer::GpuProgramSerializer() = default;

GpuProgramSerializer::~GpuProgramSerializer() = default;

MaterialSerializer::MaterialSerializer() = default;

MaterialSerializer::~MaterialSerializer() = default;

} // namespace Koro
