#pragma once
// The bytes of a shell link (.lnk) file in the documented Shell Link binary
// format: the header, a LinkInfo that names the target by its local path and
// the volume it lies on, and the string data (description, working folder,
// relative path). Written by the program itself; a .lnk parser such as
// lnkinfo reads it. No Qt here.
#include "platform/FileTime.h"

#include <cstdint>
#include <string>

namespace kes::platform {

struct ShellLinkFields {
    std::string targetPath;    // absolute, raw bytes
    std::string workingFolder; // may be empty
    std::string description;   // may be empty
    std::uint32_t showCommand = 5;
    // What the header and LinkInfo record of the target.
    bool targetIsFolder = false;
    std::uint64_t targetSize = 0;
    FileTime targetCreated = kNoTime;
    FileTime targetAccessed = kNoTime;
    FileTime targetModified = kNoTime;
    // The volume that holds the target (see Volumes.h for the numbers).
    std::uint32_t driveType = 3;
    std::uint32_t driveSerial = 0;
    std::string volumeLabel;
};

// The whole file. Strings are stored as Unicode (UTF-16); bytes that are not
// valid UTF-8 are kept as U+FFFD in the strings and as they are in the
// LinkInfo's local base path.
[[nodiscard]] std::string ShellLinkBytes(const ShellLinkFields& fields);

// Fills the target and volume fields of `fields` from the file at
// fields.targetPath (lstat, the volume of its mount). False when the target
// cannot be read; the fields keep their defaults then.
bool DescribeLinkTarget(ShellLinkFields& fields);

} // namespace kes::platform
