#include "platform/WholeFileWriter.h"

#include "platform/TemporaryNames.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::platform {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The process's umask, read without changing it (umask(2) would race with
// other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// What open(O_TMPFILE) says on a file system (or kernel) without unnamed files.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file gets its name by linking its /proc/self/fd entry (linking
// the descriptor itself needs a privilege ordinary users lack).
std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Temporary names are short and independent of the target's name, which may
// already be as long as a name can be.
constexpr const char* kTemporaryPrefix = "/.kestrane-";
constexpr const char* kTemporarySuffix = ".tmp";


// Makes a new or changed name in `folder` durable.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WholeFileWriter::WholeFileWriter(std::string path, Temporary temporary)
    : given_(path), target_(std::move(path)), temporary_(temporary) {
    struct stat st;
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target_.c_str(), resolved)) target_ = resolved;
    }
}

WholeFileWriter::~WholeFileWriter() {
    discard();
}

bool WholeFileWriter::fail(int number) {
    failed_ = true;
    error_.number = number;
    error_.text = std::strerror(number);
    discard();
    return false;
}

void WholeFileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    signals_.release();
}

bool WholeFileWriter::Open() {
    if (failed_) return false;
    if (target_.empty()) return fail(ENOENT);
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return fail(errno);
        fd_ = fd;
        direct_ = true;
        return true;
    }

    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    return openTemporary(FolderOf(target_), mode);
}

bool WholeFileWriter::OpenNew() {
    if (failed_) return false;
    if (given_.empty()) return fail(ENOENT);
    // Never the file a link points at: the name itself must be free.
    target_ = given_;
    struct stat st;
    if (::lstat(given_.c_str(), &st) == 0) return fail(EEXIST);
    if (errno != ENOENT) return fail(errno);
    return openTemporary(FolderOf(given_), 0666 & ~CurrentUmask());
}

bool WholeFileWriter::openTemporary(const std::string& folder, mode_t mode) {
    if (temporary_ == Temporary::Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fd_ = fd;
            unnamed_ = true;
        } else if (!UnnamedFilesUnsupported(errno)) {
            return fail(errno);
        }
    }
    if (fd_ < 0 && !openNamed(folder)) return false;
    if (::fchmod(fd_, mode) != 0) return fail(errno);
    return true;
}

bool WholeFileWriter::openNamed(const std::string& folder) {
    // Held from before the name exists until it is gone again.
    signals_.hold();
    std::string temp = folder + kTemporaryPrefix + "XXXXXX" + kTemporarySuffix;
    const int fd = ::mkostemps(temp.data(), int(std::strlen(kTemporarySuffix)), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    fd_ = fd;
    temp_ = std::move(temp);
    return true;
}

bool WholeFileWriter::Write(std::string_view bytes) {
    if (failed_ || fd_ < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) return fail(EIO);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WholeFileWriter::Commit() {
    if (failed_ || fd_ < 0) return false;
    if (direct_) { // a device or pipe: nothing to put in place
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || fail(errno);
    }
    if (::fsync(fd_) != 0) return fail(errno);
    if (!(unnamed_ ? commitUnnamed() : commitNamed())) return false;
    SyncFolder(FolderOf(target_));
    return true;
}

bool WholeFileWriter::CommitNew() {
    if (failed_ || fd_ < 0) return false;
    // Open found a device, a pipe or a link in the target's place.
    if (direct_ || target_ != given_) return fail(EEXIST);
    if (::fsync(fd_) != 0) return fail(errno);
    if (!(unnamed_ ? commitNewUnnamed() : commitNewNamed())) return false;
    SyncFolder(FolderOf(given_));
    return true;
}

bool WholeFileWriter::commitNewUnnamed() {
    // linkat never replaces and never follows a link at the new name: a
    // taken name, whatever it holds, gives EEXIST.
    const std::string self = DescriptorPath(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, given_.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return fail(errno);
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool WholeFileWriter::commitNewNamed() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, given_.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without RENAME_NOREPLACE: a hard link also refuses a
        // taken name; the temporary name goes afterwards.
        if (errno != EINVAL && errno != ENOSYS) return fail(errno);
        if (::link(temp_.c_str(), given_.c_str()) != 0) return fail(errno);
        ::unlink(temp_.c_str());
    }
    temp_.clear();
    signals_.release();
    return true;
}

bool WholeFileWriter::commitNamed() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
    temp_.clear();
    signals_.release();
    return true;
}

bool WholeFileWriter::commitUnnamed() {
    const std::string self = DescriptorPath(fd_);
    // Where the target does not exist the file simply gets its name.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno != EEXIST) return fail(errno);
        // An existing target is replaced in one step: the file gets a short
        // name of its own, which is then renamed over the target.
        signals_.hold();
        const std::string folder = FolderOf(target_);
        for (int attempt = 0; temp_.empty(); ++attempt) {
            std::string name = folder + kTemporaryPrefix + RandomLetters(6) + kTemporarySuffix;
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temp_ = std::move(name);
            else if (errno != EEXIST || attempt == 100)
                return fail(errno);
        }
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
        temp_.clear();
        signals_.release();
    }
    // The data reached the disk with the fsync before: what close says now
    // no longer changes the file that is in place.
    ::close(fd_);
    fd_ = -1;
    return true;
}

} // namespace kes::platform
