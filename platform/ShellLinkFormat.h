#pragma once
// The constants of the Shell Link (.lnk) binary format that both the writer
// and the reader of shortcuts use. No Qt here.
#include <cstdint>

namespace kes::platform::shell_link {

// Header: its size (the first field of every shell link), then the class id
// 00021401-0000-0000-C000-000000000046 as stored (the first three groups
// little-endian), then the flags at this offset.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr unsigned char kClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint32_t kFlagsOffset = 0x14;

// Header flags.
constexpr std::uint32_t kHasLinkTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;

// LinkInfo: the header without and with the offsets of the Unicode local
// path and suffix, and the flag saying it holds a volume and a local path.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kLinkInfoUnicodeHeaderSize = 0x24;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;

} // namespace kes::platform::shell_link
