#include "platform/RegistryStore.h"

#include "platform/RegText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kes::platform::RegistryStore {

namespace {

constexpr const char* kFolderName = "kestrane-explorer";
constexpr const char* kDefaultLocalMachineFile = "/etc/kestrane-explorer/HKEY_LOCAL_MACHINE.reg";

std::mutex gLocalMachineMutex;
std::string gLocalMachineFile; // "" = the standard place

std::atomic<unsigned long> gParseCount{0};

const char* RootName(Hive hive) {
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string ConfigFolder() {
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Which file a path names, and which version of it: any write to it or any
// replacement changes at least one of these.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    static FileId Of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileId& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

// What stands at the settings file's place.
enum class FileKind {
    Missing,    // nothing
    Regular,    // a regular file within the size bound, read
    NotAFile,   // a folder, FIFO, device, socket or a link to one: never opened
    TooLarge,   // a regular file over the bound: never read
    Unreadable, // something that could not be looked at or read
};

struct FileRead {
    FileKind kind = FileKind::Missing;
    std::string text; // Regular: the whole file
    FileId id;        // Regular: the version that was read
};

FileRead Only(FileKind kind) {
    FileRead read;
    read.kind = kind;
    return read;
}

// Looks at what is at `path` and reads it only when it is a regular file of
// at most kMaxFileSize bytes. A FIFO or a device is never opened, so it can
// neither block nor feed endless bytes.
FileRead ReadSettingsFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Only(FileKind::Missing);
        return Only(errno == ELOOP ? FileKind::NotAFile : FileKind::Unreadable);
    }
    if (!S_ISREG(st.st_mode)) return Only(FileKind::NotAFile);
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) return Only(FileKind::TooLarge);
    // O_NONBLOCK: should a FIFO have taken the file's place since the look
    // above, opening it must not wait for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) return Only(errno == ENOENT ? FileKind::Missing : FileKind::Unreadable);
    if (::fstat(fd.get(), &st) != 0) return Only(FileKind::Unreadable);
    if (!S_ISREG(st.st_mode)) return Only(FileKind::NotAFile);
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) return Only(FileKind::TooLarge);

    // The identity is taken before reading: a change while reading makes the
    // next look read the file again.
    FileRead result{FileKind::Regular, {}, FileId::Of(st)};
    std::string& text = result.text;
    text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    while (true) {
        if (done == text.size()) {
            // The file grew while being read.
            if (text.size() > kMaxFileSize) return Only(FileKind::TooLarge);
            text.resize(std::min<size_t>(text.size() * 2 + 4096, kMaxFileSize + 1));
        }
        ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Only(FileKind::Unreadable);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > kMaxFileSize) return Only(FileKind::TooLarge);
    text.resize(done);
    return result;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Creates the folder and the missing levels above it (owner only, as for
// any per-user configuration).
bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string level = folder.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file a write replaces: the settings file itself, or the regular file it
// links to (so that a settings file kept elsewhere and linked in stays
// linked).
std::string WriteTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return path;
    return resolved;
}

// Replaces the file by a new one holding `text`: a reader sees either the
// old file or the complete new one, also after a crash. `id` receives the
// new file's identity.
bool ReplaceFile(const std::string& path, const std::string& text, FileId& id) {
    std::string temp = path + ".tmp-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.ok()) return false;
    bool ok = WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    // Taken after the rename, which changes the file's change time.
    struct stat st {};
    if (ok && ::fstat(fd.get(), &st) == 0) id = FileId::Of(st);
    ok = fd.close() && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    Fd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.ok()) ::fsync(folder.get());
    return true;
}

// Holds an exclusive flock on "<file>.lock" for its lifetime. Waits at most
// `wait` for another program to let go; busy() tells when that was in vain.
class HiveLock {
public:
    HiveLock(const std::string& path, std::chrono::milliseconds wait)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600)) {
        if (!fd_.ok()) return;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + wait;
        std::chrono::milliseconds pause{1};
        while (true) {
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return;
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                busy_ = true;
                return;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds{10});
        }
    }
    bool locked() const { return locked_; }
    bool busy() const { return busy_; }

private:
    Fd fd_;
    bool locked_ = false;
    bool busy_ = false;
};

std::string CorruptSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, ".corrupt-%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves a damaged file (or whatever stands in its place: the link, FIFO or
// folder itself, never what a link points to) out of the way under a name no
// other file has.
void SetAside(const std::string& path) {
    std::string base = path + CorruptSuffix();
    std::string target = base;
    struct stat st;
    for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n)
        target = base + "-" + std::to_string(n);
    ::rename(path.c_str(), target.c_str());
}

// The last tree parsed from a hive's file, with the file's identity and the
// hash of the bytes it came from.
struct HiveCache {
    std::string path;
    bool known = false; // id, size and hash describe the file on disk
    FileId id;
    size_t size = 0;
    size_t hash = 0;
    RegTree tree;

    void forget() {
        known = false;
        tree = RegTree{};
    }
};

// Guards both caches. Taken before a hive's lock, never after.
std::mutex gCacheMutex;
HiveCache gCaches[2];

HiveCache& CacheOf(Hive hive) {
    return gCaches[hive == Hive::CurrentUser ? 0 : 1];
}

size_t HashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

bool Refresh(Hive hive, const std::string& path, bool locked, bool trustIdentity);

// A damaged current-user file is set aside. Without the lock, the file is
// looked at again under it first: another program may have replaced it. A
// reader does not wait for a lock another program holds: that program's
// next write sets the file aside itself, and the reader goes on with the
// defaults.
void SetAsideDamaged(Hive hive, const std::string& path, bool locked) {
    if (hive != Hive::CurrentUser) return;
    if (locked) {
        SetAside(path);
        return;
    }
    HiveLock lock(path, std::chrono::milliseconds{0});
    if (lock.locked()) Refresh(hive, path, true, false);
}

// Brings the hive's cache up to date with its file; call with gCacheMutex
// held. When `trustIdentity`, a file whose identity did not change is not read
// again. False when the file exists but cannot be read: the cache then holds
// nothing, and a write must not replace the file.
bool Refresh(Hive hive, const std::string& path, bool locked, bool trustIdentity) {
    HiveCache& cache = CacheOf(hive);
    if (cache.path != path) {
        cache.forget();
        cache.path = path;
    }
    if (trustIdentity && cache.known) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && FileId::Of(st) == cache.id)
            return true;
    }
    FileRead file = ReadSettingsFile(path);
    switch (file.kind) {
    case FileKind::Missing:
        cache.forget();
        return true;
    case FileKind::Unreadable:
        cache.forget();
        return false;
    case FileKind::NotAFile:
    case FileKind::TooLarge:
        cache.forget();
        SetAsideDamaged(hive, path, locked);
        return true;
    case FileKind::Regular:
        break;
    }
    const size_t hash = HashOf(file.text);
    if (cache.known && cache.size == file.text.size() && cache.hash == hash) {
        cache.id = file.id; // the same bytes (touched, or copied back)
        return true;
    }
    ++gParseCount;
    std::optional<RegTree> tree = ParseRegText(file.text, RootName(hive));
    if (!tree) {
        cache.forget();
        SetAsideDamaged(hive, path, locked);
        return true;
    }
    cache.tree = std::move(*tree);
    cache.known = true;
    cache.id = file.id;
    cache.size = file.text.size();
    cache.hash = hash;
    return true;
}

// Runs `use` on the hive's tree as the file holds it now.
template <typename Use> auto WithTree(Hive hive, Use use) {
    std::lock_guard guard(gCacheMutex);
    const std::string path = FilePath(hive);
    if (path.empty()) return use(RegTree{});
    Refresh(hive, path, false, true);
    return use(static_cast<const RegTree&>(CacheOf(hive).tree));
}

bool IsDone(WriteResult r) {
    return r == WriteResult::Done;
}

} // namespace

std::string FilePath(Hive hive) {
    if (hive == Hive::LocalMachine) {
        std::lock_guard guard(gLocalMachineMutex);
        return gLocalMachineFile.empty() ? kDefaultLocalMachineFile : gLocalMachineFile;
    }
    std::string config = ConfigFolder();
    if (config.empty()) return {};
    return config + "/" + kFolderName + "/" + RootName(hive) + ".reg";
}

void SetLocalMachineFile(const std::string& path) {
    std::lock_guard guard(gLocalMachineMutex);
    gLocalMachineFile = path;
}

unsigned long ParseCount() {
    return gParseCount;
}

RegTree Load(Hive hive) {
    return WithTree(hive, [](const RegTree& tree) { return tree; });
}

bool KeyExists(Hive hive, const std::string& key) {
    return WithTree(hive, [&](const RegTree& tree) { return tree.hasKey(key); });
}

std::optional<RegValue> ReadValue(Hive hive, const std::string& key, const std::string& name) {
    return WithTree(hive, [&](const RegTree& tree) -> std::optional<RegValue> {
        if (const RegValue* v = tree.findValue(key, name)) return *v;
        return std::nullopt;
    });
}

std::optional<std::vector<RegValue>> ReadValues(Hive hive, const std::string& key) {
    return WithTree(hive, [&](const RegTree& tree) -> std::optional<std::vector<RegValue>> {
        if (!tree.hasKey(key)) return std::nullopt;
        if (const RegKey* k = tree.findKey(key)) return k->values;
        return std::vector<RegValue>{}; // a level above a key: it exists but holds no values
    });
}

WriteResult Update(const std::function<RegEdit(RegTree&)>& edit) {
    std::lock_guard guard(gCacheMutex);
    const std::string path = FilePath(Hive::CurrentUser);
    if (path.empty() || !MakeFolders(FolderOf(path))) return WriteResult::Failed;
    HiveLock lock(path, kLockWait);
    if (!lock.locked()) return lock.busy() ? WriteResult::Busy : WriteResult::Failed;
    // Inside the lock the bytes are always read again: the identity alone
    // could match a file another program wrote in the same clock tick.
    if (!Refresh(Hive::CurrentUser, path, true, false)) return WriteResult::Failed;
    HiveCache& cache = CacheOf(Hive::CurrentUser);
    switch (edit(cache.tree)) {
    case RegEdit::Refused:
        return WriteResult::Refused;
    case RegEdit::Unchanged:
        return WriteResult::Done;
    case RegEdit::Changed:
        break;
    }
    const std::string text = FormatRegText(cache.tree, RootName(Hive::CurrentUser));
    FileId id;
    if (!ReplaceFile(WriteTarget(path), text, id)) {
        cache.forget(); // the tree holds a change the file does not
        return WriteResult::Failed;
    }
    cache.known = true;
    cache.id = id;
    cache.size = text.size();
    cache.hash = HashOf(text);
    return WriteResult::Done;
}

bool CreateKey(const std::string& key) {
    return IsDone(Update([&](RegTree& tree) { return tree.createKey(key); }));
}

bool WriteValue(const std::string& key, const RegValue& value) {
    return IsDone(Update([&](RegTree& tree) { return tree.setValue(key, value); }));
}

bool DeleteValue(const std::string& key, const std::string& name) {
    return IsDone(Update([&](RegTree& tree) { return tree.deleteValue(key, name); }));
}

} // namespace kes::platform::RegistryStore
