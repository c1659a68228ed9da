#include "ModuleHarness.h"

#include "KoroEventHandler.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

using Koro::ObjectName;
using Koro::SoundManagerOAL;
using Tumo::TumoApplicationModule;
using namespace Tumo::Testing;

namespace
{

constexpr unsigned int Priority = 85;

/// A tenth of a second of silence as 8-bit mono PCM.
std::string silentWave()
{
    constexpr std::uint32_t rate = 8000;
    constexpr std::uint32_t samples = rate / 10;
    const auto word = [](std::uint32_t value, int bytes)
    {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return out;
    };
    return "RIFF" + word(36 + samples, 4) + "WAVE" + "fmt " + word(16, 4) + word(1, 2) + word(1, 2) + word(rate, 4) +
           word(rate, 4) + word(1, 2) + word(8, 2) + "data" + word(samples, 4) + std::string(samples, '\x80');
}

class MusicRecords : public ModuleHarness
{
protected:
    void SetUp() override
    {
        ModuleHarness::SetUp();
        start();
        levels = &Koro::LevelManager::getInstance();
        for (const char* name : {"dock", "map"})
            levels->create(ObjectName(name), Koro::LevelManager::LevelTypeName)->setLoadingFromFile(false);
        enter("dock");

        const std::string tone = (scratch / "tone.wav").string();
        writeTextFile(tone, silentWave());
        sound = &SoundManagerOAL::getInstance();
        // The folders a track is reported under, as the engine names them.
        const std::map<std::string, std::string> folders{
            {"music_menu", "Shared"}, {"tide", "Music/Harbour"}, {"gulls", "Ambient"}, {"bells", ""}};
        sound->setSoundFileResolver(
            [folders, tone](const std::string& name) -> SoundManagerOAL::SoundFile {
                return {folders.at(name.substr(name.rfind('/') + 1)), tone};
            });
        Koro::connectHandler(*sound, SoundManagerOAL::EventMusicChanged, module.get(),
                             &TumoApplicationModule::onMusicChanged, 0, false);
        Koro::connectHandler(*sound, SoundManagerOAL::EventAmbientChanged, module.get(),
                             &TumoApplicationModule::onAmbientChanged, 0, false);
    }

    void enter(const char* level) { ASSERT_TRUE(levels->setMainLevelName(ObjectName(level))); }

    void playMusic(const char* name) { ASSERT_TRUE(sound->playMusic(ObjectName(name), Priority, false, true, false)); }
    void playAmbient(const char* name)
    {
        ASSERT_TRUE(sound->playAmbient(ObjectName(name), Priority, false, true, false));
    }

    std::string music(const char* level) { return module->getLevelMusicMap()[ObjectName(level)].toString(); }
    std::string ambient(const char* level) { return module->getLevelAmbientMap()[ObjectName(level)].toString(); }

    Koro::LevelManager* levels = nullptr;
    SoundManagerOAL* sound = nullptr;
};

TEST_F(MusicRecords, KeepTheLastPartOfEachTrackButNotTheMenuMusic)
{
    playMusic("tide");
    EXPECT_EQ(music("dock"), "tide");
    // The menu's music over a level leaves the level's record alone.
    playMusic("music_menu");
    EXPECT_EQ(sound->getCurrentMusicName().toString(), "Shared/music_menu");
    EXPECT_EQ(music("dock"), "tide");
    playMusic("bells");
    EXPECT_EQ(music("dock"), "bells");

    playAmbient("gulls");
    EXPECT_EQ(ambient("dock"), "gulls");
    playAmbient("music_menu");
    EXPECT_EQ(ambient("dock"), "music_menu");
}

TEST_F(MusicRecords, BelongToTheMainLevelOfTheMoment)
{
    playMusic("tide");
    playAmbient("gulls");
    enter("map");
    playMusic("bells");

    EXPECT_EQ(music("map"), "bells");
    EXPECT_EQ(music("dock"), "tide");
    EXPECT_EQ(ambient("dock"), "gulls");
    EXPECT_EQ(module->getLevelAmbientMap().count(ObjectName("map")), 0u);
    // Stopping announces nothing, so the records stay.
    sound->stopMusic();
    EXPECT_EQ(music("map"), "bells");
}

} // namespace
