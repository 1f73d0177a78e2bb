#pragma once
// Undoing a run from its journal, last action first: a moved file goes back
// to where it was (one rename within a file system, the job's own safe copy
// across file systems), a copy is removed, a shortcut or information file the
// run left is removed, and the folders the run created are removed once they
// are empty. A delete cannot be undone.
//
// Nothing is ever overwritten or lost: a file goes back only while it is still
// the file the run produced (size, modification time, inode, device) and its
// original path is free; a copy is removed only while its original is still
// there as it was. Anything else is left where it is and reported. Undo can
// be stopped and run again: what is already undone is recognised on disk.
// Undo keeps a journal of its own beside the run's ("... .undo.jsonl").
// No Qt here.
#include "ops/JobJournal.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes::ops::JobUndo {

enum class Step {
    MoveBack,          // the file goes back to its original path
    RemoveCopy,        // the copy the run made is removed
    RemoveDuplicate,   // a move whose source stayed in place: the new copy is removed
    RemoveLeaveBehind, // the shortcut or information file the run left is removed
    RemoveFolder,      // a folder the run created, removed when empty
    AlreadyUndone,     // nothing left to do
    NotDone,           // the run never did this action
    CannotUndo,        // a delete
    Blocked,           // the original path is taken again
    Changed,           // the file changed after the run
    Missing,           // the file is not where the run put it
    OriginalGone,      // a copy whose original is gone or changed: the copy is kept
    FolderKept,        // a folder the run created that is not empty
    Failed,            // the system refused (see the reason)
};

// What undo does, or found, for one action of the journal.
struct Item {
    Step step = Step::NotDone;
    JobJournal::Action action = JobJournal::Action::Move;
    std::string path;     // the file or folder as the run left it
    std::string original; // where it goes back (moves), the original (copies)
    std::string detail;   // a leave-behind's kind
    platform::SourceFacts current; // path's facts when it was looked at
    std::string reason;   // Failed: the system's reason
};

// Whether the step changes something (the rest is reported only).
[[nodiscard]] bool Acts(Step step);
// Whether the item ends up as it should: undone, nothing to do, or a folder
// kept for what it holds. False for a delete and for items left as they are.
[[nodiscard]] bool IsFine(Step step);
// The preview's text for an item, e.g. "move back to /a/b.txt".
[[nodiscard]] std::string StepText(const Item& item);

// The undo journal of a run's journal: "X.jsonl" gives "X.undo.jsonl".
[[nodiscard]] std::string UndoJournalPath(const std::string& journalPath);

// Whether a journal can be undone; empty, or why not.
[[nodiscard]] std::string Unusable(const JobJournal::Journal& journal);

// What undo would do now with each action, in the order it would do it (the
// last action first; the folders the run created after everything else).
[[nodiscard]] std::vector<Item> PlanUndo(const std::string& journalPath,
                                         const JobJournal::Journal& journal);

class UndoHost {
public:
    virtual ~UndoHost() = default;
    virtual void SetStatus(std::string_view text) = 0;
    // An item that is not undone and needs the user's attention (Blocked,
    // Changed, Missing, OriginalGone, CannotUndo, Failed).
    virtual void ItemLeft(const Item& /*item*/) {}
};

struct Summary {
    std::uint64_t undone = 0;  // acted on
    std::uint64_t already = 0; // already undone, or never done by the run
    std::uint64_t kept = 0;    // folders kept for what they hold
    std::uint64_t left = 0;    // not undone: reported to the host
    bool cancelled = false;
    std::string undoJournalPath;
    int undoJournalError = 0;
};

// Undoes the run of `journal` (read from `journalPath`). `cancel` is read
// between items.
Summary RunUndo(const std::string& journalPath, const JobJournal::Journal& journal,
                std::atomic<bool>& cancel, UndoHost& host);

// The journals of runs in `logFolder` (not the undo journals), newest first.
struct JournalListing {
    std::string path;
    std::int64_t modified = 0; // seconds since 1970
};
[[nodiscard]] std::vector<JournalListing> ListJournals(const std::string& logFolder);

} // namespace kes::ops::JobUndo
