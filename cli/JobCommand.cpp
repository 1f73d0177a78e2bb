/*
 * Runs a job from the command line. It makes the root and target absolute and checks them, then
 * copies the job choices into KesOptions and searches into a result list. Every hit becomes a job
 * row. The rows are then either written as CSV or run through a host that reports each problem on
 * standard error. The same interrupt flag is read after the search and passed to RunKesJob, so
 * Ctrl+C stops either stage.
 */
#include "cli/JobCommand.h"

#include "cli/CommandSupport.h"
#include "cli/CsvOutput.h"
#include "cli/Interrupt.h"
#include "cli/ProgressLine.h"
#include "cli/SearchCommand.h"
#include "cli/TerminalText.h"
#include "common/mRegistry.h"
#include "ops/JobListBuild.h"
#include "ops/JobListCsv.h"
#include "ops/JobTexts.h"
#include "ops/mKestraneAction.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::cli {
namespace {

// A path as given, made absolute against the working folder.
std::string Absolute(const std::string& path) {
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles (4096, 8192,
    // and so on). Any other failure returns the path unchanged.
    if (!path.empty() && path[0] == '/') return path;
    std::string cwd(4096, '\0');
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) return path;
        cwd.resize(cwd.size() * 2);
    }
    // Trims the buffer down to the terminator getcwd wrote.
    cwd.resize(std::strlen(cwd.c_str()));
    return ops::mKesJobs::AddBackslash(cwd) + path;
}

// A target is usable when it is a folder, or when it can be made: its parent
// is a folder.
bool CheckTarget(const std::string& target) {
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        PrintError("the target '" + target + "' is not a folder");
        return false;
    }
    const int error = errno;
    std::string parent = target;
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    // For example, "/data/out/" loses its trailing slashes to become "/data/out", then is cut
    // after the last slash, giving "/data/".
    parent.resize(parent.rfind('/') + 1);
    // Only a target that does not exist yet (ENOENT) and whose parent is a folder passes. Any
    // other stat error is reported with the first stat's errno.
    if (error == ENOENT && ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    PrintError("cannot use the target '" + target + "': " + std::strerror(error));
    return false;
}

class TerminalJobHost final : public ops::JobHost {
public:
    void SetStatus(std::string_view text) override { progress_.ShowStatus(text); }
    // The terminal's only cancel is Ctrl+C: it ends the run.
    bool ConfirmCancel(const std::string&, const std::string&) override { return true; }
    void UnableToDelete(const std::string& path) override {
        // Clearing the progress line before each message keeps the message from being glued onto
        // the status text on the same terminal line.
        progress_.Clear();
        PrintError(ops::JobTexts::UnableToDeleteText(path));
    }
    void ItemFailed(const std::string& path, const std::string& reason) override {
        progress_.Clear();
        PrintError("failed: '" + path + "': " + reason);
    }
    void LogNotWritten(const ops::mJobHTML::LogWriteResult& result) override {
        progress_.Clear();
        PrintError("cannot write the log '" + result.path + "': " + result.errorText);
    }

private:
    ProgressLine progress_;
};

std::string WriteJobList(const std::vector<ops::KesJobRow>& rows, const std::string& path) {
    return WriteCsvBytes(path, [&rows](const CsvByteWriter& write) {
        std::string chunk;
        ops::JobListCsv::AppendHeaderLine(chunk);
        for (const ops::KesJobRow& row : rows) {
            ops::JobListCsv::AppendRowLine(chunk, row);
            // Rows are gathered and handed over in pieces of at least 65536 bytes (1 << 16). The
            // remainder, or just the header for an empty list, goes out at the end.
            if (chunk.size() >= (1 << 16)) {
                if (!write(chunk)) return false;
                chunk.clear();
            }
        }
        return write(chunk);
    });
}

} // namespace

int RunJobCommand(const CliRequest& given) {
    // A copy, so the root can be made absolute without changing the caller's request.
    CliRequest request = given;
    request.root = Absolute(request.root);
    if (!CheckRoot(request.root)) return kExitFailure;
    const JobChoices& job = request.job;
    ops::KesOptions options;
    options.Operation = *job.operation;
    options.Structure = job.structure;
    options.Levels = job.levels;
    options.DateBasis = job.dateBasis;
    options.LeaveBehind = job.leave;
    options.AllSubfolders = job.allSubfolders;
    options.Cancelled = false;
    if (!job.target.empty()) {
        // An empty target skips both the path work and the folder check.
        options.Target = ops::mKesJobs::AddBackslash(Absolute(job.target));
        if (!CheckTarget(options.Target)) return kExitFailure;
    }
    // Installed only after the checks, so a Ctrl+C before this point still ends the process at
    // once; from here on it only sets the flag.
    CatchInterrupt();

    ResultModel list(ResultModel::ListKind::Search);
    (void)SearchIntoList(request, &list);
    if (InterruptFlag().load()) return kExitInterrupted;
    const ops::SourceKind kind = request.search.foldersOnly ? ops::SourceKind::SearchWithFolders
                                                            : ops::SourceKind::SearchFilesOnly;
    std::vector<ops::KesJobRow> rows =
        ops::JobListBuild::Build(list, ops::JobListBuild::Rows::All, kind, request.root, options)
            .rows;
    list.clear();

    // A dry run without --csv writes the list to standard output. With --csv and no dry run, the
    // list is written and then the job runs. A failed write stops the command before anything
    // runs.
    if (job.dryRun || request.csvPath) {
        const std::string error = WriteJobList(rows, request.csvPath.value_or("-"));
        if (!error.empty()) {
            PrintError(error);
            return kExitFailure;
        }
        if (job.dryRun) return kExitOk;
    }

    ops::RunSettings settings;
    settings.logFolder = job.logDir ? Absolute(*job.logDir) : mRegistry::GetLogPath();
    TerminalJobHost host;
    const ops::RunSummary summary = ops::RunKesJob(rows, settings, InterruptFlag(), host);
    // A journal failure is reported but does not change the exit code.
    if (summary.journalError != 0)
        PrintError("the journal '" + EscapeForTerminal(summary.journalPath) +
                   "' could not be written (" + std::strerror(summary.journalError) +
                   "): this run cannot be undone");
    const std::string line = std::to_string(summary.done) + " done, " +
                             std::to_string(summary.failed) + " failed, log: " +
                             (summary.log.written ? summary.log.path : std::string("not written"));
    PrintLine(SummaryStream(request), QString::fromUtf8(line.data(), qsizetype(line.size())));
    // Precedence is interrupted or cancelled (130), then log not written (1), then failures (3).
    // For example, 5 done, 2 failed with the log written gives 3.
    if (InterruptFlag().load() || summary.cancelled) return kExitInterrupted;
    if (!summary.log.written) return kExitFailure;
    return summary.failed ? kExitSomeFailed : kExitOk;
}

} // namespace kes::cli
