#include "platform/FileTransfer.h"

#include "platform/TemporaryNames.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kes::platform {
namespace {

// One copy_file_range call (or read/write pass) moves at most this much, so
// that progress and the cancel flag are seen often enough.
constexpr std::uint64_t kChunk = 8ull << 20;
// The buffer of the read/write fallback.
constexpr std::size_t kBuffer = 1u << 20;

FileTime TimeOf(const timespec& t) {
    return AtSeconds(t.tv_sec, static_cast<std::int32_t>(t.tv_nsec));
}

timespec TimespecOf(FileTime t) {
    if (!IsSet(t)) return timespec{0, UTIME_OMIT};
    return timespec{static_cast<time_t>(t.seconds), static_cast<long>(t.nanoseconds)};
}

SourceFacts::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return SourceFacts::Kind::File;
    if (S_ISLNK(mode)) return SourceFacts::Kind::Link;
    if (S_ISDIR(mode)) return SourceFacts::Kind::Folder;
    return SourceFacts::Kind::Special;
}

SourceFacts FactsOf(const struct stat& st) {
    SourceFacts facts;
    facts.kind = KindOf(st.st_mode);
    facts.device = st.st_dev;
    facts.inode = st.st_ino;
    facts.mode = st.st_mode;
    facts.owner = st.st_uid;
    facts.group = st.st_gid;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.accessed = TimeOf(st.st_atim);
    facts.modified = TimeOf(st.st_mtim);
    facts.changed = TimeOf(st.st_ctim);
    return facts;
}

// The same file in the same state: what a finished copy (or its removal)
// relies on. The access time is left out: reading the file may move it.
bool SameState(const SourceFacts& a, const SourceFacts& b) {
    return a.kind == b.kind && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
}

TransferResult Outcome(TransferOutcome outcome, int error, const SourceFacts& facts) {
    TransferResult result;
    result.outcome = outcome;
    result.error = error;
    result.copied = facts;
    return result;
}

TransferResult Failure(int error, const SourceFacts& facts) {
    return Outcome(TransferOutcome::Failed, error, facts);
}

// The outcome for a source that lstat could not read.
TransferResult Unreadable(const SourceFacts& facts) {
    if (facts.error == ENOENT || facts.error == ENOTDIR)
        return Outcome(TransferOutcome::SourceMissing, facts.error, facts);
    return Failure(facts.error, facts);
}

// A name from the candidates must be one entry of the destination folder.
bool UsableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// What open(O_TMPFILE) says on a file system (or kernel) without unnamed files.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Errors of copy_file_range after which plain reading and writing works.
bool CopyRangeUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == ENOTSUP;
}

// The file a copy is written into before it has its name: an unnamed file,
// or a short name of our own. Whatever is left of it goes when it goes.
class TemporaryFile {
public:
    explicit TemporaryFile(int folder) : folder_(folder) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }

    int fd() const { return fd_.get(); }

    // 0 or the error number.
    // `unnamedMode`: the permission bits an unnamed file starts with (no
    // other process can open it, so it may have its final ones at once); a
    // named temporary starts private.
    int create(CopyTemporary temporary, mode_t unnamedMode) {
        // Whether /proc is there to name an unnamed file by does not change while we run.
        static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
        if (temporary == CopyTemporary::Unnamed && procFds) {
            const int fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, unnamedMode);
            if (fd >= 0) {
                fd_.reset(fd);
                return 0;
            }
            if (!UnnamedFilesUnsupported(errno)) return errno;
        }
        // Held from before the name exists until it is gone again.
        signals_.hold();
        for (int attempt = 0;; ++attempt) {
            std::string name = ".kes-" + RandomLetters(6) + ".part";
            const int fd = ::openat(folder_, name.c_str(),
                                    O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                fd_.reset(fd);
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST || attempt == 100) {
                const int error = errno;
                signals_.release();
                return error;
            }
        }
    }

    // Gives the file the name `name` unless something has it already. 0,
    // or the error number (EEXIST: the name is taken, nothing changed).
    int commit(const std::string& name) {
        if (name_.empty()) {
            // By its descriptor where the kernel lets us (no lookup in /proc);
            // kernels that refuse it without a capability say ENOENT, and
            // then the name in /proc does it.
            static std::atomic<bool> byDescriptor{true};
            if (byDescriptor.load(std::memory_order_relaxed)) {
                if (::linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) {
                    fd_.reset();
                    return 0;
                }
                if (errno != ENOENT) return errno;
                byDescriptor.store(false, std::memory_order_relaxed);
            }
            const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
            if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
                return errno;
            fd_.reset();
            return 0;
        }
        if (::renameat2(folder_, name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL) return errno;
            // A file system without RENAME_NOREPLACE: a second link never
            // replaces either, and the temporary name then goes.
            if (::linkat(folder_, name_.c_str(), folder_, name.c_str(), 0) != 0) return errno;
            ::unlinkat(folder_, name_.c_str(), 0);
        }
        name_.clear();
        fd_.reset();
        signals_.release();
        return 0;
    }

    void discard() {
        fd_.reset();
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
        name_.clear();
        signals_.release();
    }

private:
    int folder_;
    Descriptor fd_;
    std::string name_; // empty for an unnamed file
    SignalHold signals_;
};

// Opens the source for reading only, without following a link and without
// blocking on whatever may have taken its place since lstat.
int OpenSource(const std::string& path) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // Reading leaves the access time alone where we may ask for that (our
    // own files); elsewhere the file system's usual rule applies.
    int fd = ::open(path.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), flags);
    return fd;
}

// Writes all of `bytes` at `offset`. 0 or the error number.
int WriteAllAt(int fd, const char* bytes, std::size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, bytes, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes += n;
        count -= static_cast<std::size_t>(n);
        offset += n;
    }
    return 0;
}

enum class CopyStep { Ok, Failed, Changed, Cancelled };

struct CopyStatus {
    CopyStep step = CopyStep::Ok;
    int error = 0;
};

// Copies the source's data into the temporary file: a reflink where the file
// system makes one, else the data extents only, so that holes stay holes.
class DataCopier {
public:
    DataCopier(int source, int target, const struct stat& st, const std::string& targetFolder,
               const std::atomic<bool>& cancel, const CopyProgress& progress)
        : source_(source), target_(target), size_(std::uint64_t(st.st_size)),
          // A file with as many blocks as bytes has no holes to look for.
          sparse_(std::uint64_t(st.st_blocks) * 512 < std::uint64_t(st.st_size)),
          sourceDevice_(st.st_dev), targetFolder_(targetFolder), cancel_(cancel),
          progress_(progress) {}

    CopyStatus run() {
        if (cancel_.load()) return {CopyStep::Cancelled, ECANCELED};
        if (size_ == 0) return {};
        if (tryClone() && ::ioctl(target_, FICLONE, source_) == 0) return afterChunk(size_);
        rememberNoClone();
        if (!sparse_) {
            for (std::uint64_t at = 0; at < size_;) {
                const std::uint64_t count = std::min(kChunk, size_ - at);
                const CopyStatus copied = copyRange(at, count);
                if (copied.step != CopyStep::Ok) return copied;
                at += count;
                const CopyStatus next = afterChunk(at);
                if (next.step != CopyStep::Ok) return next;
            }
            return {};
        }
        std::uint64_t pos = 0;
        while (pos < size_) {
            off_t data = ::lseek(source_, off_t(pos), SEEK_DATA);
            off_t hole = off_t(size_);
            if (data < 0) {
                if (errno == ENXIO) break; // only a hole is left (or the file shrank)
                if (errno != EINVAL && errno != EOPNOTSUPP) return {CopyStep::Failed, errno};
                data = off_t(pos); // no extent map: everything counts as data
            } else {
                const off_t next = ::lseek(source_, data, SEEK_HOLE);
                if (next >= 0) hole = next;
            }
            const std::uint64_t begin = static_cast<std::uint64_t>(data);
            const std::uint64_t end = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), size_);
            if (begin >= size_) break;
            if (begin > pos) {
                const CopyStatus skipped = afterChunk(begin);
                if (skipped.step != CopyStep::Ok) return skipped;
            }
            for (std::uint64_t at = begin; at < end;) {
                const std::uint64_t count = std::min(kChunk, end - at);
                const CopyStatus copied = copyRange(at, count);
                if (copied.step != CopyStep::Ok) return copied;
                at += count;
                const CopyStatus next = afterChunk(at);
                if (next.step != CopyStep::Ok) return next;
            }
            pos = std::max(end, pos + 1);
        }
        // Trailing holes: the size alone makes them.
        if (::ftruncate(target_, off_t(size_)) != 0) return {CopyStep::Failed, errno};
        if (pos < size_) return afterChunk(size_);
        return {};
    }

private:
    // A reflink between two file systems that cannot make one fails the same
    // way for every file: after one failure, further files from that file
    // system into that folder do not ask again.
    struct ClonePair {
        dev_t from = 0;
        std::string to;
        bool failed = false;
    };
    static ClonePair& lastClone() {
        thread_local ClonePair pair;
        return pair;
    }
    bool tryClone() const {
        const ClonePair& p = lastClone();
        return !(p.failed && p.from == sourceDevice_ && p.to == targetFolder_);
    }
    void rememberNoClone() const {
        if (errno != EOPNOTSUPP && errno != ENOTTY && errno != EXDEV && errno != EINVAL) return;
        lastClone() = {sourceDevice_, targetFolder_, true};
    }

    CopyStatus afterChunk(std::uint64_t done) {
        if (progress_) progress_(done, size_);
        if (cancel_.load()) return {CopyStep::Cancelled, ECANCELED};
        return {};
    }

    // Copies exactly `count` bytes at `offset`; a source that ends before
    // that has changed.
    CopyStatus copyRange(std::uint64_t offset, std::uint64_t count) {
        loff_t in = loff_t(offset);
        loff_t out = loff_t(offset);
        std::uint64_t left = count;
        while (left > 0 && !plain_) {
            const ssize_t n = ::copy_file_range(source_, &in, target_, &out, left, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && CopyRangeUnsupported(errno) && left == count) {
                plain_ = true;
                break;
            }
            if (n < 0) return {CopyStep::Failed, errno};
            if (n == 0) return {CopyStep::Changed, 0};
            left -= static_cast<std::uint64_t>(n);
        }
        if (left == 0) return {};
        // One buffer per thread, never cleared: a job of many small files
        // must not pay for zeroing a megabyte each.
        thread_local std::unique_ptr<char[]> buffer(new char[kBuffer]);
        off_t at = off_t(offset + (count - left));
        while (left > 0) {
            const ssize_t n = ::pread(source_, buffer.get(), std::min<std::uint64_t>(left, kBuffer), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return {CopyStep::Failed, errno};
            if (n == 0) return {CopyStep::Changed, 0};
            if (const int error = WriteAllAt(target_, buffer.get(), std::size_t(n), at))
                return {CopyStep::Failed, error};
            at += n;
            left -= static_cast<std::uint64_t>(n);
        }
        return {};
    }

    int source_;
    int target_;
    std::uint64_t size_;
    bool sparse_;
    dev_t sourceDevice_;
    const std::string& targetFolder_;
    const std::atomic<bool>& cancel_;
    const CopyProgress& progress_;
    bool plain_ = false;
};

// Best effort: makes a new name in `folder` durable.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives the source's owner (where we may), mode and times to the copy.
// 0 or the error number.
int CopyAttributes(int fd, const struct stat& written, const SourceFacts& facts) {
    // The owner first: a chown clears the set-user-ID and set-group-ID bits.
    static const bool root = ::geteuid() == 0;
    const bool sameOwner = written.st_uid == facts.owner && written.st_gid == facts.group;
    if (root && !sameOwner && ::fchown(fd, facts.owner, facts.group) != 0 && errno != EPERM &&
        errno != EINVAL)
        return errno;
    // A file system that cannot hold the bits (FAT) refuses; the copy is
    // still worth keeping.
    if ((written.st_mode & 07777) != (facts.mode & 07777) && ::fchmod(fd, facts.mode & 07777) != 0 &&
        errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    const timespec times[2] = {TimespecOf(facts.accessed), TimespecOf(facts.modified)};
    if (::futimens(fd, times) != 0) return errno;
    return 0;
}

TransferResult CopyFile(const std::string& source, int folder, const std::string& destFolder,
                        const NameCandidates& names, const std::atomic<bool>& cancel,
                        const CopyProgress& progress, bool durable, CopyTemporary temporary,
                        const SourceFacts& listed) {
    Descriptor in(OpenSource(source));
    if (!in.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return Outcome(TransferOutcome::SourceMissing, errno, listed);
        if (errno == ELOOP) return Outcome(TransferOutcome::SourceChanged, errno, listed);
        return Failure(errno, listed);
    }
    struct stat st;
    if (::fstat(in.get(), &st) != 0) return Failure(errno, listed);
    // What is copied is the file as it is now, and it must be the file that
    // was listed.
    const SourceFacts facts = FactsOf(st);
    if (facts.kind != SourceFacts::Kind::File || facts.device != listed.device ||
        facts.inode != listed.inode)
        return Outcome(TransferOutcome::SourceChanged, 0, facts);
    // O_NONBLOCK stays: it changes nothing for a regular file.

    TemporaryFile temp(folder);
    if (const int error = temp.create(temporary, facts.mode & 0777)) return Failure(error, facts);

    DataCopier copier(in.get(), temp.fd(), st, destFolder, cancel, progress);
    const CopyStatus status = copier.run();
    switch (status.step) {
    case CopyStep::Ok:
        break;
    case CopyStep::Failed:
        return Failure(status.error, facts);
    case CopyStep::Changed:
        return Outcome(TransferOutcome::SourceChanged, 0, facts);
    case CopyStep::Cancelled:
        return Outcome(TransferOutcome::Cancelled, 0, facts);
    }

    // The copy holds exactly the source's size, and the source has not
    // changed while it was read.
    struct stat after;
    if (::fstat(in.get(), &after) != 0) return Failure(errno, facts);
    if (!SameState(FactsOf(after), facts)) return Outcome(TransferOutcome::SourceChanged, 0, facts);
    struct stat written;
    if (::fstat(temp.fd(), &written) != 0) return Failure(errno, facts);
    if (static_cast<std::uint64_t>(written.st_size) != facts.size) return Failure(EIO, facts);

    if (const int error = CopyAttributes(temp.fd(), written, facts)) return Failure(error, facts);
    if (durable && ::fsync(temp.fd()) != 0) return Failure(errno, facts);
    // The copy as it will stand under its name (the times as the file system
    // keeps them), for callers that record what they made.
    struct stat made;
    if (::fstat(temp.fd(), &made) != 0) return Failure(errno, facts);

    for (std::uint64_t attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string name = names(attempt);
        if (!UsableName(name)) return Failure(EINVAL, facts);
        const int error = temp.commit(name);
        if (error == EEXIST) continue;
        if (error != 0) return Failure(error, facts);
        if (durable) SyncFolder(destFolder);
        TransferResult result = Outcome(TransferOutcome::Done, 0, facts);
        result.newName = std::move(name);
        result.made = FactsOf(made);
        return result;
    }
    return Failure(EEXIST, facts);
}

TransferResult CopyLink(const std::string& source, int folder, const std::string& destFolder,
                        const NameCandidates& names, const std::atomic<bool>& cancel,
                        const CopyProgress& progress, bool durable, const SourceFacts& facts) {
    if (cancel.load()) return Outcome(TransferOutcome::Cancelled, 0, facts);
    // The target text, read whole: lstat's size may be short of it (links on
    // some file systems report 0).
    std::string target(std::max<std::uint64_t>(facts.size, 255) + 1, '\0');
    for (;;) {
        const ssize_t n = ::readlink(source.c_str(), target.data(), target.size());
        if (n < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return Outcome(TransferOutcome::SourceMissing, errno, facts);
            if (errno == EINVAL) return Outcome(TransferOutcome::SourceChanged, 0, facts);
            return Failure(errno, facts);
        }
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            break;
        }
        if (target.size() > (1u << 20)) return Failure(ENAMETOOLONG, facts);
        target.resize(target.size() * 2);
    }
    const SourceFacts now = ReadSourceFacts(source);
    if (!SameState(now, facts)) return Outcome(TransferOutcome::SourceChanged, 0, facts);

    for (std::uint64_t attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string name = names(attempt);
        if (!UsableName(name)) return Failure(EINVAL, facts);
        if (::symlinkat(target.c_str(), folder, name.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return Failure(errno, facts);
        }
        // The link's own owner and times; a file system that keeps none for
        // links still has the link.
        if (::geteuid() == 0)
            ::fchownat(folder, name.c_str(), facts.owner, facts.group, AT_SYMLINK_NOFOLLOW);
        const timespec times[2] = {TimespecOf(facts.accessed), TimespecOf(facts.modified)};
        ::utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
        if (durable) SyncFolder(destFolder);
        if (progress) progress(facts.size, facts.size);
        TransferResult result = Outcome(TransferOutcome::Done, 0, facts);
        result.newName = std::move(name);
        return result;
    }
    return Failure(EEXIST, facts);
}

// The destination folder, for the *at calls (search permission is enough).
int OpenFolder(const std::string& path) {
    return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

SourceFacts ReadSourceFacts(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        SourceFacts facts;
        facts.error = errno;
        return facts;
    }
    return FactsOf(st);
}

TransferResult CopyToFreeName(const std::string& source, const std::string& destFolder,
                              const NameCandidates& names, const std::atomic<bool>& cancel,
                              const CopyProgress& progress, bool durable,
                              CopyTemporary temporary, const SourceFacts* known) {
    const SourceFacts facts = known ? *known : ReadSourceFacts(source);
    switch (facts.kind) {
    case SourceFacts::Kind::Missing:
        return Unreadable(facts);
    case SourceFacts::Kind::Folder:
        return Outcome(TransferOutcome::SourceIsFolder, 0, facts);
    case SourceFacts::Kind::Special:
        return Outcome(TransferOutcome::SourceNotRegular, 0, facts);
    case SourceFacts::Kind::File:
    case SourceFacts::Kind::Link:
        break;
    }
    Descriptor folder(OpenFolder(destFolder));
    if (!folder.valid()) return Failure(errno, facts);
    if (facts.kind == SourceFacts::Kind::Link)
        return CopyLink(source, folder.get(), destFolder, names, cancel, progress, durable, facts);
    return CopyFile(source, folder.get(), destFolder, names, cancel, progress, durable, temporary,
                    facts);
}

TransferResult RenameToFreeName(const std::string& source, const std::string& destFolder,
                                const NameCandidates& names, const SourceFacts* known) {
    const SourceFacts facts = known ? *known : ReadSourceFacts(source);
    if (facts.kind == SourceFacts::Kind::Missing) return Unreadable(facts);
    if (facts.kind == SourceFacts::Kind::Folder)
        return Outcome(TransferOutcome::SourceIsFolder, 0, facts);
    // Paths rather than an open folder: one rename per file and nothing more.
    std::string target = destFolder;
    if (target.empty() || target.back() != '/') target += '/';
    const std::size_t folderLength = target.size();
    for (std::uint64_t attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string name = names(attempt);
        if (!UsableName(name)) return Failure(EINVAL, facts);
        target.resize(folderLength);
        target += name;
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            if (error == EEXIST) continue;
            if (error == EXDEV) return Outcome(TransferOutcome::CrossDevice, error, facts);
            if (error == ENOENT && ReadSourceFacts(source).kind == SourceFacts::Kind::Missing)
                return Outcome(TransferOutcome::SourceMissing, error, facts);
            return Failure(error, facts);
        }
        TransferResult result = Outcome(TransferOutcome::Done, 0, facts);
        result.newName = std::move(name);
        return result;
    }
    return Failure(EEXIST, facts);
}

int RemoveCopiedSource(const std::string& source, const SourceFacts& copied) {
    const SourceFacts now = ReadSourceFacts(source);
    if (now.kind == SourceFacts::Kind::Missing) return now.error;
    if (!SameState(now, copied)) return ESTALE;
    return ::unlink(source.c_str()) == 0 ? 0 : errno;
}

bool SameBytes(const std::string& a, const std::string& b) {
    Descriptor one(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    Descriptor two(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    if (!one.valid() || !two.valid()) return false;
    struct stat s1, s2;
    if (::fstat(one.get(), &s1) != 0 || ::fstat(two.get(), &s2) != 0) return false;
    if (!S_ISREG(s1.st_mode) || !S_ISREG(s2.st_mode) || s1.st_size != s2.st_size) return false;
    std::vector<char> x(1 << 16), y(1 << 16);
    for (;;) {
        const ssize_t n = ::read(one.get(), x.data(), x.size());
        if (n < 0) return false;
        if (n == 0) return ::read(two.get(), y.data(), 1) == 0;
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m = ::read(two.get(), y.data() + got, std::size_t(n - got));
            if (m <= 0) return false;
            got += m;
        }
        if (std::memcmp(x.data(), y.data(), std::size_t(n)) != 0) return false;
    }
}

int SyncFileSystemOf(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    const int result = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int DeleteResettingMode(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    const mode_t old = st.st_mode & 07777;
    bool reset = false;
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        reset = ::fchmodat(AT_FDCWD, path.c_str(), old | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
    if (::unlink(path.c_str()) == 0) return 0;
    const int error = errno;
    if (reset) (void)::fchmodat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW);
    return error;
}

int MakeOneFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
    const int error = errno;
    if (error != EEXIST) return error;
    // Followed on purpose: a link to a folder is where the user keeps it.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    return EEXIST;
}

int RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

} // namespace kes::platform
