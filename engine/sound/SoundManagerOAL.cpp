#include "engine/sound/SoundManagerOAL.h"

#include "engine/core/Log.h"
#include "sound/OpenAL.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundStream.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace Koro
{

const ObjectName SoundManagerOAL::EventMusicChanged("EventMusicChanged");
const ObjectName SoundManagerOAL::EventAmbientChanged("EventAmbientChanged");

namespace
{

namespace fs = std::filesystem;

const char* const ManagerName = "SoundManager";
/// Tried in this order, so that the media's usual format wins over a stray recording.
constexpr const char* SoundExtensions[] = {".ogg", ".wav"};
/// Effects are short; the oldest one gives its source up to a new one past this count.
constexpr std::size_t MaxEffectSources = 16;
/// An effect is decoded whole; a longer file is cut here so that a damaged length cannot exhaust memory.
constexpr double MaxEffectSeconds = 30.0;
constexpr std::size_t EffectChunkFrames = 4096;
/// The offline mix is rendered in slices of a tenth of a second at most, well within what the stream buffers hold.
constexpr std::int64_t OfflineSliceFrames = 4096;

float clampVolume(float volume)
{
    // Written as a negated test so that NaN becomes silence.
    if (!(volume > 0.0f))
        return 0.0f;
    return std::min(volume, 1.0f);
}

std::string shortNameOf(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool isPlainFileName(const std::string& text)
{
    return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\") == std::string::npos &&
           text.find('\0') == std::string::npos;
}

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// The OpenAL device and its context, current for the manager's whole life; neither exists in silent mode. An
/// offline device plays nowhere: it mixes only when asked to render, so that sound advances with a given time.
class AudioDevice
{
public:
    static constexpr ALCint OfflineRate = 44100;

    explicit AudioDevice(SoundManagerOAL::Output output)
    {
        const openal::QuietStandardError quiet;
        if (output == SoundManagerOAL::Output::Offline)
            openOffline();
        else
            m_device = alcOpenDevice(nullptr);
        if (!m_device)
            return;
        const ALCint offlineAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                            ALC_STEREO_SOFT,
                                            ALC_FORMAT_TYPE_SOFT,
                                            ALC_SHORT_SOFT,
                                            ALC_FREQUENCY,
                                            OfflineRate,
                                            0};
        m_context = alcCreateContext(m_device, m_render ? offlineAttributes : nullptr);
        if (m_context && alcMakeContextCurrent(m_context))
            return;
        if (m_context)
            alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        m_render = nullptr;
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice()
    {
        if (!m_device)
            return;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    bool isOpen() const { return m_context != nullptr; }
    bool isOffline() const { return m_render != nullptr; }

    /// Mixes that many frames of everything playing into `out`, which holds two samples per frame.
    void render(std::int16_t* out, std::size_t frames) { m_render(m_device, out, static_cast<ALCsizei>(frames)); }

private:
    void openOffline()
    {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return;
        const auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_device = open && m_render ? open(nullptr) : nullptr;
        if (!m_device)
            m_render = nullptr;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
};

/// The music or the ambient sound: one current track and where each track was when it last stopped.
struct Track
{
    Track(const ObjectName& changedEvent, bool audible, const SoundStream::TimeSource& time)
        : event(changedEvent), stream(audible, time)
    {
    }

    ObjectName event;
    SoundStream stream;
    ObjectName current;
    SoundManagerOAL::eSoundPriority priority = 0;
    float volume = 1.0f;
    std::map<ObjectName, std::int64_t> stoppedAt;

    void setVolume(float given)
    {
        volume = clampVolume(given);
        stream.setGain(volume);
    }
};

} // namespace

struct SoundManagerOAL::Impl
{
    explicit Impl(Output output)
        : device(output), music(EventMusicChanged, device.isOpen(), time),
          ambient(EventAmbientChanged, device.isOpen(), time)
    {
        restartOfflineMix();
    }
    ~Impl()
    {
        for (ALuint source : effectSources)
            openal::deleteSource(source);
        for (const auto& [name, buffer] : effectBuffers)
            alDeleteBuffers(1, &buffer);
    }

    bool silent() const { return !device.isOpen(); }

    /// Logs a sound's trouble the first time only: a missing menu click would otherwise fill the log.
    void reportOnce(const ObjectName& name, const std::string& text)
    {
        if (reported.insert(name).second)
            KORO_LOG_ERROR(text);
    }

    bool resolve(const ObjectName& name, SoundFile& file)
    {
        if (resolver)
            file = resolver(name.toString());
        if (!file.path.empty())
            return true;
        reportOnce(name, "Sound '" + name.toString() + "' not found");
        return false;
    }

    std::unique_ptr<SoundDecoder> openDecoder(const ObjectName& name, const SoundFile& file)
    {
        auto decoder = std::make_unique<SoundDecoder>();
        std::string error;
        if (decoder->open(file.path, error))
            return decoder;
        reportOnce(name, "Sound '" + name.toString() + "' (" + file.path + ") cannot be played: " + error);
        return nullptr;
    }

    void rememberPosition(Track& track)
    {
        if (track.stream.isPlaying())
            track.stoppedAt[track.current] = track.stream.getPosition();
    }

    void stop(Track& track)
    {
        rememberPosition(track);
        track.stream.stop();
        track.current.clear();
        track.priority = 0;
    }

    /// True when the request is taken, whether the track starts or was already playing.
    bool play(Track& track, const ObjectName& name, eSoundPriority priority, bool playOnce, bool restart, bool resume)
    {
        if (!name.isValid())
            return false;
        if (track.stream.isPlaying() && priority < track.priority)
            return false;
        SoundFile file;
        if (!resolve(name, file))
            return false;
        const std::string shortName = shortNameOf(name.toString());
        const ObjectName reported(file.folder.empty() ? shortName : file.folder + "/" + shortName);
        if (!restart && track.stream.isPlaying() && track.current == reported)
        {
            track.priority = priority;
            return true;
        }

        std::unique_ptr<SoundDecoder> decoder = openDecoder(name, file);
        if (!decoder)
            return false;
        rememberPosition(track);
        std::int64_t from = 0;
        if (const auto kept = track.stoppedAt.find(reported); resume && kept != track.stoppedAt.end())
            from = kept->second;
        std::string error;
        if (!track.stream.start(std::move(decoder), !playOnce, from, error))
        {
            reportOnce(name, "Sound '" + name.toString() + "' (" + file.path + ") cannot be played: " + error);
            track.current.clear();
            track.priority = 0;
            return false;
        }
        track.current = reported;
        track.priority = priority;
        return true;
    }

    void restartOfflineMix()
    {
        offlineStart = time();
        offlineFrames = 0;
    }

    /// Offline, the mix is rendered in slices up to the present, with the tracks refilled after each, as a device
    /// playing all along would have been heard.
    void update()
    {
        if (!device.isOffline())
        {
            updateSounds();
            return;
        }
        const auto due = static_cast<std::int64_t>(std::floor((time() - offlineStart) * AudioDevice::OfflineRate));
        while (offlineFrames < due)
        {
            const auto frames =
                static_cast<std::size_t>(std::min<std::int64_t>(due - offlineFrames, OfflineSliceFrames));
            device.render(offlineMix.data(), frames);
            offlineFrames += static_cast<std::int64_t>(frames);
            updateSounds();
        }
    }

    void updateSounds()
    {
        update(music);
        update(ambient);
        if (!silent())
            freeFinishedEffects();
    }

    void update(Track& track)
    {
        track.stream.update();
        if (track.current.isValid() && !track.stream.isPlaying())
        {
            // Played out: the next request of that track starts it from the beginning.
            track.stoppedAt.erase(track.current);
            track.current.clear();
            track.priority = 0;
        }
    }

    ALuint effectBuffer(const ObjectName& name)
    {
        if (const auto cached = effectBuffers.find(name); cached != effectBuffers.end())
            return cached->second;
        SoundFile file;
        if (!resolve(name, file))
            return 0;
        std::unique_ptr<SoundDecoder> decoder = openDecoder(name, file);
        if (!decoder)
            return 0;

        const int channels = decoder->getChannels();
        const auto maxFrames = static_cast<std::size_t>(MaxEffectSeconds * decoder->getSampleRate());
        std::vector<std::int16_t> samples;
        std::size_t frames = 0;
        while (frames < maxFrames)
        {
            const std::size_t chunk = std::min(EffectChunkFrames, maxFrames - frames);
            samples.resize((frames + chunk) * channels);
            const std::size_t read = decoder->read(samples.data() + frames * channels, chunk);
            frames += read;
            if (read < chunk)
                break;
        }
        samples.resize(frames * channels);

        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR)
            alBufferData(buffer, openal::bufferFormat(channels), samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), decoder->getSampleRate());
        if (const ALenum code = alGetError(); code != AL_NO_ERROR)
        {
            alDeleteBuffers(1, &buffer);
            reportOnce(name, "Sound '" + name.toString() + "' (" + file.path + ") was refused by OpenAL (error " +
                                 std::to_string(code) + ")");
            return 0;
        }
        effectBuffers.emplace(name, buffer);
        return buffer;
    }

    bool playEffect(const ObjectName& name)
    {
        if (!name.isValid())
            return false;
        if (silent())
        {
            SoundFile file;
            return resolve(name, file) && openDecoder(name, file) != nullptr;
        }
        const ALuint buffer = effectBuffer(name);
        if (buffer == 0)
            return false;
        freeFinishedEffects();
        if (effectSources.size() >= MaxEffectSources)
        {
            openal::deleteSource(effectSources.front());
            effectSources.pop_front();
        }
        const ALuint source = openal::createFlatSource();
        if (source == 0)
            return false;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(source, AL_GAIN, effectVolume);
        alSourcePlay(source);
        effectSources.push_back(source);
        return true;
    }

    void freeFinishedEffects()
    {
        std::erase_if(effectSources,
                      [](ALuint source)
                      {
                          ALint state = AL_STOPPED;
                          alGetSourcei(source, AL_SOURCE_STATE, &state);
                          if (state == AL_PLAYING)
                              return false;
                          openal::deleteSource(source);
                          return true;
                      });
    }

    /// Before the tracks, which read it.
    SoundStream::TimeSource time = steadySeconds;
    // The device is declared before the sounds so that it goes after every source and buffer.
    AudioDevice device;
    Track music;
    Track ambient;
    float effectVolume = 1.0f;
    std::unordered_map<ObjectName, ALuint> effectBuffers;
    /// Oldest first.
    std::deque<ALuint> effectSources;
    SoundFileResolver resolver;
    std::unordered_set<ObjectName> reported;
    /// Where the offline mix began, and how much of it has been rendered since.
    double offlineStart = 0.0;
    std::int64_t offlineFrames = 0;
    std::array<std::int16_t, OfflineSliceFrames * 2> offlineMix{};
};

SoundManagerOAL::SoundFileResolver SoundManagerOAL::makeFolderResolver(std::vector<std::string> folders)
{
    return [folders = std::move(folders)](const std::string& name) -> SoundFile
    {
        std::string wanted;
        std::string shortName = name;
        if (const std::size_t slash = name.find('/'); slash != std::string::npos)
        {
            wanted = name.substr(0, slash);
            shortName = name.substr(slash + 1);
            if (!isPlainFileName(wanted))
                return {};
        }
        if (!isPlainFileName(shortName))
            return {};
        for (std::string folder : folders)
        {
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            const fs::path directory(folder);
            const std::string label = directory.filename().string();
            if (!wanted.empty() && label != wanted)
                continue;
            for (const char* extension : SoundExtensions)
            {
                const fs::path file = directory / (shortName + extension);
                std::error_code error;
                if (fs::is_regular_file(file, error))
                    return {label, file.string()};
            }
        }
        return {};
    };
}

SoundManagerOAL::SoundManagerOAL(Output output)
    : Object(ObjectName(ManagerName)), m_impl(std::make_unique<Impl>(output))
{
    addEvent(EventMusicChanged);
    addEvent(EventAmbientChanged);
    if (m_impl->silent())
        KORO_LOG_WARNING("No sound device could be opened; the game runs without sound");
}

void SoundManagerOAL::setTimeSource(TimeSource source)
{
    m_impl->time = source ? std::move(source) : TimeSource(steadySeconds);
    m_impl->restartOfflineMix();
}

SoundManagerOAL::~SoundManagerOAL() = default;

void SoundManagerOAL::setSoundFileResolver(SoundFileResolver resolver)
{
    m_impl->resolver = std::move(resolver);
}

bool SoundManagerOAL::isSilent() const
{
    return m_impl->silent();
}

bool SoundManagerOAL::play(const ObjectName& name)
{
    return m_impl->playEffect(name);
}

bool SoundManagerOAL::playMusic(const ObjectName& name, eSoundPriority priority, bool playOnce, bool restart,
                                bool resume)
{
    if (!m_impl->play(m_impl->music, name, priority, playOnce, restart, resume))
        return false;
    fire(EventMusicChanged, EventArgs(this));
    return true;
}

bool SoundManagerOAL::playAmbient(const ObjectName& name, eSoundPriority priority, bool playOnce, bool restart,
                                  bool resume)
{
    if (!m_impl->play(m_impl->ambient, name, priority, playOnce, restart, resume))
        return false;
    fire(EventAmbientChanged, EventArgs(this));
    return true;
}

void SoundManagerOAL::stopMusic()
{
    m_impl->stop(m_impl->music);
}

void SoundManagerOAL::stopAmbient()
{
    m_impl->stop(m_impl->ambient);
}

ObjectName SoundManagerOAL::getCurrentMusicName() const
{
    return m_impl->music.current;
}

ObjectName SoundManagerOAL::getCurrentAmbientName() const
{
    return m_impl->ambient.current;
}

void SoundManagerOAL::setMusicVolume(float volume)
{
    m_impl->music.setVolume(volume);
}

void SoundManagerOAL::setAmbientVolume(float volume)
{
    m_impl->ambient.setVolume(volume);
}

void SoundManagerOAL::setEffectVolume(float volume)
{
    m_impl->effectVolume = clampVolume(volume);
    for (ALuint source : m_impl->effectSources)
        alSourcef(source, AL_GAIN, m_impl->effectVolume);
}

float SoundManagerOAL::getMusicVolume() const
{
    return m_impl->music.volume;
}

float SoundManagerOAL::getEffectVolume() const
{
    return m_impl->effectVolume;
}

float SoundManagerOAL::getAmbientVolume() const
{
    return m_impl->ambient.volume;
}

void SoundManagerOAL::update()
{
    m_impl->update();
}

} // namespace Koro
