#include "platform/FileTime.h"

#include <ctime>

namespace kes::platform {
namespace {

static_assert(sizeof(std::time_t) == 8, "times before 1901 and after 2038 need a 64-bit time_t");

// The Gregorian calendar repeats every 400 years: 146097 days, a whole
// number of weeks.
constexpr std::int64_t kCycleSeconds = 146097LL * 86400;
// 2400-01-01 00:00 UTC and 1200-01-01 00:00 UTC, both starts of a cycle.
constexpr std::int64_t kLateBase = 13569465600LL;
constexpr std::int64_t kEarlyBase = kLateBase - 3 * kCycleSeconds;

bool Local(std::int64_t seconds, LocalTimeParts& out) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&when, &tm)) return false;
    out.year = std::int64_t(tm.tm_year) + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return true;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

LocalTimeParts LocalTimeOf(std::int64_t seconds) {
    LocalTimeParts parts;
    if (Local(seconds, parts)) return parts;
    // Out of reach of the C library (a year beyond what an int holds): the
    // same moment of a cycle near us, in the zone's far future (or, before
    // 1970, its earliest) rule, then moved back by whole cycles. No step
    // below overflows: the base has the sign of `seconds`.
    const std::int64_t base = seconds < 0 ? kEarlyBase : kLateBase;
    const std::int64_t cycles = FloorDiv(seconds - base, kCycleSeconds);
    if (!Local(seconds - cycles * kCycleSeconds, parts)) return {};
    parts.year += cycles * 400;
    return parts;
}

} // namespace kes::platform
