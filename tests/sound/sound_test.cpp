#include "KoroEventHandler.h"
#include "engine/core/Log.h"
#include "engine/sound/SoundManagerOAL.h"
#include "support/FreshProcess.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Koro;
namespace fs = std::filesystem;

namespace
{

constexpr SoundManagerOAL::eSoundPriority Priority = 85;
constexpr int ToneRate = 22050;
constexpr double ToneSeconds = 0.3;
constexpr double ToneHertz = 440.0;

/// Writes a sine tone with the library the engine reads with, so that no external tool is needed.
void writeTone(const fs::path& path, int format, int channels, int rate = ToneRate, double seconds = ToneSeconds)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const int frames = static_cast<int>(rate * seconds);
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            samples[frame * channels + channel] = 0.5f * std::sin(2.0 * M_PI * ToneHertz * frame / rate);
    EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    sf_close(file);
}

class RecordingListener : public LogListener
{
public:
    void messageLogged(const Log&, const std::string&, int, unsigned int level, const std::string& text) override
    {
        messages.push_back({level, text});
    }
    int count(unsigned int level, const std::string& part) const
    {
        int found = 0;
        for (const auto& message : messages)
            found += message.level == level && message.text.find(part) != std::string::npos;
        return found;
    }

    struct Message
    {
        unsigned int level;
        std::string text;
    };
    std::vector<Message> messages;
};

/// Records the current track at each changed event, so that a test sees the name was set before the event.
class ChangeRecorder
{
public:
    explicit ChangeRecorder(SoundManagerOAL& sound) : m_sound(sound) {}
    bool onMusicChanged(const EventArgs&)
    {
        music.push_back(m_sound.getCurrentMusicName().toString());
        return false;
    }
    bool onAmbientChanged(const EventArgs&)
    {
        ambient.push_back(m_sound.getCurrentAmbientName().toString());
        return false;
    }
    std::vector<std::string> music;
    std::vector<std::string> ambient;

private:
    SoundManagerOAL& m_sound;
};

class SoundTest : public ::testing::Test
{
protected:
    SoundTest() : m_media(m_scratch.path())
    {
        logs.getDefaultLog()->addListener(&log);
        fs::create_directories(m_media / "Shared");
        fs::create_directories(m_media / "dock");
        writeTone(m_media / "Shared" / "music_menu.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2);
        writeTone(m_media / "Shared" / "click.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1);
        writeTone(m_media / "dock" / "dock_theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1);
        writeTone(m_media / "dock" / "chime.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
        std::ofstream(m_media / "dock" / "broken.ogg") << "OggS but nothing after it";
    }
    ~SoundTest() override
    {
        recorder.reset();
        sound.reset();
        logs.getDefaultLog()->removeListener(&log);
    }

    /// The sound library reads `driver` only when it opens its first device in the process (`SoundModeTest`).
    void open(const char* driver, SoundManagerOAL::Output output = SoundManagerOAL::Output::Device)
    {
        setenv("ALSOFT_DRIVERS", driver, 1);
        sound = std::make_unique<SoundManagerOAL>(output);
        sound->setSoundFileResolver(SoundManagerOAL::makeFolderResolver(folders()));
        sound->setTimeSource([this] { return m_now; });
        recorder = std::make_unique<ChangeRecorder>(*sound);
        connectHandler(*sound, SoundManagerOAL::EventMusicChanged, recorder.get(), &ChangeRecorder::onMusicChanged, 0,
                       false, false);
        connectHandler(*sound, SoundManagerOAL::EventAmbientChanged, recorder.get(), &ChangeRecorder::onAmbientChanged,
                       0, false, false);
    }

    std::vector<std::string> folders() const { return {(m_media / "Shared").string(), (m_media / "dock").string()}; }

    /// Runs frames of a twentieth of a second on the stepped time, as the game's loop would.
    void advance(double seconds)
    {
        constexpr double Frame = 0.05;
        for (double left = seconds; left > Frame / 2; left -= Frame)
        {
            m_now += Frame;
            sound->update();
        }
    }

    bool musicPlays() const { return sound->getCurrentMusicName().isValid(); }

    double m_now = 0.0;
    Testing::ScratchDirectory m_scratch;
    fs::path m_media;
    LogManager logs;
    RecordingListener log;
    std::unique_ptr<SoundManagerOAL> sound;
    std::unique_ptr<ChangeRecorder> recorder;
};

struct SoundMode
{
    const char* name;
    const char* driver;
    SoundManagerOAL::Output output;
    bool silent;
};

void PrintTo(const SoundMode& mode, std::ostream* out)
{
    *out << mode.name;
}

/// The same behaviour when mixed, and with no device at all; both follow the stepped time.
class SoundModeTest : public SoundTest, public ::testing::WithParamInterface<SoundMode>
{
protected:
    /// Opens the mode's output and runs the steps. The sound library reads its driver list once per process, when
    /// it opens its first device: without a device, the steps run in a fresh process, in which the library has read
    /// no list yet.
    void runMode(const std::function<void()>& steps)
    {
        const auto run = [&]
        {
            open(GetParam().driver, GetParam().output);
            steps();
        };
        if (GetParam().silent)
            Testing::runInFreshProcess(run);
        else
            run();
    }
};

TEST_P(SoundModeTest, TracksReportTheirNamesFireWhenStartedAndEndOrLoop)
{
    runMode(
        [this]
        {
            EXPECT_EQ(sound->isSilent(), GetParam().silent);
            EXPECT_EQ(log.count(LogLevel::Warning, "No sound device"), GetParam().silent ? 1 : 0);

            EXPECT_TRUE(sound->play("click"));
            EXPECT_TRUE(sound->playMusic("music_menu", Priority, true, false, false));
            EXPECT_TRUE(sound->playAmbient("dock_theme", Priority, false, false, false));
            EXPECT_EQ(sound->getCurrentMusicName(), "Shared/music_menu");
            EXPECT_EQ(sound->getCurrentAmbientName(), "dock/dock_theme");
            EXPECT_EQ(recorder->music, std::vector<std::string>{"Shared/music_menu"});
            EXPECT_EQ(recorder->ambient, std::vector<std::string>{"dock/dock_theme"});

            // The music plays once and ends; the ambient sound loops on past its length.
            advance(ToneSeconds - 0.05);
            EXPECT_TRUE(musicPlays());
            advance(0.1);
            EXPECT_FALSE(musicPlays());
            advance(4 * ToneSeconds);
            EXPECT_EQ(sound->getCurrentAmbientName(), "dock/dock_theme");

            sound->stopAmbient();
            EXPECT_FALSE(sound->getCurrentAmbientName().isValid());
            EXPECT_EQ(recorder->music.size(), 1u);
            EXPECT_EQ(recorder->ambient.size(), 1u);
            EXPECT_EQ(log.count(LogLevel::Error, ""), 0);
        });
}

TEST_P(SoundModeTest, StoppedTrackResumesWhereItStoppedAndStreamsToItsEnd)
{
    // At this rate the stream's buffers hold under 1.4 s, so the rest of the track plays only if they are refilled.
    constexpr int Rate = 48000;
    constexpr double Seconds = 3.0;
    constexpr double FirstPart = 1.0;
    writeTone(m_media / "dock" / "long_theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, Rate, Seconds);
    runMode(
        [&]
        {
            ASSERT_TRUE(sound->playMusic("long_theme", Priority, true, false, false));
            advance(FirstPart);
            EXPECT_TRUE(musicPlays());
            sound->stopMusic();
            advance(FirstPart);

            // The rest lasts two seconds, give or take a frame: not three (started over), not one and a half (not
            // refilled).
            ASSERT_TRUE(sound->playMusic("long_theme", Priority, true, false, true));
            advance(Seconds - FirstPart - 0.1);
            EXPECT_TRUE(musicPlays());
            advance(0.2);
            EXPECT_FALSE(musicPlays());
            EXPECT_EQ(recorder->music.size(), 2u);

            // Played out, the track starts from its beginning again.
            ASSERT_TRUE(sound->playMusic("long_theme", Priority, true, false, true));
            advance(Seconds - 0.1);
            EXPECT_TRUE(musicPlays());
        });
}

INSTANTIATE_TEST_SUITE_P(Modes, SoundModeTest,
                         ::testing::Values(SoundMode{"Offline", "null", SoundManagerOAL::Output::Offline, false},
                                           SoundMode{"None", "no_such_driver", SoundManagerOAL::Output::Device, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, PriorityDecidesWhichTrackIsCurrent)
{
    enum class Step
    {
        Music,
        Ambient,
        StopMusic
    };
    struct Case
    {
        Step step;
        const char* name;
        SoundManagerOAL::eSoundPriority priority;
        bool restart;
        bool taken;
        const char* music;
        const char* ambient;
        std::size_t musicEvents;
    };
    const Case cases[] = {
        {Step::Music, "music_menu", Priority, true, true, "Shared/music_menu", "0x0", 1},
        {Step::Music, "dock_theme", Priority - 1, true, false, "Shared/music_menu", "0x0", 1},
        {Step::Music, "dock_theme", Priority, true, true, "dock/dock_theme", "0x0", 2},
        {Step::Music, "Shared/music_menu", Priority + 1, true, true, "Shared/music_menu", "0x0", 3},
        // The same track again without a restart keeps playing, and the request still counts as a start.
        {Step::Music, "music_menu", Priority + 1, false, true, "Shared/music_menu", "0x0", 4},
        // The ambient sound has its own priority.
        {Step::Ambient, "dock_theme", 0, true, true, "Shared/music_menu", "dock/dock_theme", 4},
        {Step::StopMusic, "", 0, true, true, "0x0", "dock/dock_theme", 4},
        {Step::Music, "dock_theme", 0, true, true, "dock/dock_theme", "dock/dock_theme", 5},
    };
    open("null");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.priority));
        bool taken = true;
        if (c.step == Step::Music)
            taken = sound->playMusic(c.name, c.priority, false, c.restart, false);
        else if (c.step == Step::Ambient)
            taken = sound->playAmbient(c.name, c.priority, false, c.restart, false);
        else
            sound->stopMusic();
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(sound->getCurrentMusicName().toString(), c.music);
        EXPECT_EQ(sound->getCurrentAmbientName().toString(), c.ambient);
        EXPECT_EQ(recorder->music.size(), c.musicEvents);
        sound->update();
    }
    EXPECT_EQ(recorder->ambient.size(), 1u);
}

TEST_F(SoundTest, VolumesStartFullAndAreClamped)
{
    struct Volume
    {
        void (SoundManagerOAL::*set)(float);
        float (SoundManagerOAL::*get)() const;
    };
    const Volume volumes[] = {
        {&SoundManagerOAL::setMusicVolume, &SoundManagerOAL::getMusicVolume},
        {&SoundManagerOAL::setEffectVolume, &SoundManagerOAL::getEffectVolume},
        {&SoundManagerOAL::setAmbientVolume, &SoundManagerOAL::getAmbientVolume},
    };
    const std::pair<float, float> values[] = {
        {0.25f, 0.25f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};

    open("null");
    ASSERT_TRUE(sound->playMusic("music_menu", Priority, false, false, false));
    ASSERT_TRUE(sound->play("click"));
    for (const Volume& volume : volumes)
    {
        EXPECT_EQ((sound.get()->*volume.get)(), 1.0f);
        for (const auto& [given, kept] : values)
        {
            (sound.get()->*volume.set)(given);
            EXPECT_EQ((sound.get()->*volume.get)(), kept) << given;
        }
    }
    // Each volume is its own.
    sound->setMusicVolume(0.5f);
    sound->setEffectVolume(0.75f);
    EXPECT_EQ(sound->getMusicVolume(), 0.5f);
    EXPECT_EQ(sound->getEffectVolume(), 0.75f);
    EXPECT_EQ(sound->getAmbientVolume(), 0.0f);
}

TEST_F(SoundTest, MissingOrDamagedFileIsLoggedOncePlaysNothingAndTheGameGoesOn)
{
    open("null");
    ASSERT_TRUE(sound->playMusic("music_menu", Priority, false, false, false));

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_FALSE(sound->play("nothing_here"));
        EXPECT_FALSE(sound->playMusic("nothing_here", Priority, false, true, false));
        EXPECT_FALSE(sound->playAmbient("broken", Priority, false, true, false));
        EXPECT_FALSE(sound->play("broken"));
        sound->update();
    }
    EXPECT_EQ(log.count(LogLevel::Error, "nothing_here"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "broken"), 1);
    EXPECT_EQ(log.messages.size(), 2u);

    // The track that was playing goes on, no change was announced, and other sounds still play.
    EXPECT_EQ(sound->getCurrentMusicName(), "Shared/music_menu");
    EXPECT_FALSE(sound->getCurrentAmbientName().isValid());
    EXPECT_EQ(recorder->music.size(), 1u);
    EXPECT_TRUE(recorder->ambient.empty());
    EXPECT_TRUE(sound->play("click"));
    EXPECT_TRUE(sound->playAmbient("chime", Priority, false, false, false));
    EXPECT_EQ(sound->getCurrentAmbientName(), "dock/chime");
}

TEST_F(SoundTest, EffectsKeepPlayingPastTheSourceLimit)
{
    // More at once than the sound library has sources: new effects must take the place of old ones.
    constexpr int Effects = 300;
    open("null", SoundManagerOAL::Output::Offline);
    ASSERT_FALSE(sound->isSilent());
    for (int effect = 0; effect < Effects; ++effect)
        ASSERT_TRUE(sound->play(effect % 2 ? "click" : "chime")) << effect;
    // The effects play out and give their sources back.
    advance(2 * ToneSeconds);
    EXPECT_TRUE(sound->play("click"));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(SoundTest, FolderResolverFindsFilesAndStaysInsideItsFolders)
{
    struct Case
    {
        const char* name;
        const char* folder;
        const char* file;
    };
    const Case cases[] = {
        {"music_menu", "Shared", "Shared/music_menu.ogg"},
        {"Shared/music_menu", "Shared", "Shared/music_menu.ogg"},
        {"chime", "dock", "dock/chime.wav"},
        {"dock/music_menu", "", ""},
        {"Other/music_menu", "", ""},
        {"../Shared/music_menu", "", ""},
        {"Shared/../dock/chime", "", ""},
        {"Shared/", "", ""},
        {"/etc/passwd", "", ""},
        {"", "", ""},
    };
    std::vector<std::string> withSlashes = folders();
    withSlashes.front() += "/";
    const SoundManagerOAL::SoundFileResolver resolve = SoundManagerOAL::makeFolderResolver(withSlashes);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SoundManagerOAL::SoundFile found = resolve(c.name);
        EXPECT_EQ(found.folder, c.folder);
        EXPECT_EQ(found.path.empty() ? "" : fs::relative(found.path, m_media).string(), c.file);
    }
}

} // namespace
