#pragma once
// A file time as the program keeps it: whole seconds since 1970-01-01 UTC
// (rounded down, so a time before 1970 has a negative count and a positive
// fraction) and the nanoseconds past that second, or kNoTime when the file
// system does not report that time (a birth time on many Linux file systems, a
// folder that could not be read).
//
// The seconds are a full signed 64-bit count, as the kernel hands them over:
// every time any file system can store fits, from hundreds of billions of
// years before 1970 to as many after.
#include <cstdint>
#include <limits>

namespace kes::platform {

struct FileTime {
    std::int64_t seconds = std::numeric_limits<std::int64_t>::min();
    std::int32_t nanoseconds = -1; // 0 to 999'999'999; -1 only in kNoTime

    // Earlier times compare less; kNoTime is less than every time. (Spelled
    // out: the meta-object compiler cannot read <compare>.)
    friend constexpr bool operator==(const FileTime&, const FileTime&) = default;
    friend constexpr bool operator<(const FileTime& a, const FileTime& b) {
        return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
    }
    friend constexpr bool operator>(const FileTime& a, const FileTime& b) { return b < a; }
    friend constexpr bool operator<=(const FileTime& a, const FileTime& b) { return !(b < a); }
    friend constexpr bool operator>=(const FileTime& a, const FileTime& b) { return !(a < b); }
};

inline constexpr FileTime kNoTime{};

inline constexpr bool IsSet(FileTime t) { return t.nanoseconds >= 0; }

// A time at whole seconds since 1970.
inline constexpr FileTime AtSeconds(std::int64_t seconds, std::int32_t nanoseconds = 0) {
    return {seconds, nanoseconds};
}

// A moment on the local calendar (the proleptic Gregorian one, with a year 0
// before year 1), in the time zone the C library uses (TZ).
struct LocalTimeParts {
    std::int64_t year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local calendar time of `seconds` since 1970. Defined for every value:
// the years the C library's calendar cannot hold are reached through the
// 400-year cycle of the calendar, with the zone's rule for those days.
[[nodiscard]] LocalTimeParts LocalTimeOf(std::int64_t seconds);

} // namespace kes::platform
