/*
 * Undoes a recorded run from the command line. The journal is read and checked, and warnings for a
 * damaged or unfinished journal go to the error stream. Then either a dry-run plan is printed item
 * by item, or RunUndo reports through TerminalUndoHost. A count line and the exit code follow.
 */
#include "cli/UndoCommand.h"

#include "cli/CommandSupport.h"
#include "cli/Interrupt.h"
#include "cli/ProgressLine.h"
#include "cli/TerminalText.h"
#include "ops/JobUndo.h"


namespace kes::cli {
namespace {

// Paths are raw bytes, so they are escaped before becoming a QString for printing.
QString Shown(const std::string& text) {
    const std::string shown = EscapeForTerminal(text);
    return QString::fromUtf8(shown.data(), qsizetype(shown.size()));
}

class TerminalUndoHost final : public ops::JobUndo::UndoHost {
public:
    void SetStatus(std::string_view text) override { progress_.ShowStatus(text); }
    void ItemLeft(const ops::JobUndo::Item& item) override {
        // The progress line is cleared first so the error starts on a clean line.
        progress_.Clear();
        PrintError("'" + EscapeForTerminal(item.path) + "': " +
                   EscapeForTerminal(ops::JobUndo::StepText(item)));
    }
    void Clear() { progress_.Clear(); }

private:
    ProgressLine progress_;
};

} // namespace

int RunUndoCommand(const CliRequest& request) {
    namespace undo = ops::JobUndo;
    const ops::JobJournal::Journal journal = ops::JobJournal::Read(request.journal);
    // A non-empty reason from Unusable stops the command before anything is touched.
    if (const std::string why = undo::Unusable(journal); !why.empty()) {
        PrintError("cannot undo '" + EscapeForTerminal(request.journal) + "': " + why);
        return kExitFailure;
    }
    if (journal.damaged)
        PrintError("the journal is damaged or cut short: it was read up to its last whole line (" +
                   std::to_string(journal.wholeLines) + " lines); what follows cannot be undone");
    else if (!journal.finished)
        PrintError("the run did not finish: what it recorded is undone");

    if (request.undoDryRun) {
        bool allFine = true;
        for (const undo::Item& item : undo::PlanUndo(request.journal, journal)) {
            PrintLine(stdout, Shown(item.path + ": " + undo::StepText(item)));
            // A single item that is not fine makes the dry run exit with kExitSomeFailed.
            allFine = allFine && undo::IsFine(item.step);
        }
        return allFine ? kExitOk : kExitSomeFailed;
    }

    CatchInterrupt();
    TerminalUndoHost host;
    const undo::Summary summary = undo::RunUndo(request.journal, journal, InterruptFlag(), host);
    // Clearing here keeps the count line from landing on the progress line.
    host.Clear();
    if (summary.undoJournalError != 0)
        PrintError("the undo journal '" + EscapeForTerminal(summary.undoJournalPath) +
                   "' could not be written");
    std::string line = std::to_string(summary.undone) + " undone, " +
                       std::to_string(summary.already) + " already undone, " +
                       std::to_string(summary.left) + " left";
    if (summary.kept) line += ", " + std::to_string(summary.kept) + " folders kept (not empty)";
    line += ", undo journal: " + summary.undoJournalPath;
    PrintLine(stdout, Shown(line));
    // An interrupt takes precedence over items left; otherwise any item left gives
    // kExitSomeFailed.
    if (InterruptFlag().load() || summary.cancelled) return kExitInterrupted;
    return summary.left ? kExitSomeFailed : kExitOk;
}

} // namespace kes::cli
