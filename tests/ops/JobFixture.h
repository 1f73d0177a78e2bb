#pragma once
// What the job engine's tests share beside OpsFixture.h: a host that records
// what the engine says and answers from a script, and rows built the way the
// job list builds them.
#include "ops/OpsFixture.h"
#include "ops/mKestraneAction.h"

#include <gtest/gtest.h>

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

} // namespace kes::test
