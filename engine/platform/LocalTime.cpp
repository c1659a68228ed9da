#include "engine/platform/LocalTime.h"

#include <ctime>

namespace Koro
{

namespace
{

/// `std::tm` counts years from 1900 and months from 0.
constexpr int TmYearBase = 1900;
constexpr int TmMonthBase = 1;

} // namespace

std::optional<LocalDateTime> toLocalDateTime(std::int64_t secondsSinceEpoch)
{
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return std::nullopt;
    return LocalDateTime{local.tm_year + TmYearBase,
                         local.tm_mon + TmMonthBase,
                         local.tm_mday,
                         local.tm_hour,
                         local.tm_min,
                         local.tm_sec};
}

std::optional<LocalDateTime> currentLocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return std::nullopt;
    return toLocalDateTime(static_cast<std::int64_t>(now));
}

} // namespace Koro
