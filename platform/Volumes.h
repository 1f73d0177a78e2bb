#pragma once
// Drives and their figures: each mounted file system that a user thinks of
// as a drive, keyed by its mount point. Queries that touch the file system
// run with a time bound, so a volume that does not answer (a network mount
// whose server is gone) reads as not present instead of freezing the caller.
#include "platform/MountTable.h"
#include "platform/PathSeparator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kes::platform {

// Drive type numbers.
inline constexpr int DRIVE_UNKNOWN = 0;
inline constexpr int DRIVE_NO_ROOT_DIR = 1;
inline constexpr int DRIVE_REMOVABLE = 2;
inline constexpr int DRIVE_FIXED = 3;
inline constexpr int DRIVE_REMOTE = 4;
inline constexpr int DRIVE_CDROM = 5;
inline constexpr int DRIVE_RAMDISK = 6;

// File-system feature flags.
inline constexpr std::uint32_t FILE_CASE_SENSITIVE_SEARCH = 0x1;
inline constexpr std::uint32_t FILE_CASE_PRESERVED_NAMES = 0x2;
inline constexpr std::uint32_t FILE_FILE_COMPRESSION = 0x10;
inline constexpr std::uint32_t FS_VOL_IS_COMPRESSED = 0x8000;

struct SpaceFigures {
    std::uint64_t available = 0; // free bytes the calling user may use
    std::uint64_t free = 0;      // free bytes on the volume
    std::uint64_t total = 0;     // capacity in bytes
    std::uint64_t fsid = 0;      // file-system id (tells two mounts of one file system apart)
};

struct VolumeFacts {
    std::string label; // empty when the volume has none
    std::uint32_t serial = 0;
    std::uint32_t maxComponentLength = 0;
    std::uint32_t flags = 0;
    std::string fileSystem;
};

struct DriveEntry {
    std::string mountPoint; // without trailing "/" except the root "/"
    int driveType = DRIVE_UNKNOWN;
    std::string label;        // empty when none
    std::uint64_t device = 0; // major and minor of the mount, as one number
};

// Pure rules, apart so that they can be checked on given entries.
// `blockBacked`: the mount's source is a block device; `removable`: that
// device reports removable media.
int ClassifyDriveType(const MountEntry& entry, bool blockBacked, bool removable);
std::uint32_t FileSystemFlagsFor(const MountEntry& entry);
// The first eight hex digits of a file-system UUID ("1234-ABCD",
// "a1b2c3d4-...") as a number; nothing when it has fewer.
std::optional<std::uint32_t> SerialFromUuid(const std::string& uuid);
// Undoes the \xHH escapes of /dev/disk/by-label names.
std::string DecodeDiskLinkName(const std::string& name);
// The decoded name of the link in `linkDir` (/dev/disk/by-label,
// /dev/disk/by-uuid) that points at the mount's device; empty when none does.
std::string FindDiskLinkName(const std::string& linkDir, const MountEntry& entry);

// Every drive, one per mount point, in the system's order; nothing when the
// mount table cannot be read.
std::optional<std::vector<DriveEntry>> LogicalDrives();

// The drive type of a drive root (a mount point, with or without trailing
// "/"). A path that does not exist gives DRIVE_NO_ROOT_DIR; a path inside a
// mount gives that mount's type.
int GetDriveType(const std::string& root);

// statvfs figures of the file system holding `root`; nothing on failure or
// when the volume does not answer in time.
std::optional<SpaceFigures> GetDiskFreeSpace(const std::string& root);

// Label, serial, name length, flags and file-system name of the file system
// holding `root`; nothing on failure or when it does not answer in time.
std::optional<VolumeFacts> GetVolumeInformation(const std::string& root);

// Labels cannot be set from here; always false (nothing changes).
bool SetVolumeLabel(const std::string& root, const std::string* label);

// The mount point holding the current directory, ending in "/".
std::string CurrentDriveRoot();

} // namespace kes::platform
