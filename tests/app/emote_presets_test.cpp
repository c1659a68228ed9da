#include "GameDirectory.h"

#include "engine/story/EmotePreset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using Koro::ObjectName;
using Koro::Testing::GameFixture;
using Tumo::Testing::GameDirectory;

namespace
{

using EmotePresetStartUpTest = GameFixture;

TEST_F(EmotePresetStartUpTest, StartUpHandsThePresetsOverAndStoresTheirBinaryForm)
{
    const GameDirectory directory({"intro"});
    Koro::Testing::writeTextFile(directory.path() / "emote_preset_mgr.description.xml",
                                 "<EmotePresetManager><Preset name=\"smile\"><Value name=\"mouth\" value=\"0.5\"/>"
                                 "</Preset><Preset name=\"frown\"/></EmotePresetManager>");
    boot(directory.options({{"game_mode", "None"}}));

    const Koro::EmotePresetManager& manager = Koro::EmotePresetManager::getInstance();
    EXPECT_EQ(manager.getDescCount(), 1u);
    ASSERT_EQ(manager.getPresets().size(), 2u);
    EXPECT_EQ(manager.getValue("smile", "mouth"), 0.5f);
    EXPECT_TRUE(manager.hasPreset("frown"));

    // The binary form, which binary mode reads, holds the same presets.
    Koro::EmotePresetManagerDesc stored;
    ASSERT_TRUE(stored.initFromBinFile((directory.path() / "media" / "emote_preset_mgr.bin").string()));
    ASSERT_EQ(stored.getPresets().size(), 2u);
    EXPECT_EQ(stored.getPresets()[0].name, ObjectName("smile"));
    EXPECT_EQ(stored.getPresets()[1].name, ObjectName("frown"));

    // The start-up's lines name the sequence as their source, in the order of its steps.
    const std::string log = Koro::Testing::readTextFile(game().userDirectory() / "logs" / "game.log");
    const std::string source = "INFO Tumo::TumoApplicationModule::initPostRenderWindow:";
    const std::size_t levels = log.find("Parsing file 'levels.xml'...");
    const std::size_t emotes = log.find("Initializing the EmotePresetManager...");
    ASSERT_NE(levels, std::string::npos) << log;
    ASSERT_NE(emotes, std::string::npos) << log;
    EXPECT_LT(levels, emotes);
    for (const std::size_t at : {levels, emotes})
    {
        const std::size_t lineStart = log.rfind('\n', at) + 1;
        EXPECT_EQ(log.compare(lineStart, source.size(), source), 0) << log.substr(lineStart, at - lineStart);
    }
}

TEST_F(EmotePresetStartUpTest, WithoutAFileThereAreNoPresetsAndTheGameGoesOn)
{
    const GameDirectory directory({"intro"});
    boot(directory.options({{"game_mode", "None"}}));

    const Koro::EmotePresetManager& manager = Koro::EmotePresetManager::getInstance();
    EXPECT_EQ(manager.getDescCount(), 1u);
    EXPECT_TRUE(manager.getPresets().empty());
    EXPECT_TRUE(game().isRunning());
}

} // namespace
