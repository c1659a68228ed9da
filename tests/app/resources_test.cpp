#include "ModuleHarness.h"

#include "engine/scene/Registries.h"

#include <OgreArchive.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Tumo::Testing;

namespace
{

const std::string& defaultGroup()
{
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

std::vector<std::string> locations(const std::string& group)
{
    std::vector<std::string> names;
    for (const auto& location : Ogre::ResourceGroupManager::getSingleton().getResourceLocationList(group))
        names.push_back(location.archive->getName());
    return names;
}

class Resources : public ModuleHarness
{
protected:
    void SetUp() override
    {
        ModuleHarness::SetUp();
        writeTextFile(game / "resources.cfg", "[General]\nFileSystem=given\n");
        writeTextFile(game / "media-release.cfg", "[General]\nFileSystem=release\n");
        fs::create_directories(game / "given");
        fs::create_directories(game / "release");
        startOgre();
    }

    std::string media() const { return application->getMediaDirectoryName(); }
};

TEST_F(Resources, SourceModeListsEverySharedFolder)
{
    start({{"language", "de"}});
    ASSERT_TRUE(module->onSetupResources("resources.cfg"));

    const std::vector<std::string> listed = locations(defaultGroup());
    const std::vector<std::string> shared(listed.begin() + 1, listed.begin() + 25);
    EXPECT_EQ(listed.front(), (game / "given").string());
    EXPECT_EQ(shared.front(), media());
    EXPECT_EQ(shared[6], media() + "/shared/textures");
    EXPECT_EQ(shared[7], media() + "/shared/textures/interface");
    EXPECT_EQ(shared[16], media() + "/shared/characters/textures");
    EXPECT_EQ(shared.back(), media() + "/shared/cegui/textures");
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 25, listed.end()),
              (std::vector<std::string>{user.string(), "media/localized/de"}));
    EXPECT_EQ(locations("Save"), std::vector<std::string>{application->getUserSaveDirectory()});
}

TEST_F(Resources, BinaryModeReadsTheReleaseConfigurationAndOnlyTheMediaFolder)
{
    start({{"binary_files", "true"}});
    ASSERT_TRUE(module->onSetupResources("resources.cfg"));

    EXPECT_EQ(locations(defaultGroup()),
              (std::vector<std::string>{(game / "release").string(), media(), user.string()}));
}

TEST_F(Resources, PrecompiledDataIsOpenedAndHandedOver)
{
    writeTextFile(game / "media" / "gpu_programs_softshadows.dat", "shaders");
    writeTextFile(game / "media" / "materials_softshadows.dat", "materials");
    writeTextFile(game / "media" / "particles.bin", "twelve bytes");
    writeTextFile(game / "media" / "material_references.dat", "refs");
    start({{"binary_files", "true"},
           {"shadow_detail", "3"},
           {"precompiled_shaders", "true"},
           {"precompiled_materials", "true"},
           {"precompiled_particles", "true"}});
    ASSERT_TRUE(module->onSetupResources("resources.cfg"));

    const Koro::MaterialReferenceManager& references = Koro::MaterialReferenceManager::getInstance();
    const auto& imports = Koro::ParticleSystemSerializer::getImports();
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].group, defaultGroup());
    EXPECT_EQ(imports[0].byteCount, 12u);
    EXPECT_TRUE(references.getUsePrecompiledMaterials());
    ASSERT_EQ(references.getReadFiles().size(), 1u);
    EXPECT_EQ(references.getReadFiles()[0].name, "material_references.dat");
    EXPECT_EQ(references.getReadFiles()[0].byteCount, 4u);
}

TEST_F(Resources, AMissingPrecompiledFileEndsTheSetUp)
{
    const char* switches[] = {"precompiled_shaders", "precompiled_materials", "precompiled_particles"};
    for (const char* setting : switches)
    {
        SCOPED_TRACE(setting);
        start({{setting, "true"}});
        EXPECT_THROW(module->onSetupResources("resources.cfg"), Ogre::Exception);
        stop();
        startOgre();
    }
}

TEST_F(Resources, ALevelGetsItsFoldersInItsOwnGroup)
{
    struct Case
    {
        const char* precompiledMaterials;
        std::vector<std::string> mediaFolders;
    };
    const Case cases[] = {
        {"false", {"", "/materials", "/meshes", "/particles", "/world", "/navimeshes", "/textures"}},
        {"true", {"", "/meshes", "/particles", "/world", "/navimeshes", "/textures"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("precompiled materials ") + c.precompiledMaterials);
        start({{"precompiled_materials", c.precompiledMaterials}});
        ASSERT_TRUE(module->onSetupLevelResources("dock"));

        std::vector<std::string> expected;
        for (const std::string& folder : c.mediaFolders)
            expected.push_back(media() + "/levels/dock" + folder);
        for (const char* folder : {"", "/animations", "/descriptions"})
            expected.push_back(std::string("media-src/levels/dock") + folder);
        EXPECT_EQ(locations("dock"), expected);
        EXPECT_TRUE(recorder.texts(Koro::LogLevel::Error).empty());
        stop();
        startOgre();
    }
}

TEST_F(Resources, ALevelWhoseGroupExistsStillGetsItsFolders)
{
    start();
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup("dock");
    ASSERT_TRUE(module->onSetupLevelResources("dock"));

    const auto messages = recorder.from("Tumo::TumoApplicationModule::onSetupLevelResources");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, Koro::LogLevel::Error);
    EXPECT_EQ(locations("dock").size(), 10u);
}

TEST_F(Resources, BinaryModeTakesTheLevelFromItsArchive)
{
    const fs::path levels = game / "media" / "levels";
    writeTextFile(levels / "dock.level.xml", "<Level name=\"dock\"/>");
    ASSERT_EQ(std::system(("cd '" + levels.string() + "' && zip -q dock.dat dock.level.xml").c_str()), 0);
    start({{"binary_files", "true"}});
    ASSERT_TRUE(module->onSetupLevelResources("dock"));

    EXPECT_EQ(locations("dock"), std::vector<std::string>{media() + "/levels/dock.dat"});
    EXPECT_FALSE(module->onReleaseLevelResources(Koro::ObjectName::hashOf("dock")));
}

// --- Registries -----------------------------------------------------------------------------------------------------

TEST_F(Resources, SourceModeHandsEveryRegistryFileOver)
{
    const char* files[] = {"hands.attach_registry.xml", "hats.attach_registry.xml", "lamps.attach_registry.xml"};
    for (const char* file : files)
    {
        const std::string attachment = std::string(file).substr(0, std::string(file).find('.'));
        writeTextFile(game / "media" / file, "<AttachToBoneRegistry><Properties><Property name=\"m_" + attachment +
                                                 "\" value=\"Bone_" + attachment +
                                                 "\"/></Properties></AttachToBoneRegistry>");
    }
    start();
    ASSERT_TRUE(module->onSetupResources("resources.cfg"));
    module->initRegistries();
    const Koro::AttachToBoneRegistry& registry = Koro::AttachToBoneRegistry::getInstance();

    const Ogre::StringVectorPtr found =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames("General", "*.attach_registry.xml", false);
    std::vector<std::string> expected;
    for (const std::string& file : *found)
        expected.push_back("Parsing attach to bone registry definition file '" + file + "'...");
    EXPECT_EQ(expected.size(), 3u);
    std::vector<std::string> logged;
    for (const LogRecorder::Message& message : recorder.from("Tumo::TumoApplicationModule::initRegistries"))
    {
        EXPECT_EQ(message.level, Koro::LogLevel::Information);
        logged.push_back(message.text);
    }
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(registry.getDescCount(), 3u);
    EXPECT_EQ(registry.getAttachments().size(), 3u);
    EXPECT_EQ(registry.getAttachment("m_hats"), "Bone_hats");
}

TEST_F(Resources, BinaryModeReadsTheOneRegistryFile)
{
    Koro::AttachToBoneRegistryDesc stored;
    stored.set("m_lantern", "Bone_Hand_R");
    ASSERT_TRUE(stored.storeAsBinFile((game / "media" / "attach_registry.bin").string()));
    start({{"binary_files", "true"}});
    ASSERT_TRUE(module->onSetupResources("resources.cfg"));
    module->initRegistries();
    const Koro::AttachToBoneRegistry& registry = Koro::AttachToBoneRegistry::getInstance();

    EXPECT_EQ(registry.getDescCount(), 1u);
    EXPECT_EQ(registry.getAttachment("m_lantern"), "Bone_Hand_R");
}

} // namespace
