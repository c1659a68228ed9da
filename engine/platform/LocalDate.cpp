#include "engine/platform/LocalDate.h"

#include <clocale>
#include <ctime>
#include <locale.h>

namespace Koro
{

namespace
{
constexpr int FirstYear = 1;
constexpr int LastYear = 9999;
constexpr int DaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int CalendarBaseYear = 1900;
constexpr std::size_t TextCapacity = 128;

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// The user's time locale, made once for the process; the C locale when the environment's cannot be had.
locale_t timeLocale()
{
    static const locale_t locale = []
    {
        locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        return user ? user : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

std::string format(const CalendarTime& time, const char* pattern)
{
    if (!isValidCalendarTime(time))
        return {};
    std::tm fields{};
    fields.tm_year = time.year - CalendarBaseYear;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1;
    // Fills in the weekday and the day of the year, which some locales' forms name.
    std::tm normalised = fields;
    if (std::mktime(&normalised) != static_cast<std::time_t>(-1))
    {
        fields.tm_wday = normalised.tm_wday;
        fields.tm_yday = normalised.tm_yday;
    }
    char text[TextCapacity];
    const std::size_t length = strftime_l(text, sizeof text, pattern, &fields, timeLocale());
    return std::string(text, length);
}
} // namespace

bool isValidCalendarTime(const CalendarTime& time)
{
    if (time.year < FirstYear || time.year > LastYear || time.month < 1 || time.month > 12)
        return false;
    const int days = DaysInMonth[time.month - 1] + (time.month == 2 && isLeapYear(time.year) ? 1 : 0);
    return time.day >= 1 && time.day <= days && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
           time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

std::string formatShortDate(const CalendarTime& time)
{
    return format(time, "%x");
}

std::string formatTimeOfDay(const CalendarTime& time)
{
    return format(time, "%X");
}

} // namespace Koro
