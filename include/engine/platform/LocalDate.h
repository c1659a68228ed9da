#pragma once
/// Dates and times written in the user's own way: the short date and the time of day of the locale that the
/// environment names for times (LC_ALL, LC_TIME or LANG, as the desktop sets them), or the plain C forms when it
/// names none or one this system lacks. The locale is read once, at the first call. Main thread only.

#include <string>

namespace Koro
{

/// A moment on the calendar, in local time: month 1 to 12, day 1 to 31, hour 0 to 23.
struct CalendarTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// Whether the fields name a real moment: a day that the month has, a time of day within its bounds.
bool isValidCalendarTime(const CalendarTime& time);
/// The locale's short date; empty for a moment that is not valid.
std::string formatShortDate(const CalendarTime& time);
/// The locale's time of day; empty for a moment that is not valid.
std::string formatTimeOfDay(const CalendarTime& time);

} // namespace Koro
