#pragma once
#include "platform/FileTime.h"

#include <QString>

#include <cstdint>
#include <limits>

namespace kes::mConvertTime {

// Local time as the locale's short date, one space and "HH:mm"; empty for an
// unset time. The locale is the default one (the system's unless a test pins
// another). Every time has its text, whatever its year.
QString FileTimeToText(platform::FileTime t);

// The minute a time falls in (floor of the time in minutes since the epoch),
// the sort key of the date columns. An unset time sorts before every other.
[[nodiscard]] constexpr std::int64_t FileTimeMinute(platform::FileTime t) {
    if (!platform::IsSet(t)) return std::numeric_limits<std::int64_t>::min();
    const std::int64_t q = t.seconds / 60;
    return (t.seconds % 60 < 0) ? q - 1 : q;
}

} // namespace kes::mConvertTime
