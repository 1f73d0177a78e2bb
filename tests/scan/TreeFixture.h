#pragma once
// Small helpers for the walk tests: a temporary folder that builds trees
// with real files (sparse where large), a sink that keeps what a scan
// reports, and a way to run part of a test in a child process (as another
// user, in another mount namespace, under chroot).
#include "scan/mSearchFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kes::testing {

class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kes-scan-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        chmod(root_.c_str(), 0755); // readable by the unprivileged child of some tests
    }
    ~TempTree() {
        // Give back permissions taken away by a test before removing.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root_, std::filesystem::directory_options::skip_permission_denied, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
        }
        std::filesystem::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& rel) const {
        return rel.empty() ? root_ : root_ + "/" + rel;
    }

    void Dir(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
    // A file of `size` bytes; sparse, so a size of several GiB costs no disk.
    void File(const std::string& rel, std::uint64_t size) const {
        const int fd = open(Path(rel).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << Path(rel);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        close(fd);
    }
    void Symlink(const std::string& target, const std::string& rel) const {
        ASSERT_EQ(symlink(target.c_str(), Path(rel).c_str()), 0) << rel;
    }
    void HardLink(const std::string& existing, const std::string& rel) const {
        ASSERT_EQ(link(Path(existing).c_str(), Path(rel).c_str()), 0) << rel;
    }

private:
    std::string root_;
};

// The names of a folder in the order the file system lists them.
inline std::vector<std::string> ListingOrder(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

// Keeps everything a run reports.
class RecordingSink : public mSearchFolder::FolderScanSink {
public:
    void OnProgress(const mSearchFolder::FolderScanProgress& p) override { progress.push_back(p); }
    void OnSummary(const mSearchFolder::FolderScanState& s) override {
        summary = s;
        ++summaries;
    }
    void OnRow(const mSearchFolder::FolderRow& row, std::uint64_t number) override {
        rows.push_back(row);
        numbers.push_back(number);
    }
    void OnFiles(FolderFileTable&& table) override { files = std::move(table); }
    std::vector<mSearchFolder::FolderScanProgress> progress;
    mSearchFolder::FolderScanState summary;
    int summaries = 0;
    mSearchFolder::FolderRowTable rows;
    std::vector<std::uint64_t> numbers;
    std::optional<FolderFileTable> files; // when the scan kept them
};

struct ChildResult {
    int exitCode = -1;  // 77: the child could not set up what it needed
    std::string output; // what the child wrote
};

// Runs `body` in a forked child; what it returns comes back as output.
// `body` returns false in `ok` to report that its set-up failed (exit 77).
inline ChildResult RunInChild(const std::function<bool(std::string&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        const bool ok = body(out);
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(fds[1]);
        _exit(ok ? 0 : 77);
    }
    close(fds[1]);
    ChildResult r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        r.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Rows and totals of a run as one text, for a child to send to its parent
// and for readable failure messages.
inline std::string Describe(const mSearchFolder::FolderScanState& s,
                            const mSearchFolder::FolderRowTable& rows) {
    std::string out =
        "total=" + std::to_string(s.TotalBytes) + " files=" + std::to_string(s.FileCount) +
        " folders=" + std::to_string(s.FolderCount) + " largestFolder=" + s.LargestFolderName +
        " largestFile=" + s.LargestFileName + " location=" + s.LargestFileLocation + "\n";
    for (const auto& r : rows)
        out += r.Path + " " + std::to_string(r.Bytes) +
               (platform::IsSet(r.Modified) ? " dated" : " undated") + "\n";
    return out;
}

// The project's source folder: from this file's path when the compiler gave
// it absolute, else from the CMake cache of the build the test runs from.
inline std::string SourceDir() {
    namespace fs = std::filesystem;
    const fs::path here = __FILE__;
    if (here.is_absolute()) return here.parent_path().parent_path().parent_path().string();
    std::error_code ec;
    for (fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path(); !dir.empty();
         dir = dir.parent_path()) {
        std::ifstream cache(dir / "CMakeCache.txt");
        for (std::string line; std::getline(cache, line);) {
            const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
            if (line.rfind(key, 0) == 0) return line.substr(key.size());
        }
        if (dir == dir.root_path()) break;
    }
    return {};
}

inline mSearchFolder::FolderScanState Scan(const std::string& root, RecordingSink& sink,
                                           unsigned threads = 0, bool keepFiles = false) {
    const std::atomic<bool> cancel{false};
    mSearchFolder::FolderScanOptions options;
    options.threads = threads;
    options.keepFiles = keepFiles;
    return mSearchFolder::RunFolderScan(root, cancel, sink, options);
}

} // namespace kes::testing
