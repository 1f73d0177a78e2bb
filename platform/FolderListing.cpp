/*
 * Fills a reusable listing from an open directory descriptor with getdents64. Names are packed
 * back to back in one buffer, and each entry has a slot holding its offset, length, d_type and
 * stat state. Stats are fetched only when asked for, relative to the same descriptor, and cached
 * per slot. An entry's kind comes from d_type unless that is unknown. Read must run first, because
 * it sizes the stats beside the slots.
 */
#include "platform/FolderListing.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kes::platform {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

bool FolderListing::Read(int dirFd) {
    fd_ = dirFd;
    names_.clear();
    slots_.clear();
    if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
    for (;;) {
        const ssize_t got = getdents64(dirFd, buffer_.data(), buffer_.size());
        // A return of 0 is the end of the folder and a negative one is an error; either way the
        // entries read so far stay, and stats_ is sized only here, once the slot count is final.
        if (got <= 0) {
            stats_.resize(slots_.size());
            return got == 0;
        }
        for (ssize_t pos = 0; pos < got;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.data() + pos);
            pos += d->d_reclen;
            if (IsDotOrDotDot(d->d_name)) continue;
            const std::size_t length = std::strlen(d->d_name);
            const auto offset = static_cast<std::uint32_t>(names_.size());
            // The terminating NUL is copied with the name, so that CName can hand it straight to a
            // C call.
            names_.insert(names_.end(), d->d_name, d->d_name + length + 1);
            slots_.push_back(Slot{offset, static_cast<std::uint32_t>(length), d->d_type,
                                  StatState::NotFetched});
        }
    }
}

void FolderListing::ReleaseLargeRoom() {
    // Room for this many entries is kept from folder to folder: enough for
    // most folders, and little beside each of a cold walk's many threads.
    constexpr std::size_t kKeptSlots = 512;
    if (slots_.capacity() <= kKeptSlots) return;
    slots_ = {};
    names_ = {};
    stats_ = {};
}

const EntryStat* FolderListing::Stat(std::size_t i) {
    Slot& s = slots_[i];
    if (s.state == StatState::NotFetched) {
        if (StatAt(fd_, CName(i), stats_[i]))
            s.state = StatState::Fetched;
        else
            s.state = (errno == EACCES || errno == EPERM) ? StatState::Denied : StatState::Failed;
    }
    return s.state == StatState::Fetched ? &stats_[i] : nullptr;
}

void FolderListing::FetchStats(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && i < slots_.size(); ++i)
        (void)Stat(i);
}

EntryKind FolderListing::Kind(std::size_t i) {
    switch (slots_[i].dtype) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Directory;
    case DT_LNK:
        return EntryKind::Symlink;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    const EntryStat* st = Stat(i);
    return st ? KindFromMode(st->mode) : EntryKind::Other;
}

} // namespace kes::platform
