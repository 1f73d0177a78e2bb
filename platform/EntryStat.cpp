/*
 * Fills an EntryStat from one statx call and maps a mode to an EntryKind; StatAt names an entry
 * relative to an open directory, StatFd stats the descriptor itself.
 */
#include "platform/EntryStat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kes::platform {
namespace {

// statx may still omit some of these, so each time is checked against stx_mask.
constexpr unsigned kWantedFields = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE |
                                   STATX_ATIME | STATX_MTIME | STATX_BTIME;

FileTime ToFileTime(const struct statx_timestamp& t) {
    return AtSeconds(t.tv_sec, static_cast<std::int32_t>(t.tv_nsec));
}

// A failed call returns false and leaves out untouched; dev is rebuilt from the split major and
// minor numbers.
bool StatxInto(int dirFd, const char* name, int flags, EntryStat& out) {
    struct statx sx;
    if (statx(dirFd, name, flags, kWantedFields, &sx) != 0) return false;
    out.size = sx.stx_size;
    out.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out.ino = sx.stx_ino;
    out.nlink = sx.stx_nlink;
    out.mode = sx.stx_mode;
    // A time the file system did not fill in becomes kNoTime, not a zero stamp.
    out.modified = (sx.stx_mask & STATX_MTIME) ? ToFileTime(sx.stx_mtime) : kNoTime;
    out.accessed = (sx.stx_mask & STATX_ATIME) ? ToFileTime(sx.stx_atime) : kNoTime;
    // Some file systems (overlay mounts among them) claim a birth time and
    // report the epoch itself: that is no time at all.
    const bool birthKnown = (sx.stx_mask & STATX_BTIME) &&
                            (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0);
    out.created = birthKnown ? ToFileTime(sx.stx_btime) : kNoTime;
    return true;
}

} // namespace

// Devices, pipes and sockets all become Other.
EntryKind KindFromMode(std::uint32_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return EntryKind::File;
    case S_IFDIR:
        return EntryKind::Directory;
    case S_IFLNK:
        return EntryKind::Symlink;
    default:
        return EntryKind::Other;
    }
}

bool StatAt(int dirFd, const char* name, EntryStat& out) {
    return StatxInto(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, out);
}

bool StatFd(int fd, EntryStat& out) {
    // With an empty name, AT_EMPTY_PATH makes statx describe fd itself.
    return StatxInto(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, out);
}

} // namespace kes::platform
