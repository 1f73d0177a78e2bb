#pragma once
// The character that separates folders in a path on this platform.

namespace kes::platform {

inline constexpr char kPathSeparator = '/';

} // namespace kes::platform
