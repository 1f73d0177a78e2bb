#include "platform/FileTime.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

using kes::platform::AtSeconds;
using kes::platform::FileTime;
using kes::platform::kNoTime;
using kes::platform::LocalTimeOf;

namespace {

class LocalCalendar : public ::testing::Test {
private:
    kes::test::ScopedTimeZone zone_;
};

} // namespace

TEST(FileTimeOrder, EarlierIsLessAndUnsetIsLeast) {
    const FileTime inOrder[] = {kNoTime,         AtSeconds(INT64_MIN), AtSeconds(INT64_MIN, 1),
                                AtSeconds(-1, 500'000'000), AtSeconds(0), AtSeconds(0, 1),
                                AtSeconds(INT64_MAX)};
    for (std::size_t i = 0; i < std::size(inOrder); ++i)
        for (std::size_t j = 0; j < std::size(inOrder); ++j) {
            EXPECT_EQ(inOrder[i] < inOrder[j], i < j) << i << " " << j;
            EXPECT_EQ(inOrder[i] == inOrder[j], i == j) << i << " " << j;
        }
    EXPECT_FALSE(IsSet(kNoTime));
    EXPECT_FALSE(IsSet(FileTime{}));
    EXPECT_TRUE(IsSet(AtSeconds(INT64_MIN))); // the first second there is, not "no time"
}

// Every second of the signed 64-bit range has its calendar time, also where
// the C library's calendar gives up (years beyond what an int holds).
TEST_F(LocalCalendar, EverySecondHasItsCalendarTime) {
    struct Case {
        const char* zone;
        std::int64_t seconds;
        std::int64_t year;
        int month, day, hour, minute, second;
    } cases[] = {
        {"UTC0", 0, 1970, 1, 1, 0, 0, 0},
        {"UTC0", -1, 1969, 12, 31, 23, 59, 59},
        {"UTC0", -11644387200, 1601, 1, 2, 0, 0, 0},
        {"UTC0", -62167219200, 0, 1, 1, 0, 0, 0}, // the year before year 1
        {"UTC0", 253402300799, 9999, 12, 31, 23, 59, 59},
        {"UTC0", INT64_MAX, 292277026596, 12, 4, 15, 30, 7},
        {"UTC0", INT64_MIN, -292277022657, 1, 27, 8, 29, 52},
        {"UTC0", 4611686018427387904, 146138514283, 6, 19, 7, 45, 4},
        {"UTC0", -4611686018427387904, -146138510344, 7, 14, 16, 14, 56},
        // A fixed offset rolls the date, near and far.
        {"KES-10", INT64_MAX, 292277026596, 12, 5, 1, 30, 7},
        {"KES+10", INT64_MIN, -292277022657, 1, 26, 22, 29, 52},
        // A zone with summer time keeps its rule in any year: 20 Feb is winter
        // (UTC+1), 19 Jun summer (UTC+2).
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1099511627776, 36812, 2, 20, 1, 36, 16},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 4611686018427387904, 146138514283, 6, 19, 9, 45, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
        kes::test::ScopedTimeZone::Pin(c.zone);
        const auto t = LocalTimeOf(c.seconds);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
    }
}
