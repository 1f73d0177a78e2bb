#pragma once
// A file time as the program keeps it: nanoseconds since 1970-01-01 UTC, or
// kNoTime when the file system does not report that time (a birth time on
// many Linux file systems, a folder that could not be read).
#include <cstdint>
#include <limits>

namespace kes::platform {

using FileTime = std::int64_t;
inline constexpr FileTime kNoTime = std::numeric_limits<std::int64_t>::min();

inline constexpr bool IsSet(FileTime t) { return t != kNoTime; }

} // namespace kes::platform
