#pragma once
// The file attributes the program filters on, taken from what Linux keeps:
//   hidden     the name starts with "."
//   temporary  the name ends in "~", ".tmp", ".temp" or ".swp" (any case),
//              or starts with ".#"
//   read-only  the owner has no write permission
//   system     neither a regular file, a folder nor a symbolic link
// The bit values are those the program's texts and settings know.
#include "platform/EntryStat.h"

#include <cstdint>
#include <string_view>

namespace kes::platform {

inline constexpr std::uint32_t kAttrReadOnly = 0x1;
inline constexpr std::uint32_t kAttrHidden = 0x2;
inline constexpr std::uint32_t kAttrSystem = 0x4;
inline constexpr std::uint32_t kAttrTemporary = 0x100;

// The attributes a name alone tells: hidden and temporary.
[[nodiscard]] std::uint32_t AttributesOfName(std::string_view name);
// The attribute the entry's kind tells: system.
[[nodiscard]] std::uint32_t AttributesOfKind(EntryKind kind);
// The attribute the permission bits tell: read-only.
[[nodiscard]] std::uint32_t AttributesOfMode(std::uint32_t mode);

} // namespace kes::platform
