#pragma once
// Carrying out a job list: every row that is not done is moved, copied or
// deleted, into its own target folder, with the new-name rule ("Copy (n) of
// ..."), the folders it needs, the file times, the leave-behind files and one
// log entry per file; at the end the KESAction log. Nothing is ever replaced,
// and a move removes its source only once the copy is whole and on disk.
//
// The engine runs on whatever thread calls it and talks to the user only
// through JobHost: the busy dialog implements it on the desktop, the command
// line in a terminal, tests with scripted answers. No Qt here.
#include "ops/KesJob.h"
#include "ops/mJobHTML.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::ops {

// Busy-dialog clips of the run.
inline constexpr int kClipMoving = 104;
inline constexpr int kClipCopying = 102;
inline constexpr int kClipDeleting = 106;
inline constexpr int kClipWritingLog = 110;

class JobHost {
public:
    virtual ~JobHost() = default;
    // The status line; paths in it are raw bytes.
    virtual void SetStatus(std::string_view text) = 0;
    virtual void SetAnimation(int /*clip*/) {}
    // Progress of the file being copied, 0 to 100; -1 hides the bar.
    virtual void SetProgress(int /*percent*/) {}
    // Asked between items once the cancel flag is set: true ends the run,
    // false goes on (the engine clears the flag).
    virtual bool ConfirmCancel(const std::string& title, const std::string& text) = 0;
    // A source that could not be deleted (title and text of JobTexts).
    virtual void UnableToDelete(const std::string& path) = 0;
    // A file that could not be handled, with the system's reason; the row
    // turns failed. The desktop may stay silent, the command line says it.
    virtual void ItemFailed(const std::string& /*path*/, const std::string& /*reason*/) {}
    // A row has its final state for this run.
    virtual void RowFinished(std::size_t /*row*/, RowState /*state*/) {}
    // The log was written; `ask` is false after a cancel (the run then ends
    // without the question about opening it).
    virtual void LogWritten(const std::string& /*path*/, bool /*ask*/) {}
    // The log could not be written.
    virtual void LogNotWritten(const mJobHTML::LogWriteResult& /*result*/) {}
};

struct RunSettings {
    std::string logFolder; // absolute; created when missing
    // Seconds since 1970 for the log's name: one reading per run.
    std::function<std::int64_t()> clock;
    // Copied sources of moves across file systems are removed in batches,
    // after one flush of the target file system: at most this many files or
    // bytes wait in a batch.
    std::size_t batchFiles = 4096;
    std::uint64_t batchBytes = std::uint64_t(1) << 30;
};

struct RunSummary {
    std::uint64_t done = 0;
    std::uint64_t failed = 0;
    bool cancelled = false; // ended at the cancel question
    mJobHTML::LogWriteResult log;
    // The journal beside the log (same name, ".jsonl"); journalError is the
    // error number when it could not be written (the run then has no undo).
    std::string journalPath;
    int journalError = 0;
};

// Runs every row of `rows` (in that order) that is not done and leaves each
// row's state on it. `cancel` is set by the host (the user's confirmed
// cancel, or an interrupt) and read between items and during each copy.
RunSummary RunKesJob(std::vector<KesJobRow>& rows, const RunSettings& settings,
                     std::atomic<bool>& cancel, JobHost& host);

// The name to try for attempt n: the name itself, then "Copy (n) of " and
// the name.
[[nodiscard]] std::string CandidateName(std::string_view name, std::uint64_t attempt);

} // namespace kes::ops
