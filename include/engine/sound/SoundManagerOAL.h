#pragma once
/// The game's sound: effects, one music track and one ambient sound, each with its own volume.
///
/// The application owns the one instance, gives it a `SoundFileResolver` (and, when sound is to follow a stepped
/// clock, a `TimeSource`) before the first sound and calls `update` once a frame, which streams the two tracks and
/// frees the sources of finished effects. The constructor opens the default OpenAL device; when there is none it
/// logs one warning and the manager runs silently, with names, state and events as usual, its tracks ending by the
/// time source. An `Offline` manager plays nowhere: each `update` mixes exactly as much sound as the time source
/// has moved on, so that tests see tracks and effects end at a given time. Sounds are named by a short name
/// ("music_menu") that the resolver turns into a file and a folder; a track is reported as folder and name
/// ("Shared/music_menu"), and either form may be played.
///
/// Music and ambient each hold one current track. A request of a priority at least that of the current track
/// replaces it; a lower one is refused. `EventMusicChanged` and `EventAmbientChanged` fire when a request is taken,
/// never when a track stops or plays out. A sound whose file is missing or cannot be decoded is logged once by name
/// and plays nothing; a track already playing then goes on. Everything runs on the main thread.

#include "KoroSingleton.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{

class SoundManagerOAL : public Singleton<SoundManagerOAL>, public Object
{
public:
    /// Higher numbers win; callers pass plain numbers.
    using eSoundPriority = unsigned int;

    static const ObjectName EventMusicChanged;
    static const ObjectName EventAmbientChanged;

    /// Where a sound lies: the folder it is reported under and the path of its file. An empty path: no such sound.
    struct SoundFile
    {
        std::string folder;
        std::string path;
    };
    /// Called with the name as played, short ("music_menu") or with its folder ("Shared/music_menu").
    using SoundFileResolver = std::function<SoundFile(const std::string& name)>;
    /// Seconds since an arbitrary start, never going back.
    using TimeSource = std::function<double()>;
    enum class Output
    {
        /// The default device, in real time.
        Device,
        /// A mix rendered by `update` and dropped.
        Offline,
    };

    /// A resolver that looks for "<name>.ogg", then "<name>.wav", in each folder in turn and reports the folder by
    /// its last component; a name with a folder is looked for only in folders of that name. Names that would leave
    /// the folders ("..", absolute paths, deeper paths) are not found.
    static SoundFileResolver makeFolderResolver(std::vector<std::string> folders);

    explicit SoundManagerOAL(Output output = Output::Device);
    ~SoundManagerOAL() override;

    void setSoundFileResolver(SoundFileResolver resolver);
    /// The time that silent tracks follow and that the offline mix is rendered up to, counted from this call; an
    /// empty function restores the system's steady clock.
    void setTimeSource(TimeSource source);
    /// True when no device could be opened.
    bool isSilent() const;

    /// Starts an effect; false when it does not play.
    bool play(const ObjectName& name);

    /// Makes the track the current music. `playOnce` false loops it; `restart` false keeps it playing, without a
    /// break, when it is already the current music; `resume` starts it where it was last stopped instead of at its
    /// beginning. False when refused for its priority or when its file is missing or damaged.
    bool playMusic(const ObjectName& name, eSoundPriority priority, bool playOnce, bool restart, bool resume);
    /// The same for the ambient sound.
    bool playAmbient(const ObjectName& name, eSoundPriority priority, bool playOnce, bool restart, bool resume);
    void stopMusic();
    void stopAmbient();
    /// The current track as "folder/name"; the empty name when none plays.
    ObjectName getCurrentMusicName() const;
    ObjectName getCurrentAmbientName() const;

    /// Volumes from 0 to 1, applied at once to what is playing; values outside are clamped.
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);
    void setAmbientVolume(float volume);
    float getMusicVolume() const;
    float getEffectVolume() const;
    float getAmbientVolume() const;

    /// Streams the tracks and frees finished effects (offline, after mixing up to the present); once a frame.
    void update();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Koro
