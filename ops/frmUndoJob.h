#pragma once
// "Undo Kestrane Job...": the journals of recent runs in the log folder,
// newest first; a preview of what undo would do with each item of the chosen
// run; and the undo itself, run in the busy dialog, with its result.
#include "ops/JobJournal.h"
#include "ops/JobUndo.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kes::ops {

class frmUndoJob : public QDialog {
    Q_OBJECT
public:
    // Lists the journals of `logFolder` (the program's log folder).
    frmUndoJob(QWidget* owner, std::string logFolder);

    QTreeWidget* lvwRuns = nullptr;    // Date, Operation, Items, Journal
    QTreeWidget* lvwPreview = nullptr; // Item, What undo does
    QLabel* lblNote = nullptr;         // deletes, a damaged journal, the last result
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdClose = nullptr;

    // The journal chosen in the list; empty when none.
    [[nodiscard]] std::string SelectedJournal() const;
    // Runs the undo of the chosen journal in the busy dialog and shows the result.
    void RunUndo();
    // The result text of the last undo (also shown in the note).
    [[nodiscard]] const QString& LastResult() const { return lastResult_; }
    // Set by tests: no message box at the end.
    bool quiet = false;

    // Reads the log folder again.
    void Reload();

private:
    void ShowPreview();

    std::string logFolder_;
    std::vector<std::string> paths_;
    JobJournal::Journal journal_;
    QString lastResult_;
};

} // namespace kes::ops
