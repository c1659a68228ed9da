// Dates and times in the user's locale; the test process runs in the C locale, whose forms are fixed.

#include "engine/platform/LocalDate.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Koro::CalendarTime;

class LocalDateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { setenv("LC_ALL", "C", 1); }
};

TEST_F(LocalDateTest, AMomentIsWrittenInTheLocalesShortForms)
{
    const CalendarTime time{2026, 12, 29, 16, 7, 5};
    EXPECT_EQ(Koro::formatShortDate(time), "12/29/26");
    EXPECT_EQ(Koro::formatTimeOfDay(time), "16:07:05");
}

TEST_F(LocalDateTest, FieldsThatNameNoMomentGiveEmptyTexts)
{
    const CalendarTime cases[] = {
        {},                     // a record of zeros
        {2026, 13, 1, 0, 0, 0}, // no such month
        {2026, 2, 29, 0, 0, 0}, // not a leap year
        {2026, 4, 31, 0, 0, 0}, // April has 30 days
        {2026, 1, 1, 24, 0, 0}, // past the day's end
        {2026, 1, 1, 0, -1, 0},
    };
    for (const CalendarTime& time : cases)
    {
        EXPECT_EQ(Koro::formatShortDate(time), "") << time.year << "-" << time.month << "-" << time.day;
        EXPECT_EQ(Koro::formatTimeOfDay(time), "");
    }
    EXPECT_EQ(Koro::formatShortDate({2024, 2, 29, 0, 0, 0}), "02/29/24");
}

} // namespace
