#include "TumoApplicationModule.h"

#include "engine/core/StringUtil.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

namespace Tumo
{

namespace
{

/// The menu plays its own music over a level's; the level keeps the music it had.
constexpr const char* MenuMusic = "music_menu";
constexpr const char* TrackFolderSeparator = "/";

/// The sound manager reports a track with its folder ("Shared/music_menu") and plays it by the last part alone.
std::optional<std::string> playableName(const Koro::ObjectName& track)
{
    const std::vector<std::string> parts = Koro::StringUtil::split(track.toString(), TrackFolderSeparator);
    if (parts.empty())
        return std::nullopt;
    return parts.back();
}

} // namespace

bool TumoApplicationModule::onMusicChanged(const Koro::EventArgs&)
{
    const Koro::ObjectName level = Koro::LevelManager::getInstance().getMainLevelName();
    const std::optional<std::string> music = playableName(Koro::SoundManagerOAL::getInstance().getCurrentMusicName());
    if (music && *music != MenuMusic)
        levelMusic[level] = *music;
    return false;
}

bool TumoApplicationModule::onAmbientChanged(const Koro::EventArgs&)
{
    const Koro::ObjectName level = Koro::LevelManager::getInstance().getMainLevelName();
    if (const std::optional<std::string> ambient =
            playableName(Koro::SoundManagerOAL::getInstance().getCurrentAmbientName()))
        levelAmbient[level] = *ambient;
    return false;
}

} // namespace Tumo
