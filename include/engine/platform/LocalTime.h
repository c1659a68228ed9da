#pragma once
/// The wall clock in the user's local time, to the second, as calendar values. Any thread may ask.

#include <cstdint>
#include <optional>

namespace Koro
{

struct LocalDateTime
{
    /// The year in full, the month 1 to 12, the day of the month 1 to 31, the hour 0 to 23.
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minutes = 0;
    int seconds = 0;
};

/// The local date and time of that many seconds since 1970 (UTC); none when the system cannot convert them.
std::optional<LocalDateTime> toLocalDateTime(std::int64_t secondsSinceEpoch);
/// The local date and time now; none when the system has no clock to read.
std::optional<LocalDateTime> currentLocalDateTime();

} // namespace Koro
