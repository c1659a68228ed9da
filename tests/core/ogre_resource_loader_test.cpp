// Reading the resources of OGRE's resource groups into memory, in the raw form and as a resource loader.

#include "engine/core/Log.h"
#include "engine/core/OgreResourceLoader.h"
#include "support/GameSession.h"
#include "support/HeadlessOgre.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <string>
#include <vector>

using namespace Koro;

namespace
{

const std::string General = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
const std::string LayoutText = "<menuscreen/>";

class OgreResourceLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::writeTextFile(scratch.path() / "menus" / "layout.xml", LayoutText);
        Testing::writeTextFile(scratch.path() / "level" / "note.txt", "elsewhere");
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation((scratch.path() / "menus").string(), "FileSystem", General);
        groups.createResourceGroup("Level");
        groups.addResourceLocation((scratch.path() / "level").string(), "FileSystem", "Level");
    }

    /// A wrapper that holds bytes already, which every read must replace.
    static void prefill(DataWrapper<unsigned char>& data)
    {
        data.data = new unsigned char[3]{'o', 'l', 'd'};
        data.size = 3;
    }

    LogManager logs;
    Testing::LogRecorder errors{*logs.getDefaultLog()};
    Testing::HeadlessOgre ogre;
    Testing::ScratchDirectory scratch;
    OgreResourceLoader loader;
};

TEST_F(OgreResourceLoaderTest, ReadsAResourceOfItsGroupWholeOrInPartWithOrWithoutATerminatingZero)
{
    struct Case
    {
        bool zeroTerminated;
        int maxBytes;
        std::string expected;
    };
    for (const Case& c : {Case{false, OgreResourceLoader::AllBytes, LayoutText}, Case{true, -1, LayoutText},
                          Case{true, 4, "<men"}, Case{false, 0, ""}, Case{true, 100, LayoutText}})
    {
        DataWrapper<unsigned char> data;
        prefill(data);
        loader.loadRawData("layout.xml", data, General, c.zeroTerminated, c.maxBytes);
        ASSERT_NE(data.data, nullptr) << c.maxBytes;
        ASSERT_EQ(data.size, c.expected.size()) << c.maxBytes;
        EXPECT_EQ(std::string(data.data, data.data + data.size), c.expected);
        if (c.zeroTerminated)
        {
            EXPECT_EQ(data.data[data.size], 0) << c.maxBytes;
        }
        loader.unloadRawData(data);
        EXPECT_EQ(data.data, nullptr);
        EXPECT_EQ(data.size, 0u);
        loader.unloadRawData(data);
    }
}

TEST_F(OgreResourceLoaderTest, AResourceTheGroupDoesNotHoldThrowsAndLeavesTheWrapperEmpty)
{
    struct Case
    {
        const char* name;
        const char* group;
    };
    for (const Case& c :
         {Case{"absent.xml", "General"}, Case{"layout.xml", "Level"}, Case{"layout.xml", "No Such Group"}})
    {
        DataWrapper<unsigned char> data;
        prefill(data);
        EXPECT_THROW(loader.loadRawData(c.name, data, c.group, true, -1), Ogre::Exception) << c.name << c.group;
        EXPECT_EQ(data.data, nullptr) << c.name << " in " << c.group;
        EXPECT_EQ(data.size, 0u) << c.name << " in " << c.group;
    }
}

TEST_F(OgreResourceLoaderTest, AsAResourceLoaderItFindsANameInAnyGroupAndStoresNothing)
{
    std::vector<unsigned char> bytes{1, 2};
    EXPECT_TRUE(loader.exists("note.txt"));
    ASSERT_TRUE(loader.loadRawData("note.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "elsewhere");
    EXPECT_TRUE(errors.messages.empty());

    EXPECT_FALSE(loader.exists("absent.xml"));
    EXPECT_FALSE(loader.loadRawData("absent.xml", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(errors.logged(LogLevel::Error, "absent.xml"));

    EXPECT_FALSE(loader.storeRawData((scratch.path() / "menus" / "new.xml").string(), {1}));
    EXPECT_TRUE(errors.logged(LogLevel::Error, "new.xml"));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "menus" / "new.xml"));
}

} // namespace
