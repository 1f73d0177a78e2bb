#pragma once
// The mounted file systems as the kernel lists them in /proc/self/mountinfo,
// and which of them a user thinks of as drives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::platform {

struct MountEntry {
    std::string mountPoint;   // absolute, escapes decoded
    std::string root;         // the part of the file system mounted there ("/" unless a bind mount)
    std::string fsType;       // "ext4", "fuse.sshfs", ...
    std::string source;       // "/dev/sda1", "server:/export", "tmpfs"
    std::string mountOptions; // options of this mount ("rw,relatime")
    std::string superOptions; // options of the file system ("rw,compress=zstd:3")
    unsigned devMajor = 0;
    unsigned devMinor = 0;
};

// Undoes the octal escapes (\040 space, \011 tab, \012 newline, \134
// backslash) the kernel writes into mountinfo fields.
std::string DecodeMountField(std::string_view field);

// Every mount of a mountinfo text, one entry per mount point: when several
// file systems are stacked on one point, the last mounted (the visible one)
// takes the place of the first. Malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// False for what is not a drive: kernel and virtual file systems, tmpfs on
// /run or /dev/shm, squashfs images, anything mounted below /proc, /sys or /dev.
bool IsDriveMount(const MountEntry& entry);

// The drive mounts of this process's mount table, without mounts of single
// files, in the kernel's order; nothing when the table cannot be read.
std::optional<std::vector<MountEntry>> ReadDriveMounts();

// "/a/b/" and "/a/b" both give "/a/b"; "/" and "//" give "/".
std::string StripTrailingSlashes(std::string path);

// The entry whose mount point is `path` or, failing that, holds it (longest
// mount point that is a path prefix); null when none does. `path` is
// absolute, with or without a trailing "/".
const MountEntry* FindMountFor(const std::vector<MountEntry>& mounts, const std::string& path);

} // namespace kes::platform
