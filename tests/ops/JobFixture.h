#pragma once
// What the job engine's tests share beside OpsFixture.h: a host that records
// what the engine says and answers from a script, and rows built the way the
// job list builds them.
#include "ops/OpsFixture.h"
#include "ops/mKestraneAction.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace kes::test {

using JobTempDir = TempFolder;

// Records everything; answers the cancel question from `endAtCancel`.
class RecordingHost : public ops::JobHost {
public:
    std::vector<std::string> statuses;
    std::vector<int> clips;
    std::vector<int> progress;
    std::vector<std::string> cancelQuestions;
    std::vector<std::string> unableToDelete;
    std::vector<std::string> failedItems;
    std::vector<std::pair<std::size_t, ops::RowState>> finished;
    std::string logPath;
    bool logAsked = false;
    int logNotWritten = 0;
    bool endAtCancel = true;
    std::function<void(std::size_t row)> onRowFinished;
    std::function<void(int percent)> onProgress;

    void SetStatus(std::string_view text) override { statuses.emplace_back(text); }
    void SetAnimation(int clip) override { clips.push_back(clip); }
    void SetProgress(int percent) override {
        progress.push_back(percent);
        if (onProgress) onProgress(percent);
    }
    bool ConfirmCancel(const std::string& title, const std::string&) override {
        cancelQuestions.push_back(title);
        return endAtCancel;
    }
    void UnableToDelete(const std::string& path) override { unableToDelete.push_back(path); }
    void ItemFailed(const std::string& path, const std::string&) override {
        failedItems.push_back(path);
    }
    void RowFinished(std::size_t row, ops::RowState state) override {
        finished.emplace_back(row, state);
        if (onRowFinished) onRowFinished(row);
    }
    void LogWritten(const std::string& path, bool ask) override {
        logPath = path;
        logAsked = ask;
    }
    void LogNotWritten(const ops::mJobHTML::LogWriteResult&) override { ++logNotWritten; }
};

// A row of a search list: `name` in `folder`, going to `targetFolder`, with
// `target` as the root of the folders the run may create.
inline ops::KesJobRow FileRow(const std::string& folder, const std::string& name,
                              const std::string& targetFolder, ops::OperationKind op,
                              const std::string& target = "") {
    ops::KesJobRow row;
    row.Name = name;
    row.SourceFolder = folder;
    row.TargetFolder = targetFolder;
    row.TargetRoot = target.empty() ? targetFolder : target;
    row.Operation = op;
    return row;
}

// A row of the folder list: the folder's full path.
inline ops::KesJobRow FolderRow(const std::string& folder, const std::string& targetFolder,
                                ops::OperationKind op, bool allSubfolders) {
    ops::KesJobRow row;
    row.Name = folder;
    row.SourceIsFolder = true;
    row.FolderIcon = true;
    row.TargetFolder = targetFolder;
    row.TargetRoot = targetFolder;
    row.Operation = op;
    row.AllSubfolders = allSubfolders;
    return row;
}

// How many entries of each operation the log holds.
inline std::map<std::string, int> LogOperations(const std::string& logPath) {
    std::map<std::string, int> count;
    const std::string text = ReadFile(logPath);
    const std::string key = "<b>Operation: ";
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const auto start = at + key.size();
        ++count[text.substr(start, text.find("</b>", start) - start)];
    }
    return count;
}

// The checksum of every file below `folder`, by its path below it.
inline std::map<std::string, QByteArray> Checksums(const std::string& folder) {
    std::map<std::string, QByteArray> sums;
    for (const std::string& name : NamesIn(folder))
        sums[name] = QCryptographicHash::hash(QByteArray::fromStdString(ReadFile(folder + "/" + name)),
                                              QCryptographicHash::Sha256);
    return sums;
}

// A tmpfs of its own at `at`, seen by this process and its children only.
// False when that is not possible (not root).
inline bool MountPrivateTmpfs(const std::string& at) {
    if (::getuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    MakeFolders(at);
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512m") == 0;
}

// Detaches a mount made by MountPrivateTmpfs (nothing for an empty path).
struct Unmount {
    std::string at;
    ~Unmount() {
        if (!at.empty()) ::umount2(at.c_str(), MNT_DETACH);
    }
};

// The source folder of a test that crosses file systems: on a tmpfs of its
// own where one can be mounted (as root), else on the disk beside the rest.
class CrossSource {
public:
    explicit CrossSource(const JobTempDir& dir)
        : tmpfs_(MountPrivateTmpfs(dir / "tmpfs")), unmount_{tmpfs_ ? dir / "tmpfs" : std::string()},
          path_(dir / (tmpfs_ ? "tmpfs/src" : "src")) {
        if (!tmpfs_) std::fprintf(stderr, "no tmpfs of its own: the files stay within one file system\n");
    }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    bool tmpfs_;
    Unmount unmount_;
    std::string path_;
};

// The files of a test that kills a run: `files` files of about 40 KB in
// `src`, and every hundredth of their names already taken in `target`.
inline void MakeKillTestFiles(const std::string& src, const std::string& target, int files) {
    for (int i = 0; i < files; ++i)
        WriteFile(src + "/f" + std::to_string(i), std::string(40000 + i, char('a' + i % 26)));
    for (int i = 0; i < files; i += 100)
        WriteFile(target + "/f" + std::to_string(i), "taken");
}

} // namespace kes::test
