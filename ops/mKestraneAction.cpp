#include "ops/mKestraneAction.h"

#include "common/ProgramInfo.h"
#include "ops/JobJournal.h"
#include "ops/JobTexts.h"
#include "ops/LeaveBehinds.h"
#include "ops/mKesJobs.h"
#include "ops/mShellLink.h"
#include "platform/FileTransfer.h"
#include "platform/FolderListing.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kes::ops {

std::string CandidateName(std::string_view name, std::uint64_t attempt) {
    if (attempt == 0) return std::string(name);
    return "Copy (" + std::to_string(attempt) + ") of " + std::string(name);
}

namespace {

using platform::TransferOutcome;
using platform::TransferResult;
using Clock = std::chrono::steady_clock;
using JobJournal::Action;
using JobJournal::IdentityAt;

std::string ErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string ReasonOf(const TransferResult& r) {
    switch (r.outcome) {
    case TransferOutcome::Done: return {};
    case TransferOutcome::SourceMissing: return "the file is not there any more";
    case TransferOutcome::SourceIsFolder: return "it is a folder";
    case TransferOutcome::SourceNotRegular: return "it is not a regular file (a device, pipe or socket)";
    case TransferOutcome::SourceChanged: return "the file changed while it was copied; it was left as it is";
    case TransferOutcome::Cancelled: return "cancelled";
    case TransferOutcome::CrossDevice:
    case TransferOutcome::Failed: break;
    }
    return ErrorText(r.error);
}

// The journal's action for a file of a Move or Copy row.
Action FileAction(OperationKind op) {
    return op == OperationKind::Move ? Action::Move : Action::Copy;
}

bool IsFolder(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file row's source, read and named in the journal before its turn: the
// run names the next few files in one write.
struct AheadFile {
    std::size_t row = 0;
    platform::SourceFacts facts;
    std::uint64_t seq = 0; // the journal's number of its action; 0 when none
};
// How far ahead: at most this many files, and no further once their sizes
// add up to this many bytes, so that what was read stays fresh.
constexpr std::size_t kAheadFiles = 32;
constexpr std::uint64_t kAheadBytes = 8u << 20;

// A copy whose source is removed once the batch it belongs to is on disk.
struct PendingMove {
    std::size_t row = 0;
    std::string sourceFolder; // ends with "/"
    std::string name;
    std::string destFolder; // ends with "/"
    std::string newName;
    platform::SourceFacts copied;
    LeaveBehindKind leave = LeaveBehindKind::None;
};

class JobRun {
public:
    JobRun(std::vector<KesJobRow>& rows, const RunSettings& settings, std::atomic<bool>& cancel,
           JobHost& host)
        : rows_(rows), settings_(settings), cancel_(cancel), host_(host),
          failed_(rows.size(), false), pending_(rows.size(), 0) {}

    RunSummary Run();

private:
    enum class Item { Ok, Failed, EndRun };

    bool RunRow(std::size_t i); // false: the run ends here
    Item HandleFile(std::size_t row, const std::string& sourceFolder, const std::string& name,
                    const std::string& destFolder, const AheadFile* ahead = nullptr);
    Item MoveOrCopyFile(std::size_t row, const std::string& sourceFolder, const std::string& name,
                        const std::string& destFolder, const AheadFile* ahead);
    // The row's file as read ahead (reading the next few rows' files first
    // when it is not there yet); nothing for rows that are not read ahead.
    std::optional<AheadFile> TakeAhead(std::size_t row);
    void WithdrawAhead();
    Item DeleteFile(std::size_t row, const std::string& path);
    Item HandleFolder(std::size_t row, const std::string& folder, const std::string& destFolder);
    void CreateNecessaryFolders(const std::string& root, const std::string& destFolder);
    void Moved(std::size_t row, const std::string& sourceFolder, const std::string& name,
               const std::string& destFolder, const std::string& newName);
    void LeaveBehindFor(LeaveBehindKind leave, const std::string& sourceFolder, const std::string& name,
                        const std::string& destFolder, const std::string& newName);
    void Fail(std::size_t row, const std::string& path, const std::string& reason);
    void AddLogEntry(std::string_view op, std::string orig, std::string now);
    bool CancelConfirmed(); // true: the user ends the run
    void CommitPending();
    bool BatchFull() const;
    void MaybeFinish(std::size_t row);
    platform::CopyProgress Progress();
    void StartJournal(std::int64_t now);
    std::string JournalHeader(std::int64_t now, const std::string& logPath) const;

    std::vector<KesJobRow>& rows_;
    const RunSettings& settings_;
    std::atomic<bool>& cancel_;
    JobHost& host_;
    RunSummary summary_;
    std::vector<mJobHTML::KesLogEntry> entries_;
    LeaveBehindLedger ledger_;
    std::vector<bool> failed_;         // a file of the row failed
    std::vector<std::size_t> pending_; // the row's copies waiting for their batch
    std::vector<bool> processed_;      // the row's own work is over
    std::vector<bool> finished_;       // the row has its state for this run
    std::deque<AheadFile> ahead_;
    std::vector<PendingMove> batch_;
    std::uint64_t batchBytes_ = 0;
    Clock::time_point batchStart_{};
    std::string statusWord_;
    JobJournal::Writer journal_;
    unsigned runCounter_ = 1; // the counter of the run's journal and log names
};

RunSummary JobRun::Run() {
    // One reading of the clock names both the journal (now) and the log (at the end).
    const std::int64_t now = settings_.clock ? settings_.clock() : std::int64_t(std::time(nullptr));
    StartJournal(now);
    processed_.assign(rows_.size(), false);
    finished_.assign(rows_.size(), false);
    host_.SetStatus(JobTexts::kGathering);
    int lastOperation = -1;
    bool ended = false;
    for (std::size_t i = 0; i < rows_.size() && !ended; ++i) {
        KesJobRow& row = rows_[i];
        if (row.State == RowState::Done) continue;
        const int op = int(row.Operation);
        if (op != lastOperation) {
            host_.SetAnimation(op == 0 ? kClipMoving : op == 1 ? kClipCopying : kClipDeleting);
            lastOperation = op;
        }
        statusWord_ = std::string(JobTexts::StatusWord(op));
        row.State = RowState::Pending;
        failed_[i] = false;
        ended = !RunRow(i);
        if (ended) failed_[i] = true; // stopped inside the row: it is not complete
        processed_[i] = true;
        MaybeFinish(i);
        if (!ended && BatchFull()) CommitPending();
        if (!ended && CancelConfirmed()) ended = true;
    }
    CommitPending();
    WithdrawAhead();
    summary_.cancelled = ended;

    host_.SetAnimation(kClipWritingLog);
    summary_.log = mJobHTML::WriteJobLog(entries_, settings_.logFolder, now, runCounter_);
    journal_.Finish("\"done\":" + std::to_string(summary_.done) +
                    ",\"failed\":" + std::to_string(summary_.failed) +
                    ",\"cancelled\":" + (ended ? "true" : "false") +
                    (summary_.log.written ? "," + JobJournal::PathField("log", summary_.log.path)
                                          : std::string()));
    if (summary_.log.written)
        host_.LogWritten(summary_.log.path, !ended);
    else
        host_.LogNotWritten(summary_.log);
    return summary_;
}

bool JobRun::RunRow(std::size_t i) {
    const KesJobRow& row = rows_[i];
    const std::string dest = mKesJobs::AddBackslash(row.TargetFolder);
    Item result;
    if (row.SourceIsFolder) {
        host_.SetStatus(statusWord_ + row.Name);
        result = HandleFolder(i, row.Name, dest);
    } else {
        const std::string sourceFolder = mKesJobs::AddBackslash(row.SourceFolder);
        host_.SetStatus(statusWord_ + sourceFolder + row.Name);
        const std::optional<AheadFile> ahead = TakeAhead(i);
        result = HandleFile(i, sourceFolder, row.Name, dest, ahead ? &*ahead : nullptr);
    }
    if (result == Item::Failed) failed_[i] = true;
    host_.SetStatus(JobTexts::kNextItem);
    return result != Item::EndRun;
}

JobRun::Item JobRun::HandleFile(std::size_t row, const std::string& sourceFolder,
                                const std::string& name, const std::string& destFolder,
                                const AheadFile* ahead) {
    if (rows_[row].Operation == OperationKind::Delete) return DeleteFile(row, sourceFolder + name);
    return MoveOrCopyFile(row, sourceFolder, name, destFolder, ahead);
}

std::optional<AheadFile> JobRun::TakeAhead(std::size_t row) {
    // Rows the run passed without taking theirs (none, as rows go in order).
    while (!ahead_.empty() && ahead_.front().row < row) {
        journal_.Withdraw(ahead_.front().seq);
        ahead_.pop_front();
    }
    if (ahead_.empty()) {
        // Files of Move and Copy rows, up to the next row of another kind.
        std::uint64_t bytes = 0;
        bool named = false;
        for (std::size_t j = row; j < rows_.size() && ahead_.size() < kAheadFiles && bytes < kAheadBytes;
             ++j) {
            const KesJobRow& next = rows_[j];
            if (next.State == RowState::Done) continue; // the run passes it by
            if (next.SourceIsFolder || next.Operation == OperationKind::Delete) break;
            AheadFile file;
            file.row = j;
            const std::string source = mKesJobs::AddBackslash(next.SourceFolder) + next.Name;
            file.facts = platform::ReadSourceFacts(source);
            const JobJournal::Identity before = JobJournal::IdentityOf(file.facts);
            // A folder in a file's place is handled as a folder, and a
            // source that cannot be read is not named.
            if (file.facts.kind != platform::SourceFacts::Kind::Folder && before.known)
                file.seq = journal_.Intend(FileAction(next.Operation), source,
                                           mKesJobs::AddBackslash(next.TargetFolder), before);
            named = named || file.seq != 0;
            bytes += file.facts.size;
            ahead_.push_back(std::move(file));
        }
        if (named) journal_.Send();
    }
    if (ahead_.empty() || ahead_.front().row != row) return std::nullopt;
    AheadFile file = std::move(ahead_.front());
    ahead_.pop_front();
    return file;
}

void JobRun::WithdrawAhead() {
    for (const AheadFile& file : ahead_) journal_.Withdraw(file.seq);
    ahead_.clear();
}

void JobRun::StartJournal(std::int64_t now) {
    const mJobHTML::RunFiles files = mJobHTML::ClaimRunFiles(settings_.logFolder, now);
    summary_.journalPath = files.journalPath;
    summary_.journalError = files.error;
    if (files.journalFd < 0) return;
    runCounter_ = files.counter;
    std::string logPath = files.journalPath;
    logPath.resize(logPath.size() - 6); // ".jsonl"
    if (!journal_.Start(files.journalFd, files.journalPath, "job", JournalHeader(now, logPath + ".htm")))
        summary_.journalError = journal_.Error();
}

// The program, the time, the log the run will write, and each distinct set
// of options among the rows to run.
std::string JobRun::JournalHeader(std::int64_t now, const std::string& logPath) const {
    using OptionSet = std::tuple<OperationKind, StructureKind, DateBasisKind, LeaveBehindKind, bool,
                                 std::string_view>;
    std::set<OptionSet> sets;
    std::set<std::string_view> operations;
    for (const KesJobRow& row : rows_) {
        if (row.State == RowState::Done) continue;
        operations.insert(OperationText(row.Operation));
        sets.insert({row.Operation, row.Structure, row.DateBasis, row.LeaveBehind, row.AllSubfolders,
                     row.TargetRoot});
    }
    std::string operationList;
    for (const std::string_view op : operations)
        operationList += (operationList.empty() ? "" : ", ") + std::string(op);
    std::string options;
    for (const auto& [op, structure, date, leave, all, target] : sets)
        options += std::string(options.empty() ? "" : ",") +
                   "{\"operation\":" + JobJournal::JsonString(OperationText(op)) +
                   ",\"structure\":" + JobJournal::JsonString(StructureText(structure)) +
                   ",\"date\":" + JobJournal::JsonString(DateText(date)) +
                   ",\"leave\":" + JobJournal::JsonString(NotificationText(leave)) +
                   ",\"subfolders\":" + JobJournal::JsonString(SubfoldersText(all)) + "," +
                   JobJournal::PathField("target", target) + "}";
    return "\"program\":\"Kestrane Explorer\",\"version\":" +
           JobJournal::JsonString(ProgramVersionString()) + ",\"started\":" + std::to_string(now) +
           "," + JobJournal::PathField("log", logPath) +
           ",\"operations\":" + JobJournal::JsonString(operationList) + ",\"options\":[" + options +
           "]";
}

JobRun::Item JobRun::DeleteFile(std::size_t row, const std::string& path) {
    const JobJournal::Identity before = IdentityAt(path);
    const std::uint64_t seq =
        before.known ? journal_.Begin(Action::Delete, path, {}, before) : std::uint64_t(0);
    const int error = platform::DeleteResettingMode(path);
    if (error == EISDIR) return HandleFolder(row, path, {});
    if (error == ENOENT || error == ENOTDIR) {
        // A source that is gone fails its row without a message box.
        Fail(row, path, "the file is not there any more");
        return Item::Failed;
    }
    if (error != 0) {
        host_.UnableToDelete(path);
        Fail(row, path, ErrorText(error));
        return Item::Failed;
    }
    journal_.Done(seq, path, before);
    AddLogEntry("Deleted", path, {});
    return Item::Ok;
}

JobRun::Item JobRun::MoveOrCopyFile(std::size_t row, const std::string& sourceFolder,
                                    const std::string& name, const std::string& destFolder,
                                    const AheadFile* ahead) {
    const KesJobRow& job = rows_[row];
    const std::string source = sourceFolder + name;
    const platform::NameCandidates names = [&name](std::uint64_t n) { return CandidateName(name, n); };
    // The destination's folders are made when the first file finds them missing.
    const auto withFolders = [&](auto&& transfer) {
        TransferResult r = transfer();
        if (r.outcome == TransferOutcome::Failed && r.error == ENOENT) {
            const std::string status = statusWord_ + source;
            CreateNecessaryFolders(job.TargetRoot, destFolder);
            host_.SetStatus(status);
            r = transfer();
        }
        return r;
    };
    // The journal's line goes out before the file is touched (for a row's own
    // file, it went out with the lines of the next few rows).
    const platform::SourceFacts facts = ahead ? ahead->facts : platform::ReadSourceFacts(source);
    // A copy checks the file it opens against these facts (device and inode)
    // and takes its own from the open file.
    const auto copy = [&] {
        return platform::CopyToFreeName(source, destFolder, names, cancel_, Progress(), false,
                                        platform::CopyTemporary::Unnamed, &facts);
    };
    // The copy's line names the file that the copy made.
    const auto copyDone = [&](std::uint64_t seq, const TransferResult& r, const std::string& newPath) {
        journal_.Done(seq, newPath, r.made.kind == platform::SourceFacts::Kind::Missing
                                        ? IdentityAt(newPath)
                                        : JobJournal::IdentityOf(r.made));
    };
    if (facts.kind == platform::SourceFacts::Kind::Folder) return HandleFolder(row, source, destFolder);
    const JobJournal::Identity before = JobJournal::IdentityOf(facts);
    const std::uint64_t seq =
        ahead ? ahead->seq
        : before.known ? journal_.Begin(FileAction(job.Operation), source, destFolder, before)
                       : std::uint64_t(0);

    TransferResult result;
    if (job.Operation == OperationKind::Move) {
        // The first attempt uses the facts just read; after folders were made, fresh ones.
        bool first = true;
        result = withFolders([&] {
            const platform::SourceFacts* known = first ? &facts : nullptr;
            first = false;
            return platform::RenameToFreeName(source, destFolder, names, known);
        });
        if (result.outcome == TransferOutcome::Done) {
            // A rename keeps the file as it was: the line needs no facts of its own.
            const bool same = JobJournal::SameFile(JobJournal::IdentityOf(result.copied), before);
            journal_.Done(seq, destFolder + result.newName,
                          same ? JobJournal::Identity{} : JobJournal::IdentityOf(result.copied));
            Moved(row, sourceFolder, name, destFolder, result.newName);
            return Item::Ok;
        }
        if (result.outcome == TransferOutcome::CrossDevice) {
            // Another file system: copy now, remove the source once its batch is on disk.
            result = copy();
            if (result.outcome == TransferOutcome::Done) {
                copyDone(seq, result, destFolder + result.newName);
                if (batch_.empty()) batchStart_ = Clock::now();
                batch_.push_back({row, sourceFolder, name, destFolder, result.newName,
                                  result.copied, job.LeaveBehind});
                batchBytes_ += result.copied.size;
                ++pending_[row];
                return Item::Ok;
            }
        }
    } else {
        result = withFolders(copy);
        if (result.outcome == TransferOutcome::Done) {
            const std::string newPath = destFolder + result.newName;
            copyDone(seq, result, newPath);
            host_.SetStatus(std::string(JobTexts::kSettingTimes) + newPath);
            AddLogEntry("Copied", source, newPath);
            return Item::Ok;
        }
    }
    if (result.outcome == TransferOutcome::SourceIsFolder) return HandleFolder(row, source, destFolder);
    Fail(row, source, ReasonOf(result));
    return Item::Failed;
}

JobRun::Item JobRun::HandleFolder(std::size_t row, const std::string& folder,
                                  const std::string& destFolder) {
    const KesJobRow& job = rows_[row];
    if (job.Operation == OperationKind::Delete) {
        // A job deletes files; a folder and what it holds are never deleted wholesale.
        Fail(row, folder, "a folder is not deleted by a job");
        return Item::Failed;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        Fail(row, folder, ErrorText(errno));
        return Item::Failed;
    }
    // The whole listing first: the folder changes while its files leave.
    std::vector<std::string> files;
    std::vector<std::string> subfolders;
    {
        platform::FolderListing listing;
        const bool complete = listing.Read(fd);
        for (std::size_t i = 0; i < listing.Size(); ++i) {
            if (listing.Kind(i) == platform::EntryKind::Directory)
                subfolders.emplace_back(listing.Name(i));
            else
                files.emplace_back(listing.Name(i));
        }
        if (!complete) Fail(row, folder, "the folder could not be read whole");
    }
    struct stat self{};
    const bool haveSelf = ::fstat(fd, &self) == 0;
    ::close(fd);

    CreateNecessaryFolders(job.TargetRoot, destFolder);
    struct stat dest{};
    const bool haveDest = ::stat(destFolder.c_str(), &dest) == 0;
    const std::string sourceFolder = mKesJobs::AddBackslash(folder);
    for (const std::string& name : files) {
        if (CancelConfirmed()) return Item::EndRun;
        host_.SetStatus(statusWord_ + sourceFolder + name);
        const Item item = HandleFile(row, sourceFolder, name, destFolder);
        if (item == Item::EndRun) return item;
        if (item == Item::Failed) failed_[row] = true;
    }
    if (job.AllSubfolders) {
        for (const std::string& name : subfolders) {
            const std::string sub = sourceFolder + name;
            struct stat st{};
            // The destination may lie inside the folder being moved: never walk into it.
            if (haveDest && ::lstat(sub.c_str(), &st) == 0 && st.st_dev == dest.st_dev &&
                st.st_ino == dest.st_ino)
                continue;
            const Item item = HandleFolder(row, sub, destFolder + name + "/");
            if (item == Item::EndRun) return item;
            if (item == Item::Failed) failed_[row] = true;
        }
    }
    if (job.Operation == OperationKind::Move && haveSelf) {
        // An emptied source folder goes too; one that still holds anything stays.
        CommitPending();
        (void)platform::RemoveEmptyFolder(folder);
    }
    return failed_[row] ? Item::Failed : Item::Ok;
}

void JobRun::CreateNecessaryFolders(const std::string& root, const std::string& destFolder) {
    if (IsFolder(destFolder)) return;
    host_.SetStatus(JobTexts::kCreatingFolders);
    // Folders are made from the row's own target down, never above it.
    const auto rest = mKesJobs::RelativeBelow(root, destFolder);
    if (root.empty() || !rest) return;
    std::string built = mKesJobs::AddBackslash(root);
    std::vector<std::string> levels{built};
    for (std::size_t start = 0; start < rest->size();) {
        const std::size_t slash = rest->find('/', start);
        built += rest->substr(start, slash + 1 - start);
        levels.push_back(built);
        start = slash + 1;
    }
    for (const std::string& level : levels) {
        if (IsFolder(level)) continue;
        host_.SetStatus("Creating " + level);
        const std::uint64_t seq = journal_.Begin(Action::MakeFolder, level, {}, {});
        if (platform::MakeOneFolder(level) != 0) break; // the copy then fails and says why
        journal_.Done(seq, level, IdentityAt(level));
        host_.SetStatus(level + " created, continuing...");
    }
    host_.SetStatus(JobTexts::kCreatedFolders);
}

void JobRun::Moved(std::size_t row, const std::string& sourceFolder, const std::string& name,
                   const std::string& destFolder, const std::string& newName) {
    const std::string newPath = destFolder + newName;
    AddLogEntry("Moved", sourceFolder + name, newPath);
    host_.SetStatus(std::string(JobTexts::kSettingTimes) + newPath);
    LeaveBehindFor(rows_[row].LeaveBehind, sourceFolder, name, destFolder, newName);
}

void JobRun::LeaveBehindFor(LeaveBehindKind leave, const std::string& sourceFolder,
                            const std::string& name, const std::string& destFolder,
                            const std::string& newName) {
    LeaveOutcome outcome = LeaveOutcome::Created;
    std::string_view note;
    std::string where;
    if (leave == LeaveBehindKind::Shortcut) {
        note = JobTexts::kShortcutNotLeft;
        where = sourceFolder + mShellLink::ShortcutName(name);
        const std::uint64_t seq = journal_.Begin(Action::LeaveBehind, where, {}, {}, "shortcut");
        outcome = mShellLink::LeaveShortcut(ledger_, sourceFolder, name, newName, destFolder);
        if (outcome == LeaveOutcome::Created || outcome == LeaveOutcome::ReplacedOwn)
            journal_.Done(seq, where, IdentityAt(where));
    } else if (leave == LeaveBehindKind::InfoFile) {
        note = JobTexts::kInfoFileNotLeft;
        where = sourceFolder + name + ".htm";
        const std::uint64_t seq = journal_.Begin(Action::LeaveBehind, where, {}, {}, "info");
        outcome = mJobHTML::WriteInfoFile(ledger_, name, destFolder + newName, sourceFolder, "Copied");
        if (outcome == LeaveOutcome::Created || outcome == LeaveOutcome::ReplacedOwn)
            journal_.Done(seq, where, IdentityAt(where));
    }
    // A user's own file of that name is kept; the log says that nothing was left.
    if (outcome == LeaveOutcome::UsersFileKept) AddLogEntry(note, where, {});
}

void JobRun::Fail(std::size_t row, const std::string& path, const std::string& reason) {
    failed_[row] = true;
    host_.ItemFailed(path, reason);
}

void JobRun::AddLogEntry(std::string_view op, std::string orig, std::string now) {
    host_.SetStatus(std::string(JobTexts::kWritingLog) + orig);
    entries_.push_back({std::string(op), std::move(orig), std::move(now)});
}

bool JobRun::CancelConfirmed() {
    if (!cancel_.load()) return false;
    // Whatever waits for its batch is finished first, so that the rows show
    // their final colours while the question is asked.
    CommitPending();
    if (host_.ConfirmCancel(JobTexts::CancelTitle(statusWord_), JobTexts::CancelText())) return true;
    cancel_.store(false);
    return false;
}

bool JobRun::BatchFull() const {
    if (batch_.empty()) return false;
    return batch_.size() >= settings_.batchFiles || batchBytes_ >= settings_.batchBytes ||
           Clock::now() - batchStart_ >= std::chrono::seconds(2);
}

void JobRun::CommitPending() {
    if (batch_.empty()) return;
    // One flush per target file system, then the sources go.
    std::set<dev_t> flushed;
    std::set<dev_t> unflushed;
    for (const PendingMove& p : batch_) {
        struct stat st{};
        if (::stat(p.destFolder.c_str(), &st) != 0) continue;
        if (flushed.count(st.st_dev) || unflushed.count(st.st_dev)) continue;
        if (platform::SyncFileSystemOf(p.destFolder) == 0)
            flushed.insert(st.st_dev);
        else
            unflushed.insert(st.st_dev);
    }
    // The journal names every copy before any of their sources goes.
    journal_.Flush();
    std::vector<PendingMove> batch;
    batch.swap(batch_);
    batchBytes_ = 0;
    for (const PendingMove& p : batch) {
        const std::string source = p.sourceFolder + p.name;
        const std::string newPath = p.destFolder + p.newName;
        struct stat st{};
        if (::stat(p.destFolder.c_str(), &st) != 0 || !flushed.count(st.st_dev)) {
            // The copy is not known to be on disk: the source stays, and the
            // log tells that the file now exists in both places.
            AddLogEntry("Copied", source, newPath);
            Fail(p.row, source, "the target could not be flushed to disk; the source was kept");
        } else {
            AddLogEntry("Moved", source, newPath);
            host_.SetStatus(std::string(JobTexts::kSettingTimes) + newPath);
            if (platform::RemoveCopiedSource(source, p.copied) != 0) host_.UnableToDelete(source);
            LeaveBehindFor(p.leave, p.sourceFolder, p.name, p.destFolder, p.newName);
        }
        --pending_[p.row];
        MaybeFinish(p.row);
    }
}

void JobRun::MaybeFinish(std::size_t row) {
    if (!processed_[row] || pending_[row] != 0 || finished_[row]) return;
    finished_[row] = true;
    KesJobRow& job = rows_[row];
    job.State = failed_[row] ? RowState::Failed : RowState::Done;
    if (job.State == RowState::Done)
        ++summary_.done;
    else
        ++summary_.failed;
    host_.RowFinished(row, job.State);
}

platform::CopyProgress JobRun::Progress() {
    host_.SetProgress(0);
    return [this, last = -1](std::uint64_t done, std::uint64_t total) mutable {
        // 64-bit arithmetic: a file of any size gives 0 to 100.
        const int percent = total == 0 ? 100 : int((done / double(total)) * 100.0);
        if (percent != last) host_.SetProgress(last = percent);
    };
}

} // namespace

RunSummary RunKesJob(std::vector<KesJobRow>& rows, const RunSettings& settings,
                     std::atomic<bool>& cancel, JobHost& host) {
    JobRun run(rows, settings, cancel, host);
    return run.Run();
}

} // namespace kes::ops
