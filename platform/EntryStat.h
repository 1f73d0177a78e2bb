#pragma once
// What the walks need to know about one directory entry, fetched with one
// statx call that never follows a symbolic link and never triggers an
// automount.
#include "platform/FileTime.h"

#include <cstdint>

namespace kes::platform {

enum class EntryKind : unsigned char { File, Directory, Symlink, Other };

struct EntryStat {
    std::uint64_t size = 0; // apparent size (st_size), full 64 bits
    std::uint64_t dev = 0;  // device of the file system holding the entry
    std::uint64_t ino = 0;
    std::uint32_t nlink = 0;
    std::uint32_t mode = 0; // st_mode: type and permission bits
    FileTime modified = kNoTime;
    FileTime accessed = kNoTime;
    FileTime created = kNoTime; // birth time where the file system reports it
};

EntryKind KindFromMode(std::uint32_t mode);

// The entry `name` of the open directory `dirFd` (or a path relative to it),
// without following a link. False when the entry cannot be stat'ed (it
// vanished, or permission).
[[nodiscard]] bool StatAt(int dirFd, const char* name, EntryStat& out);

// The file or directory an open descriptor refers to.
[[nodiscard]] bool StatFd(int fd, EntryStat& out);

} // namespace kes::platform
