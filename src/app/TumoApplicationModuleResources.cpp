#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"

#include "engine/core/Exception.h"
#include "engine/core/StringUtil.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Registries.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

namespace Tumo
{

namespace
{

/// Binary mode finds every shared folder in the release configuration, whatever the engine asked for.
constexpr const char* ReleaseResourceFile = "media-release.cfg";
constexpr const char* FolderLocation = "FileSystem";
constexpr const char* ArchiveLocation = "Zip";
constexpr const char* SaveGroup = "Save";
constexpr const char* GeneralGroup = "General";
constexpr const char* LocalisedMediaFolder = "media/localized/";

/// Stands for the name of the texture folders in the folder tables.
constexpr const char* TextureFolderMark = "@";

/// The shared folders that source mode adds after the media folder, in this order.
constexpr const char* SharedSourceFolders[] = {
    "/shared",
    "/shared/particles",
    "/shared/materials",
    "/shared/string_tables",
    "/shared/meshes",
    "/shared/@",
    "/shared/@/interface",
    "/shared/@/loading_screens",
    "/shared/@/base",
    "/shared/@/cursor",
    "/shared/@/debug",
    "/shared/@/effects",
    "/shared/@/hud",
    "/shared/@/skybox",
    "/shared/@/water",
    "/shared/characters/@",
    "/shared/characters/materials",
    "/shared/characters/meshes",
    "/shared/characters/skeletons",
    "/shared/cegui/definition",
    "/shared/cegui/fonts",
    "/shared/cegui/schemes",
    "/shared/cegui/textures",
};

struct LevelFolder
{
    const char* path;
    /// Precompiled materials replace the level's material folder.
    bool keptWithPrecompiledMaterials;
};

/// A level's media folders, in this order.
constexpr LevelFolder LevelMediaFolders[] = {
    {"", true},       {"/materials", false}, {"/meshes", true}, {"/particles", true},
    {"/world", true}, {"/navimeshes", true}, {"/@", true},
};
/// A level's source folders beside the media tree.
constexpr const char* LevelSourceFolders[] = {"", "/animations", "/descriptions"};

constexpr const char* ShaderFile = "gpu_programs.dat";
constexpr const char* SoftShadowShaderFile = "gpu_programs_softshadows.dat";
constexpr const char* MaterialFile = "materials.dat";
constexpr const char* SoftShadowMaterialFile = "materials_softshadows.dat";
constexpr const char* ParticleFile = "particles.bin";
constexpr const char* MaterialReferenceFile = "material_references.dat";

constexpr const char* BinaryRegistryFile = "attach_registry.bin";
constexpr const char* RegistryFilePattern = "*.attach_registry.xml";

const std::string& defaultGroup()
{
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

std::string withTextureFolder(const char* folder, const std::string& textureFolder)
{
    return Koro::StringUtil::replace(folder, TextureFolderMark, textureFolder);
}

/// Adds a folder; OGRE's reason when it refuses, for the caller to log.
std::optional<std::string> addFolder(const std::string& folder, const std::string& group)
{
    try
    {
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, FolderLocation, group, false);
        return std::nullopt;
    }
    catch (const Ogre::Exception& e)
    {
        return e.getDescription();
    }
}

/// Opens a resource of the default group, or of whichever group holds it; OGRE's exception when none does.
Ogre::DataStreamPtr openResource(const std::string& name)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceExists(defaultGroup(), name) && groups.resourceExistsInAnyGroup(name))
        return groups.openResource(name, groups.findGroupContainingResource(name));
    return groups.openResource(name, defaultGroup());
}

} // namespace

bool TumoApplicationModule::onSetupResources(const std::string& configFile)
{
    const bool binary = application->getLoadFromBinaryFiles();
    application->setupResourcesFromFile(binary ? ReleaseResourceFile : configFile);

    const std::string media = application->getMediaDirectoryName();
    const std::string textures = application->getTextureDirectoryName();
    std::vector<std::string> folders{media};
    if (!binary)
    {
        for (const char* folder : SharedSourceFolders)
            folders.push_back(media + withTextureFolder(folder, textures));
    }
    for (const std::string& folder : folders)
    {
        if (const std::optional<std::string> refusal = addFolder(folder, defaultGroup()))
            KORO_LOG_WARNING(*refusal);
    }

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!application->getUserDirectory().empty())
        groups.addResourceLocation(application->getUserDirectory(), FolderLocation, defaultGroup(), false);
    if (!application->getUserSaveDirectory().empty())
        groups.addResourceLocation(application->getUserSaveDirectory(), FolderLocation, SaveGroup, false);
    if (!application->getGameLanguageText().empty())
        groups.addResourceLocation(LocalisedMediaFolder + application->getGameLanguageText(), FolderLocation,
                                   defaultGroup(), false);

    const Koro::ShadowDetailLevel shadows = application->getShadowDetailLevel();
    const bool softShadows = shadows == Koro::ShadowsSoftLow || shadows == Koro::ShadowsSoftHigh;
    // Nothing compiles shaders or materials here; opening the files still makes a missing one end the set-up.
    if (application->getUsePrecompiledShaders())
    {
        Koro::GpuProgramSerializer serializer;
        openResource(softShadows ? SoftShadowShaderFile : ShaderFile);
    }
    if (application->getUsePrecompiledMaterials())
    {
        Koro::MaterialSerializer serializer;
        openResource(softShadows ? SoftShadowMaterialFile : MaterialFile);
    }
    if (application->getUsePrecompiledParticles())
    {
        Koro::ParticleSystemSerializer serializer;
        serializer.importParticleSystems(openResource(ParticleFile), defaultGroup());
    }

    const bool precompiledMaterials = application->getUsePrecompiledMaterials();
    if (Koro::MaterialReferenceManager* references = Koro::MaterialReferenceManager::getInstancePtr())
        references->setUsePrecompiledMaterials(precompiledMaterials);
    groups.initialiseAllResourceGroups();
    if (Koro::MaterialReferenceManager* references = Koro::MaterialReferenceManager::getInstancePtr();
        references && precompiledMaterials)
        references->readFromBinaryFile(MaterialReferenceFile);
    return true;
}

bool TumoApplicationModule::onSetupLevelResources(const std::string& levelName)
{
    const std::string media = application->getMediaDirectoryName();
    const std::string textures = application->getTextureDirectoryName();
    const std::string levelFolder = media + "/levels/" + levelName;

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    try
    {
        groups.createResourceGroup(levelName);
    }
    catch (const Ogre::Exception& e)
    {
        KORO_LOG_ERROR(e.getDescription());
    }

    if (application->getLoadFromBinaryFiles())
    {
        groups.addResourceLocation(levelFolder + ".dat", ArchiveLocation, levelName, false);
        return true;
    }

    std::vector<std::string> folders;
    const bool precompiledMaterials = application->getUsePrecompiledMaterials();
    for (const LevelFolder& folder : LevelMediaFolders)
    {
        if (folder.keptWithPrecompiledMaterials || !precompiledMaterials)
            folders.push_back(levelFolder + withTextureFolder(folder.path, textures));
    }
    for (const char* folder : LevelSourceFolders)
        folders.push_back(LevelSourcesFolder + levelName + folder);
    for (const std::string& folder : folders)
    {
        if (const std::optional<std::string> refusal = addFolder(folder, levelName))
            KORO_LOG_WARNING(*refusal);
    }
    return true;
}

bool TumoApplicationModule::onReleaseLevelResources(std::uint32_t)
{
    return false;
}

void TumoApplicationModule::initRegistries()
{
    if (Koro::AttachToBoneRegistry* registry = Koro::AttachToBoneRegistry::getInstancePtr())
    {
        try
        {
            Koro::AttachToBoneRegistryDesc desc;
            if (application->getLoadFromBinaryFiles())
            {
                desc.initFromBinFile(BinaryRegistryFile);
                registry->initFromObjectDesc(desc, true);
            }
            else
            {
                const Ogre::StringVectorPtr files = Ogre::ResourceGroupManager::getSingleton().findResourceNames(
                    GeneralGroup, RegistryFilePattern, false);
                for (const std::string& file : *files)
                {
                    KORO_LOG_INFO("Parsing attach to bone registry definition file '" + file + "'...");
                    desc.initFromXmlFile(file);
                    registry->initFromObjectDesc(desc, true);
                }
            }
        }
        catch (const Koro::Exception& e)
        {
            KORO_LOG_DEBUG(Koro::LogLevel::Error, e.getFullDescription());
        }
    }
    application->initAnimationEventHandlers();
}

} // namespace Tumo
