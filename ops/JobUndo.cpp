/*
 * Undoes a finished job from its journal. UndoOrder puts the records last first, with created
 * folders at the end. Classify checks each record against the disk and gives an Item whose Step
 * says what to do, or why nothing is done. PlanUndo only returns these items. RunUndo's UndoRun
 * acts on the steps Acts accepts and writes its own undo journal beside the job's. A later undo
 * reads that journal to recognise files an interrupted one already put back.
 */
#include "ops/JobUndo.h"

#include "common/ProgramInfo.h"
#include "ops/mKesJobs.h"
#include "ops/mKestraneAction.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::ops::JobUndo {
namespace {

using JobJournal::Action;
using JobJournal::Identity;
using JobJournal::Record;
using platform::SourceFacts;
using platform::TransferOutcome;

// A moved file whose confirming line was lost is looked for among this many
// of the new-name rule's candidates in its folder.
constexpr std::uint64_t kRecoveryCandidates = 1000;

// The trailing slash is kept: "/a/b.txt" gives "/a/", and a path with no slash gives an empty
// folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// This is the strerror_r that returns a char pointer, which may point into buffer or elsewhere.
// The text is copied into the string before buffer goes out of scope.
std::string ErrorText(int error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

// The copies an earlier, interrupted undo put back across file systems: the
// original path and the identity of the copy there.
using CopiedBack = std::map<std::string, Identity>;

// Only finished moves with a known identity count. They are keyed by their result, which for an
// undo's move is the original path. A later line for the same path replaces an earlier one.
CopiedBack ReadCopiedBack(const std::string& undoJournalPath) {
    CopiedBack copied;
    const JobJournal::Journal undo = JobJournal::Read(undoJournalPath);
    for (const Record& r : undo.records)
        if (r.action == Action::Move && r.done && r.after.known) copied[r.result] = r.after;
    return copied;
}

// A move whose confirming line is missing: the file, if it was moved within
// its file system, sits under one of the new-name rule's names with the
// source's own identity.
bool RecoverMove(Record& r) {
    // Without the folder or the source's identity before the move, there is nothing to match
    // against.
    if (r.folder.empty() || !r.before.known) return false;
    const std::string folder = mKesJobs::AddBackslash(r.folder);
    const std::string name = NameOf(r.source);
    // Candidate 0 may be absent and the search goes on. The first absent candidate after it ends
    // the search, as does the 1000th candidate.
    for (std::uint64_t n = 0; n < kRecoveryCandidates; ++n) {
        const std::string path = folder + CandidateName(name, n);
        const Identity id = JobJournal::IdentityAt(path);
        if (!id.known && n > 0) return false;
        if (JobJournal::SameFile(id, r.before)) {
            // Only Classify's own copy of the record changes; the journal stays as read.
            r.done = true;
            r.result = path;
            r.after = id;
            return true;
        }
    }
    return false;
}

// The record is taken by value, so RecoverMove's changes never reach the caller's journal. A done
// record is looked for at its result, and any other record at its source.
Item Classify(Record r, const CopiedBack& copiedBack) {
    Item item;
    item.action = r.action;
    item.detail = r.detail;
    item.original = r.source;
    item.path = r.done ? r.result : r.source;
    const auto current = [&item](const std::string& path) {
        // The facts are kept in the item, so a later removal or move can check it still has the
        // same file.
        item.current = platform::ReadSourceFacts(path);
        return JobJournal::IdentityOf(item.current);
    };
    const auto set = [&item](Step step) {
        item.step = step;
        return item;
    };
    switch (r.action) {
    case Action::Delete:
        // A delete that finished removed the file for good. An unfinished delete whose source is
        // gone cannot be undone either.
        if (r.done || !JobJournal::IdentityAt(r.source).known) return set(Step::CannotUndo);
        return set(Step::NotDone);
    case Action::MakeFolder: {
        if (!r.done) return set(Step::NotDone);
        const Identity now = current(r.result);
        if (!now.known) return set(Step::AlreadyUndone);
        // A folder's size and time change with what it holds: its inode tells.
        if (item.current.kind != SourceFacts::Kind::Folder || now.inode != r.after.inode ||
            now.device != r.after.device)
            return set(Step::Changed);
        return set(Step::RemoveFolder);
    }
    case Action::LeaveBehind: {
        if (!r.done) return set(Step::NotDone);
        const Identity now = current(r.result);
        if (!now.known) return set(Step::AlreadyUndone);
        return set(JobJournal::SameFile(now, r.after) ? Step::RemoveLeaveBehind : Step::Changed);
    }
    case Action::Copy: {
        if (!r.done) return set(Step::NotDone);
        const Identity now = current(r.result);
        if (!now.known) return set(Step::AlreadyUndone);
        if (!JobJournal::SameFile(now, r.after)) return set(Step::Changed);
        // The copy may be all that is left of the file: it goes only while
        // its original is there as it was.
        if (!JobJournal::SameContentFacts(JobJournal::IdentityAt(r.source), r.before))
            return set(Step::OriginalGone);
        return set(Step::RemoveCopy);
    }
    case Action::Move: {
        const Identity original = JobJournal::IdentityAt(r.source);
        if (!r.done) {
            // The original is still there as it was, or no moved file is found under a candidate
            // name: either way the job did not move it.
            if (JobJournal::SameFile(original, r.before) || !RecoverMove(r)) return set(Step::NotDone);
            item.path = r.result;
        }
        const Identity now = current(r.result);
        const auto back = copiedBack.find(r.source);
        // The file put back by an earlier undo that stopped before it removed
        // the run's copy: as its journal says, or (stopped before even that
        // line) the same size, time and bytes.
        const bool copiedBackEarlier =
            (back != copiedBack.end() && JobJournal::SameFile(original, back->second)) ||
            (now.known && original.inode != now.inode && JobJournal::SameFile(now, r.after) &&
             JobJournal::SameContentFacts(original, r.before) && platform::SameBytes(r.source, r.result));
        const bool originalIsOurs = JobJournal::SameFile(original, r.before) || copiedBackEarlier;
        if (originalIsOurs) {
            // The file is in its place again (or never left it): a copy the
            // run made of it is a duplicate.
            const bool sameEntry = now.inode == original.inode && now.device == original.device;
            if (now.known && JobJournal::SameFile(now, r.after) && !sameEntry)
                return set(Step::RemoveDuplicate);
            return set(Step::AlreadyUndone);
        }
        // Order of checks: the run's file gone, then changed, then its original path taken by
        // another file; only after all of these is it moved back.
        if (!now.known) return set(Step::Missing);
        if (!JobJournal::SameFile(now, r.after)) return set(Step::Changed);
        if (original.known) return set(Step::Blocked);
        return set(Step::MoveBack);
    }
    case Action::Remove:
    // These actions only appear in an undo's own journal, which Unusable rejects, and they end as
    // NotDone.
    case Action::RemoveFolder: break;
    }
    return set(Step::NotDone);
}

// The order of undo: the last action first, the created folders after all files.
std::vector<const Record*> UndoOrder(const JobJournal::Journal& journal) {
    std::vector<const Record*> files;
    std::vector<const Record*> folders;
    for (auto it = journal.records.rbegin(); it != journal.records.rend(); ++it)
        (it->action == Action::MakeFolder ? folders : files).push_back(&*it);
    files.insert(files.end(), folders.begin(), folders.end());
    return files;
}

// Holds references to the caller's path, journal, cancel flag and host, all of which must outlive
// Run. folders_ caches folders already found or made, so MakeParents checks each folder only once.
class UndoRun {
public:
    UndoRun(const std::string& journalPath, const JobJournal::Journal& journal,
            std::atomic<bool>& cancel, UndoHost& host)
        : journalPath_(journalPath), journal_(journal), cancel_(cancel), host_(host) {}

    Summary Run();

private:
    void Act(Item& item);
    void MoveBack(Item& item);
    void Remove(Item& item, Action action);
    int MakeParents(const std::string& folder);
    void Left(Item& item) {
        ++summary_.left;
        host_.ItemLeft(item);
    }

    const std::string& journalPath_;
    const JobJournal::Journal& journal_;
    std::atomic<bool>& cancel_;
    UndoHost& host_;
    JobJournal::Writer undo_;
    Summary summary_;
    std::set<std::string> folders_; // folders known to exist
};

Summary UndoRun::Run() {
    summary_.undoJournalPath = UndoJournalPath(journalPath_);
    // Read before this run's journal is opened for appending, so only earlier undo runs are seen.
    const CopiedBack copiedBack = ReadCopiedBack(summary_.undoJournalPath);
    const int fd = ::open(summary_.undoJournalPath.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        summary_.undoJournalError = errno;
    } else {
        const std::string fields = "\"program\":\"Kestrane Explorer\",\"version\":" +
                                   JobJournal::JsonString(ProgramVersionString()) +
                                   ",\"started\":" + std::to_string(std::int64_t(std::time(nullptr))) +
                                   "," + JobJournal::PathField("of", journalPath_);
        if (!undo_.Start(fd, summary_.undoJournalPath, "undo", fields))
            summary_.undoJournalError = undo_.Error();
    }
    for (const Record* record : UndoOrder(journal_)) {
        // Checked once before each record, so the record in progress is always finished first.
        if (cancel_.load()) {
            summary_.cancelled = true;
            break;
        }
        Item item = Classify(*record, copiedBack);
        if (Acts(item.step)) {
            host_.SetStatus("Undoing " + item.path);
            Act(item);
        }
        // A cross-device copy stopped by the cancel flag ends as Failed with the flag set, and
        // that ends the run.
        if (item.step == Step::Failed && cancel_.load()) {
            summary_.cancelled = true;
            break;
        }
        // The step after Act decides the count. A removal that found its file already gone keeps
        // its acting step, so it counts as undone. NotDone and AlreadyUndone count as already
        // done. Any other step counts as left.
        if (Acts(item.step)) ++summary_.undone;
        else if (item.step == Step::FolderKept) ++summary_.kept;
        else if (IsFine(item.step)) ++summary_.already;
        else Left(item);
    }
    // The closing line is written also after a cancel.
    undo_.Finish("\"undone\":" + std::to_string(summary_.undone) +
                 ",\"left\":" + std::to_string(summary_.left) +
                 ",\"cancelled\":" + (summary_.cancelled ? "true" : "false"));
    return summary_;
}

void UndoRun::Act(Item& item) {
    switch (item.step) {
    case Step::MoveBack: return MoveBack(item);
    case Step::RemoveCopy:
    case Step::RemoveDuplicate:
    case Step::RemoveLeaveBehind: return Remove(item, Action::Remove);
    case Step::RemoveFolder: return Remove(item, Action::RemoveFolder);
    default: return;
    }
}

void UndoRun::Remove(Item& item, Action action) {
    // Begin is written before the change and Done only after it succeeds. A failed or stopped
    // removal leaves a Begin with no Done.
    const std::uint64_t seq =
        undo_.Begin(action, item.path, {}, JobJournal::IdentityOf(item.current));
    int error = 0;
    if (action == Action::RemoveFolder) {
        error = platform::RemoveEmptyFolder(item.path);
        // A folder that is not empty is kept: no Done line is written, and it is counted as kept,
        // not left.
        if (error == ENOTEMPTY || error == EEXIST) {
            item.step = Step::FolderKept;
            return;
        }
    } else {
        // Only while it is still the file that was looked at.
        error = platform::RemoveCopiedSource(item.path, item.current);
    }
    // No Done line is written here, and the step is unchanged.
    if (error == ENOENT) return; // gone meanwhile: nothing to undo
    if (error != 0) {
        // ESTALE means the file is no longer the one looked at, so it counts as changed rather
        // than failed.
        item.step = error == ESTALE ? Step::Changed : Step::Failed;
        item.reason = ErrorText(error);
        return;
    }
    undo_.Done(seq, item.path, {});
}

// The missing folders above a file that goes back (the run removed a
// source folder it had emptied). 0 or an error number.
int UndoRun::MakeParents(const std::string& folder) {
    // folder ends in a slash. For a missing "/a/b/": pop_back gives "/a/b", FolderOf gives "/a/",
    // and that folder is made first. For "/" the parent comes out empty and the recursion stops.
    if (folders_.contains(folder)) return 0;
    struct stat st;
    // stat follows symlinks, so a symlink to a folder counts as an existing folder.
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        folders_.insert(folder);
        return 0;
    }
    std::string parent = folder;
    parent.pop_back();
    parent = FolderOf(parent);
    if (!parent.empty() && parent != folder)
        if (const int error = MakeParents(parent)) return error;
    // Each folder made gets its own MakeFolder record with its identity. If making it fails, the
    // Begin stays without a Done.
    const std::uint64_t seq = undo_.Begin(Action::MakeFolder, folder, {}, {});
    if (const int error = platform::MakeOneFolder(folder)) return error;
    undo_.Done(seq, folder, JobJournal::IdentityAt(folder));
    folders_.insert(folder);
    return 0;
}

void UndoRun::MoveBack(Item& item) {
    const std::string folder = FolderOf(item.original);
    const std::string name = NameOf(item.original);
    // Only the original name: a taken name leaves the file where it is.
    const platform::NameCandidates names = [&name](std::uint64_t n) {
        return n == 0 ? name : std::string();
    };
    // If something now sits at the original path, the item is Blocked whatever the error was.
    // Otherwise it is Failed, with the error's text.
    const auto blockedOrFailed = [&](int error) {
        if (JobJournal::IdentityAt(item.original).known) {
            item.step = Step::Blocked;
        } else {
            item.step = Step::Failed;
            item.reason = ErrorText(error);
        }
    };
    if (const int error = MakeParents(folder)) return blockedOrFailed(error);
    const std::uint64_t seq =
        undo_.Begin(Action::Move, item.path, folder, JobJournal::IdentityOf(item.current));
    platform::TransferResult r = platform::RenameToFreeName(item.path, folder, names);
    if (r.outcome == TransferOutcome::Done) {
        // Records the original path and the file's identity. A later undo reads this line back in
        // ReadCopiedBack.
        undo_.Done(seq, item.original, JobJournal::IdentityOf(r.copied));
        return;
    }
    if (r.outcome == TransferOutcome::CrossDevice) {
        // The job's own safe copy, flushed before the run's file goes.
        r = platform::CopyToFreeName(item.path, folder, names, cancel_, {}, true);
        if (r.outcome == TransferOutcome::Done) {
            // Written and flushed before the run's file is removed. If the undo stops between the
            // two, the next one finds this line and classifies the leftover as RemoveDuplicate.
            undo_.Done(seq, item.original, JobJournal::IdentityAt(item.original));
            undo_.Flush();
            // If the removal fails, the file exists in both places; it is reported Failed although
            // it was put back.
            if (const int error = platform::RemoveCopiedSource(item.path, r.copied)) {
                item.step = Step::Failed;
                item.reason = "put back, but the job's file could not be removed: " + ErrorText(error);
            }
            return;
        }
    }
    if (r.outcome == TransferOutcome::Cancelled) {
        item.step = Step::Failed;
        item.reason = "cancelled";
        return;
    }
    if (r.outcome == TransferOutcome::SourceChanged) {
        item.step = Step::Changed;
        return;
    }
    if (r.outcome == TransferOutcome::SourceMissing) {
        item.step = Step::Missing;
        return;
    }
    // Any other outcome, including a failed cross-device copy, is judged by whether the original
    // path is now taken.
    blockedOrFailed(r.error);
}

} // namespace

// The five steps that change the disk; Act handles exactly these.
bool Acts(Step step) {
    switch (step) {
    case Step::MoveBack:
    case Step::RemoveCopy:
    case Step::RemoveDuplicate:
    case Step::RemoveLeaveBehind:
    case Step::RemoveFolder: return true;
    default: return false;
    }
}

// Fine covers every step that leaves nothing for the user to deal with. Run counts the ones that
// do not act, other than FolderKept, as already done.
bool IsFine(Step step) {
    return Acts(step) || step == Step::AlreadyUndone || step == Step::NotDone ||
           step == Step::FolderKept;
}

std::string StepText(const Item& item) {
    switch (item.step) {
    case Step::MoveBack: return "move back to " + item.original;
    case Step::RemoveCopy: return "remove this copy (the original stays at " + item.original + ")";
    case Step::RemoveDuplicate:
        return "remove this copy (the file is still at " + item.original + ")";
    case Step::RemoveLeaveBehind:
        // Any detail other than "info" is described as a shortcut.
        return item.detail == "info" ? "remove the information file the job left"
                                     : "remove the shortcut the job left";
    case Step::RemoveFolder: return "remove this folder the job created, if it is empty";
    case Step::AlreadyUndone: return "already undone";
    case Step::NotDone: return "not done by the job: nothing to undo";
    case Step::CannotUndo: return "deleted for good: a permanent delete cannot be undone";
    case Step::Blocked:
        return "left where it is: its original path " + item.original + " is taken";
    case Step::Changed: return "left where it is: it changed after the job";
    case Step::Missing: return "not undone: it is no longer where the job put it";
    case Step::OriginalGone:
        return "kept: its original " + item.original + " is gone or changed";
    case Step::FolderKept: return "kept: the folder is not empty";
    case Step::Failed: return "failed: " + item.reason;
    }
    return {};
}

// "KESAction_x.jsonl" gives "KESAction_x.undo.jsonl". A path without the ".jsonl" suffix just gets
// ".undo.jsonl" appended.
std::string UndoJournalPath(const std::string& journalPath) {
    constexpr std::string_view kSuffix = ".jsonl";
    std::string base = journalPath;
    if (base.size() >= kSuffix.size() && base.compare(base.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        base.resize(base.size() - kSuffix.size());
    return base + ".undo.jsonl";
}

// An empty string means the journal can be undone. EINVAL from reading means the file is not a job
// journal.
std::string Unusable(const JobJournal::Journal& journal) {
    if (!journal.opened) {
        if (journal.error == EINVAL) return "it is not a Kestrane job journal";
        return ErrorText(journal.error);
    }
    if (journal.kind != "job") return "it is the journal of an undo, not of a job";
    return {};
}

std::vector<Item> PlanUndo(const std::string& journalPath, const JobJournal::Journal& journal) {
    // Reads the undo journal too, so a plan made after an interrupted undo matches what RunUndo
    // will do.
    const CopiedBack copiedBack = ReadCopiedBack(UndoJournalPath(journalPath));
    std::vector<Item> items;
    for (const Record* record : UndoOrder(journal))
        items.push_back(Classify(*record, copiedBack));
    return items;
}

Summary RunUndo(const std::string& journalPath, const JobJournal::Journal& journal,
                std::atomic<bool>& cancel, UndoHost& host) {
    UndoRun run(journalPath, journal, cancel, host);
    return run.Run();
}

std::vector<JournalListing> ListJournals(const std::string& logFolder) {
    std::vector<JournalListing> found;
    const int fd = ::open(logFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened gives an empty list. The listing's own result is not checked,
    // and an empty listing gives an empty list.
    if (fd < 0) return found;
    platform::FolderListing listing;
    (void)listing.Read(fd);
    const std::string folder = mKesJobs::AddBackslash(logFolder);
    for (std::size_t i = 0; i < listing.Size(); ++i) {
        const std::string name(listing.Name(i));
        constexpr std::string_view kPrefix = "KESAction_";
        constexpr std::string_view kSuffix = ".jsonl";
        constexpr std::string_view kUndo = ".undo.jsonl";
        if (name.rfind(kPrefix, 0) != 0 || name.size() < kSuffix.size() ||
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        // Undo journals also end in ".jsonl", so they are left out here.
        if (name.size() >= kUndo.size() &&
            name.compare(name.size() - kUndo.size(), kUndo.size(), kUndo) == 0)
            continue;
        struct stat st;
        // The entry is examined without following symlinks, so symlinks and anything else that is
        // not a regular file are skipped.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({folder + name, std::int64_t(st.st_mtim.tv_sec)});
    }
    ::close(fd);
    // Newest first; entries with equal times go in descending path order.
    std::sort(found.begin(), found.end(), [](const JournalListing& a, const JournalListing& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
    });
    return found;
}

} // namespace kes::ops::JobUndo
