#pragma once
// A tree far deeper than any path the system accepts: a chain of folders,
// each level with a side folder holding one file. Such a tree cannot be
// made, counted or removed by path (mkdir -p and friends fail once the path
// passes PATH_MAX), so everything here goes step by step with the *at calls
// from a descriptor. Census() is the independent count the walks are
// compared with: a plain recursive openat/fdopendir walk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kes::test {

// Paths this long are kept as hashes: thousands of them, tens of kilobytes
// each, would make the comparison itself the slow part.
inline std::size_t PathKey(const std::string& path) {
    return std::hash<std::string>{}(path);
}

struct DeepCensus {
    std::uint64_t files = 0;
    std::uint64_t folders = 0; // below the root
    std::uint64_t bytes = 0;
    std::set<std::size_t> filePaths;   // PathKey of each file's path
    std::set<std::size_t> folderPaths; // PathKey of each folder's path below the root
    std::string deepestFolder;         // the longest folder path met
    bool complete = true;              // every folder could be opened
};

class DeepTree {
public:
    // Makes `levels` levels below `parent`/`name`; level i holds the next
    // level and "side", which holds the file "f" of (i % 50 + 1) bytes.
    DeepTree(const std::string& parent, const std::string& name, int levels)
        : root_(parent + "/" + name) {
        if (mkdir(root_.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + root_);
        int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("open " + root_);
        std::string path = root_;
        for (int i = 0; i < levels; ++i) {
            const std::string level = LevelName(i);
            if (mkdirat(fd, level.c_str(), 0755) != 0 || mkdirat(fd, "side", 0755) != 0)
                Fail(fd, "mkdirat");
            const int side = openat(fd, "side", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const int file =
                side < 0 ? -1 : openat(side, "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            const off_t size = i % 50 + 1;
            if (file < 0 || ftruncate(file, size) != 0) Fail(fd, "the side file");
            close(file);
            close(side);
            bytes_ += static_cast<std::uint64_t>(size);
            const int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            if (next < 0) throw std::runtime_error("openat " + level);
            fd = next;
            path += "/" + level;
        }
        close(fd);
        deepest_ = path;
    }
    ~DeepTree() { Remove(); }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    static std::string LevelName(int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "level-%05d", i);
        return buf;
    }

    const std::string& Root() const { return root_; }
    const std::string& Deepest() const { return deepest_; }
    std::uint64_t Bytes() const { return bytes_; }

    // Counts what is on disk below the root, holding one descriptor per
    // level (the soft descriptor limit is raised where it is too low).
    DeepCensus Census() const {
        RaiseDescriptorLimit();
        DeepCensus c;
        const int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            c.complete = false;
            return c;
        }
        c.deepestFolder = root_;
        CountBelow(fd, root_, c);
        return c;
    }

    // Removes the whole tree with unlinkat, one level at a time.
    void Remove() {
        if (root_.empty()) return;
        RaiseDescriptorLimit();
        const int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            RemoveBelow(fd);
            rmdir(root_.c_str());
        }
        root_.clear();
    }

private:
    [[noreturn]] static void Fail(int fd, const std::string& what) {
        close(fd);
        throw std::runtime_error(what + " failed");
    }

    static void RaiseDescriptorLimit() {
        rlimit rl{};
        if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur >= 8192) return;
        rl.rlim_cur = rl.rlim_max == RLIM_INFINITY || rl.rlim_max > 8192 ? 8192 : rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }

    // Takes ownership of `fd`.
    static void CountBelow(int fd, const std::string& path, DeepCensus& c) {
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            c.complete = false;
            return;
        }
        std::vector<std::string> subfolders;
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                c.complete = false;
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                subfolders.push_back(name);
                continue;
            }
            ++c.files;
            c.bytes += static_cast<std::uint64_t>(st.st_size);
            c.filePaths.insert(PathKey(path + "/" + name));
        }
        for (const std::string& name : subfolders) {
            const std::string sub = path + "/" + name;
            ++c.folders;
            c.folderPaths.insert(PathKey(sub));
            if (sub.size() > c.deepestFolder.size()) c.deepestFolder = sub;
            const int child =
                openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                c.complete = false;
                continue;
            }
            CountBelow(child, sub, c);
        }
        closedir(dir);
    }

    // Takes ownership of `fd`.
    static void RemoveBelow(int fd) {
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        std::vector<std::string> names;
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            if (e->d_type == DT_DIR)
                names.push_back(name);
            else
                unlinkat(dirfd(dir), name.c_str(), 0);
        }
        for (const std::string& name : names) {
            const int child =
                openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) RemoveBelow(child);
            unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
        }
        closedir(dir);
    }

    std::string root_;
    std::string deepest_;
    std::uint64_t bytes_ = 0;
};

} // namespace kes::test
