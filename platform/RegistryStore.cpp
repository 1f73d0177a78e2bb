#include "platform/RegistryStore.h"

#include "platform/RegText.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::platform::RegistryStore {

namespace {

constexpr const char* kFolderName = "kestrane-explorer";
constexpr const char* kDefaultLocalMachineFile = "/etc/kestrane-explorer/HKEY_LOCAL_MACHINE.reg";

std::mutex gLocalMachineMutex;
std::string gLocalMachineFile; // "" = the standard place

const char* RootName(Hive hive) {
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::atomic<unsigned long> gParseCount{0};

std::optional<RegTree> Parse(Hive hive, const std::string& text) {
    ++gParseCount;
    return ParseRegText(text, RootName(hive));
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

// The file's bytes; nullopt when it does not exist (`missing` set) or cannot
// be read.
std::optional<std::string> ReadFile(const std::string& path, bool* missing = nullptr) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (missing) *missing = !fd.ok() && errno == ENOENT;
    if (!fd.ok()) return std::nullopt;
    std::string text;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buf, static_cast<size_t>(n));
    }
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

// Replaces the file by a new one holding `text`: a reader sees either the
// old file or the complete new one, also after a crash.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.ok()) return false;
    bool ok = WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    Fd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.ok()) ::fsync(folder.get());
    return true;
}

// Holds an exclusive flock on "<file>.lock" for its lifetime.
class HiveLock {
public:
    explicit HiveLock(const std::string& path)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (!fd_.ok()) return;
        int rc;
        do {
            rc = ::flock(fd_.get(), LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        locked_ = rc == 0;
    }
    bool locked() const { return locked_; }

private:
    Fd fd_;
    bool locked_ = false;
};

std::string CorruptSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, ".corrupt-%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves a damaged file out of the way under a name no other file has.
void SetAside(const std::string& path) {
    std::string base = path + CorruptSuffix();
    std::string target = base;
    struct stat st;
    for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n)
        target = base + "-" + std::to_string(n);
    ::rename(path.c_str(), target.c_str());
}

// Parses the file's text; a damaged current-user file is set aside. Must be
// called with the hive's lock held when `locked`.
RegTree ParseOrSetAside(Hive hive, const std::string& path, const std::string& text, bool locked) {
    if (auto tree = Parse(hive, text)) return std::move(*tree);
    if (hive != Hive::CurrentUser) return {};
    if (locked) {
        SetAside(path);
        return {};
    }
    // Another program may have replaced the file meanwhile: look again
    // under the lock before moving anything.
    HiveLock lock(path);
    if (!lock.locked()) return {};
    std::optional<std::string> again = ReadFile(path);
    if (!again) return {};
    if (auto tree = Parse(hive, *again)) return std::move(*tree);
    SetAside(path);
    return {};
}

// Read, change and write back the current user's hive inside its lock.
// `edit` returns Changed when the file must be rewritten.
bool Modify(const std::function<RegEdit(RegTree&)>& edit) {
    std::string path = FilePath(Hive::CurrentUser);
    if (path.empty() || !MakeFolders(FolderOf(path))) return false;
    HiveLock lock(path);
    if (!lock.locked()) return false;
    RegTree tree;
    bool missing = false;
    if (std::optional<std::string> text = ReadFile(path, &missing)) {
        tree = ParseOrSetAside(Hive::CurrentUser, path, *text, true);
    } else if (!missing) {
        return false; // unreadable: never replace what could not be read
    }
    switch (edit(tree)) {
    case RegEdit::Refused:
        return false;
    case RegEdit::Unchanged:
        return true;
    case RegEdit::Changed:
        break;
    }
    return ReplaceFile(path, FormatRegText(tree, RootName(Hive::CurrentUser)));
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

unsigned long ParseCount() {
    return gParseCount;
}

void SetLocalMachineFile(const std::string& path) {
    std::lock_guard guard(gLocalMachineMutex);
    gLocalMachineFile = path;
}

RegTree Load(Hive hive) {
    std::string path = FilePath(hive);
    if (path.empty()) return {};
    std::optional<std::string> text = ReadFile(path);
    if (!text) return {};
    return ParseOrSetAside(hive, path, *text, false);
}

bool KeyExists(Hive hive, const std::string& key) {
    return Load(hive).hasKey(key);
}

std::optional<RegValue> ReadValue(Hive hive, const std::string& key, const std::string& name) {
    RegTree tree = Load(hive);
    if (const RegValue* v = tree.findValue(key, name)) return *v;
    return std::nullopt;
}

std::optional<std::vector<RegValue>> ReadValues(Hive hive, const std::string& key) {
    RegTree tree = Load(hive);
    if (!tree.hasKey(key)) return std::nullopt;
    if (const RegKey* k = tree.findKey(key)) return k->values;
    return std::vector<RegValue>{}; // a level above a key: it exists but holds no values
}

bool CreateKey(const std::string& key) {
    return Modify([&](RegTree& tree) { return tree.createKey(key); });
}

bool WriteValue(const std::string& key, const RegValue& value) {
    return Modify([&](RegTree& tree) { return tree.setValue(key, value); });
}

bool DeleteValue(const std::string& key, const std::string& name) {
    return Modify([&](RegTree& tree) { return tree.deleteValue(key, name); });
}

} // namespace kes::platform::RegistryStore
