#include "engine/platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <tuple>

using Koro::LocalDateTime;

TEST(LocalTime, GivesCalendarValuesInTheUsersZone)
{
    struct Case
    {
        const char* zone;
        std::int64_t seconds;
        LocalDateTime expected;
    };
    // POSIX zones count west of Greenwich as positive.
    const Case cases[] = {
        {"UTC0", 1293839999, {2010, 12, 31, 23, 59, 59}},
        {"EET-2", 1293839999, {2011, 1, 1, 1, 59, 59}},
        {"EST5", 1304244000, {2011, 5, 1, 5, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        const std::optional<LocalDateTime> local = Koro::toLocalDateTime(c.seconds);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(std::tie(local->year, local->month, local->day, local->hour, local->minutes, local->seconds),
                  std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minutes,
                           c.expected.seconds));
    }
}

TEST(LocalTime, NowIsTheCurrentYear)
{
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    const std::optional<LocalDateTime> local = Koro::currentLocalDateTime();
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->year, utc.tm_year + 1900);
}
