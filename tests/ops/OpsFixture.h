#pragma once
// Small helpers of the ops tests: a temporary folder removed afterwards,
// whole-file reads and writes, and a body run in a forked child.
#include "support/InChild.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kes::test {

class TempFolder {
public:
    // A fresh folder in `base` (a tmpfs such as /dev/shm, say).
    explicit TempFolder(const std::string& base = "/tmp") {
        std::string pattern = base + "/kes-ops-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        ::nftw(
            path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); },
            16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, with a trailing "/".
    std::string Path() const { return path_ + "/"; }
    // The folder without it; empty when it could not be made.
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] bool valid() const { return !path_.empty(); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the file, making its missing folders first.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// The names in `folder`, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool Exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

inline void MakeFolders(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

// Exit code of a child that could not give up root.
inline constexpr int kCannotDropPrivileges = 10;

// In a child: becomes the unprivileged user nobody when running as root.
inline bool DropPrivileges() {
    if (::getuid() != 0) return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::getuid() != 0;
}

} // namespace kes::test
