/*
 * Builds the bytes of a shell link file in the layout the reader in ShellLinkReader.cpp walks,
 * with every number little-endian. The layout is the 0x4C-byte header, a LinkInfo holding a volume
 * ID and the target path both as raw bytes and as UTF-16, then the name, relative path and working
 * folder as counted UTF-16 strings and a terminal block. DescribeLinkTarget fills the target's
 * type, size, times and volume into the fields from the file system, so it is called before
 * ShellLinkBytes when those should be recorded.
 */
#include "platform/ShellLinkWriter.h"

#include "platform/EntryStat.h"
#include "platform/ShellLinkFormat.h"
#include "platform/Utf8.h"
#include "platform/Volumes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <limits>
#include <string_view>

namespace kes::platform {
namespace {

using namespace shell_link;

constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;

constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void Put64(std::string& out, std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// 100-nanosecond intervals since 1601; 0 for an unset time or one the field
// cannot hold.
std::uint64_t FileTimeValue(FileTime time) {
    if (!IsSet(time)) return 0;
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Times before 1601 cannot be shown as an unsigned count, so they give 0.
    if (time.seconds < -kSecondsFrom1601To1970) return 0;
    const auto seconds = static_cast<std::uint64_t>(time.seconds + kSecondsFrom1601To1970);
    // Keeps `seconds * kTicksPerSecond` plus the under-10^7 ticks from nanoseconds within 64 bits.
    // The epoch, seconds 0, gives 11644473600 * 10^7 = 116444736000000000.
    if (seconds > std::numeric_limits<std::uint64_t>::max() / kTicksPerSecond - 1) return 0;
    return seconds * kTicksPerSecond + static_cast<std::uint64_t>(time.nanoseconds) / 100;
}

void PutUtf16(std::string& out, const std::u16string& units) {
    for (const char16_t unit : units)
        Put16(out, unit);
}

// A StringData entry: a 16-bit count of UTF-16 units, then the units.
void PutCountedString(std::string& out, std::string_view bytes) {
    std::u16string units = Utf16OfBytes(bytes);
    // The count is 16 bits, so a longer string is cut to 0xFFFF units to keep the count and the
    // units in agreement.
    if (units.size() > 0xFFFF) units.resize(0xFFFF);
    Put16(out, static_cast<std::uint16_t>(units.size()));
    PutUtf16(out, units);
}

// "./" and the last component of the target's path.
std::string RelativePathOf(std::string_view target) {
    // Trailing slashes are dropped first, so "/home/u/docs/" gives "./docs". The reader joins this
    // to the working folder.
    while (target.size() > 1 && target.back() == '/')
        target.remove_suffix(1);
    const auto slash = target.rfind('/');
    return "./" + std::string(slash == std::string_view::npos ? target : target.substr(slash + 1));
}

std::string LinkInfoBytes(const ShellLinkFields& fields) {
    std::string volume;
    std::string label = fields.volumeLabel;
    label += '\0';
    // The VolumeID's size covers its 16-byte header plus the label and its NUL. The label follows
    // right after that header, at offset 0x10.
    Put32(volume, static_cast<std::uint32_t>(kVolumeIdHeaderSize + label.size()));
    Put32(volume, fields.driveType);
    Put32(volume, fields.driveSerial);
    Put32(volume, kVolumeIdHeaderSize); // label offset
    volume += label;

    const std::u16string unicodePath = Utf16OfBytes(fields.targetPath);
    const std::uint32_t volumeOffset = kLinkInfoUnicodeHeaderSize;
    const auto localPathOffset = static_cast<std::uint32_t>(volumeOffset + volume.size());
    // Each offset follows the data before it. For target "/a" and an empty label the volume takes
    // 17 bytes: local path at 53, suffix at 56, Unicode path at 57, Unicode suffix at 63, and a
    // total size of 65.
    const auto suffixOffset =
        static_cast<std::uint32_t>(localPathOffset + fields.targetPath.size() + 1);
    // The byte suffix is empty and takes one NUL byte, so the Unicode path starts right after it.
    const std::uint32_t unicodePathOffset = suffixOffset + 1;
    const auto unicodeSuffixOffset =
        static_cast<std::uint32_t>(unicodePathOffset + 2 * (unicodePath.size() + 1));
    const std::uint32_t size = unicodeSuffixOffset + 2;

    std::string info;
    Put32(info, size);
    Put32(info, kLinkInfoUnicodeHeaderSize);
    Put32(info, kVolumeIdAndLocalBasePath);
    Put32(info, volumeOffset);
    Put32(info, localPathOffset);
    Put32(info, 0); // no network location
    Put32(info, suffixOffset);
    Put32(info, unicodePathOffset);
    Put32(info, unicodeSuffixOffset);
    info += volume;
    // The byte form keeps the path exactly. The Unicode form below is Utf16OfBytes of the same
    // bytes, which the reader compares so that it returns these bytes.
    info += fields.targetPath; // the path's own bytes
    info += '\0';
    info += '\0'; // empty common path suffix
    PutUtf16(info, unicodePath);
    Put16(info, 0);
    Put16(info, 0); // empty Unicode suffix
    return info;
}

} // namespace

std::string ShellLinkBytes(const ShellLinkFields& fields) {
    std::string out;
    Put32(out, kHeaderSize);
    out.append(reinterpret_cast<const char*>(kClassId), sizeof kClassId);
    // These flags tell the reader that a LinkInfo and three Unicode counted strings follow the
    // header, and no ID list.
    Put32(out, kHasLinkInfo | kHasName | kHasRelativePath | kHasWorkingDir | kIsUnicode);
    Put32(out, fields.targetIsFolder ? kAttributeDirectory : kAttributeArchive);
    Put64(out, FileTimeValue(fields.targetCreated));
    Put64(out, FileTimeValue(fields.targetAccessed));
    Put64(out, FileTimeValue(fields.targetModified));
    // The header's size field is 32 bits, so only the low 32 bits of larger sizes are stored.
    Put32(out, static_cast<std::uint32_t>(fields.targetSize & 0xFFFFFFFFu));
    Put32(out, 0); // icon index
    Put32(out, fields.showCommand);
    Put16(out, 0); // hot key
    Put16(out, 0); // reserved
    Put32(out, 0);
    // These last two zero words bring the header to 0x4C bytes: 4 + 16 + 4 + 4 + 3 * 8 + 4 + 4 + 4
    // + 2 + 2 + 4 + 4.
    Put32(out, 0);

    out += LinkInfoBytes(fields);

    // String data in the documented order: name, relative path, working folder.
    PutCountedString(out, fields.description);
    PutCountedString(out, RelativePathOf(fields.targetPath));
    PutCountedString(out, fields.workingFolder);

    Put32(out, 0); // terminal block
    return out;
}

bool DescribeLinkTarget(ShellLinkFields& fields) {
    EntryStat st;
    // An empty path or a failed StatAt returns false before any field is touched.
    if (fields.targetPath.empty() || !StatAt(AT_FDCWD, fields.targetPath.c_str(), st)) return false;
    fields.targetIsFolder = S_ISDIR(st.mode);
    // A folder's size is recorded as 0.
    fields.targetSize = fields.targetIsFolder ? 0 : st.size;
    fields.targetCreated = st.created;
    fields.targetAccessed = st.accessed;
    fields.targetModified = st.modified;
    const int driveType = GetDriveType(fields.targetPath);
    // A drive type of DRIVE_NO_ROOT_DIR or lower keeps the default in `fields`; the serial and
    // label change only when the volume information is found.
    if (driveType > DRIVE_NO_ROOT_DIR) fields.driveType = static_cast<std::uint32_t>(driveType);
    if (const auto facts = GetVolumeInformation(fields.targetPath)) {
        fields.driveSerial = facts->serial;
        fields.volumeLabel = facts->label;
    }
    return true;
}

} // namespace kes::platform
