#include "save/TumoSaveGameInfo.h"

#include <tuple>

namespace Tumo
{

bool SaveGameInfo::operator<(const SaveGameInfo& other) const
{
    // Reversed, so that the greater date sorts first.
    return std::tie(other.year, other.month, other.day, other.hour, other.minutes, other.seconds) <
           std::tie(year, month, day, hour, minutes, seconds);
}

} // namespace Tumo
