/*
 * Checks that file times become short-date-and-minute text in the local zone and locale, and that
 * FileTimeMinute gives a sort key that agrees with that text. Each case pins a time zone through
 * the fixture's ScopedTimeZone, then sets the default QLocale, so both must be set before
 * formatting. TearDown puts the system locale back.
 */
#include "results/PrintQString.h"
#include "common/mConvertTime.h"
#include "support/ScopedTimeZone.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using kes::mConvertTime::FileTimeMinute;
using kes::mConvertTime::FileTimeToText;
using kes::platform::FileTime;
using kes::platform::kNoTime;

namespace {

// Pins the time zone and the locale for one test.
class ConvertTime : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    static void PinZone(const char* tz) { kes::test::ScopedTimeZone::Pin(tz); }

private:
    kes::test::ScopedTimeZone zone_;
};

using kes::platform::AtSeconds;

// 2024-03-05 14:07:59.9 UTC
constexpr std::int64_t kMarch5Seconds = 1709647679LL;
// The 0.9 s fraction lands 59.9 s into minute 14:07, so any rounding to the minute would print
// 14:08.
constexpr FileTime kMarch5 = AtSeconds(kMarch5Seconds, 900'000'000);

} // namespace

TEST_F(ConvertTime, UnsetTimeGivesEmptyText) {
    EXPECT_TRUE(FileTimeToText(kNoTime).isEmpty());
}

TEST_F(ConvertTime, ShortDateSpaceAndHourMinuteInLocalTime) {
    struct Case {
        const char* zone;
        QLocale locale;
        FileTime time;
        const char* expected;
    };
    // POSIX TZ offsets have the opposite sign, so KES+5 is five hours behind UTC and 14:07 becomes
    // 09:07.
    const Case cases[] = {
        {"UTC0", QLocale::c(), kMarch5, "5 Mar 2024 14:07"}, // seconds are cut, not rounded
        {"UTC0", QLocale(QLocale::English, QLocale::UnitedStates), kMarch5, "3/5/24 14:07"},
        {"KES-10", QLocale::c(), kMarch5, "6 Mar 2024 00:07"}, // UTC+10 rolls the date
        {"KES+5", QLocale::c(), kMarch5, "5 Mar 2024 09:07"},
        {"UTC0", QLocale::c(), AtSeconds(0), "1 Jan 1970 00:00"},
        // One nanosecond before the epoch rounds down.
        {"UTC0", QLocale::c(), AtSeconds(-1, 999'999'999), "31 Dec 1969 23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.locale.name().toStdString() + " " + c.expected);
        PinZone(c.zone);
        QLocale::setDefault(c.locale);
        EXPECT_EQ(FileTimeToText(c.time).toStdString(), c.expected);
    }
}

TEST_F(ConvertTime, MinuteKeyOrdersLikeTheShownMinute) {
    EXPECT_EQ(FileTimeMinute(kMarch5), FileTimeMinute(AtSeconds(kMarch5Seconds - 59)));
    EXPECT_LT(FileTimeMinute(kMarch5), FileTimeMinute(AtSeconds(kMarch5Seconds + 1)));
    // One nanosecond before the epoch belongs to minute -1, because the minute is floored rather
    // than truncated toward zero.
    EXPECT_EQ(FileTimeMinute(AtSeconds(-1, 999'999'999)), -1);
    EXPECT_EQ(FileTimeMinute(AtSeconds(0)), 0);
    // Unset time sorts below every real minute, including the earliest. For INT64_MIN, C++
    // division truncates to -153722867280912930, so flooring subtracts one more; INT64_MAX is
    // positive, where both agree.
    EXPECT_LT(FileTimeMinute(kNoTime), FileTimeMinute(AtSeconds(INT64_MIN)));
    // The first and the last second a file system can hold have minutes of their own.
    EXPECT_EQ(FileTimeMinute(AtSeconds(INT64_MIN)), INT64_MIN / 60 - 1);
    EXPECT_EQ(FileTimeMinute(AtSeconds(INT64_MAX)), INT64_MAX / 60);
}
