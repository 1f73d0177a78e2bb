// The "&Results" commands: they act on the result list of the selected tab
// (the folder list on "Folders", the search list on "Search").
#include "app/frmExplorer.h"

#include "common/MsgBox.h"
#include "common/mShellExecute.h"
#include "results/ResultListView.h"
#include "results/mLVCheckboxes.h"
#include "scan/FolderSizeTab.h"

#include <QMenu>

namespace kes {
namespace {

// The row the user picked: the current row when it is selected, else the
// first selected row; -1 when nothing is selected.
int selectedRow(const ResultListView& list) {
    const QItemSelectionModel* sel = list.selectionModel();
    if (!sel) return -1;
    const QModelIndex current = list.currentIndex();
    if (current.isValid() && sel->isRowSelected(current.row(), current.parent())) return current.row();
    const QModelIndexList rows = sel->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

ResultListView* frmExplorer::ResultsList() const {
    const QString key = SelectedTabKey();
    if (key == "Folders") return lvwFldrs;
    if (key == "Search") return lvwSrch;
    return nullptr;
}

void frmExplorer::ConnectResultList(ResultListView* list) {
    connect(list, &ResultListView::resultsMenuRequested, this, &frmExplorer::PopUpResultsMenu);
    connect(list, &ResultListView::openRequested, this, [this, list] {
        if (ResultsList() == list) RunResultsCommand(ResultsCmd::Open);
    });
}

void frmExplorer::PopUpResultsMenu(const QPoint& globalPos) {
    // A disabled menu is no menu to pop up either.
    if (mnuEdit->menuAction()->isEnabled()) mnuEdit->popup(globalPos);
}

void frmExplorer::RunResultsCommand(ResultsCmd cmd) {
    const QString key = SelectedTabKey();
    ResultListView* list = ResultsList();
    switch (cmd) {
    case ResultsCmd::Open: {
        if (!list || list->resultModel().rowCountAll() == 0) return;
        const int row = selectedRow(*list);
        if (row < 0) return;
        // The folder list's row is the folder's path; a search row joins its
        // folder and name. The row's bytes, not its shown text: a name that
        // is not valid UTF-8 shows with replacement characters.
        mShellExecute::OpenWithShell(list->resultModel().fullPathBytes(row));
        return;
    }
    case ResultsCmd::FolderSearch:
    case ResultsCmd::FileSearch: {
        if (key != "Folders") return;
        const int row = selectedRow(*lvwFldrs);
        // The folder's raw bytes go on to the location list and the walk.
        const QByteArray path = row < 0 ? QByteArray() : lvwFldrs->resultModel().fullPathBytes(row);
        if (path.isEmpty()) {
            ShowMessage(this, "No Selection Made",
                        "You must select one folder to perform the search on.\n"
                        "Please select a folder in the results to use this function.",
                        MsgIcon::Critical, MsgButtons::Ok);
            return;
        }
        if (cmd == ResultsCmd::FolderSearch) {
            foldersTab->ScanFrom(path);
        } else if (startFileSearchFrom) {
            startFileSearchFrom(path);
        }
        return;
    }
    case ResultsCmd::Clear: {
        const MsgAnswer a = ShowMessage(
            this, "Clear Results Confirmation",
            "Are you sure you want to clear the results from list?\n"
            "Results can be saved to a file using the Export (F3) function. \n\n"
            "Click OK to Clear Results, else Cancel to abort clear operation.",
            MsgIcon::Question, MsgButtons::OkCancel);
        if (a != MsgAnswer::Ok) return;
        if (key == "Folders" || key == "Search") {
            list->resultModel().clear();
            if (onResultsCleared) onResultsCleared(key);
        }
        SetStatusText(key + " results were cleared");
        EnableResultsCommands(false);
        SetStatusText("Ready");
        return;
    }
    case ResultsCmd::SelectAll:
    case ResultsCmd::InvertSelection:
        if (list) mLVCheckboxes::SetSelection(*list, cmd == ResultsCmd::SelectAll ? 0 : 1);
        return;
    case ResultsCmd::CheckAll:
    case ResultsCmd::UncheckAll:
    case ResultsCmd::CheckSelected:
    case ResultsCmd::InvertChecked: {
        if (!list) return;
        const int mode = cmd == ResultsCmd::CheckAll        ? 0
                         : cmd == ResultsCmd::UncheckAll    ? 1
                         : cmd == ResultsCmd::CheckSelected ? 2
                                                            : 3;
        mLVCheckboxes::SetCheckState(*list, mode);
        return;
    }
    case ResultsCmd::Export:
        if (onExportResults) onExportResults();
        return;
    }
}

} // namespace kes
