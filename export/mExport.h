#pragma once
// Exporting a result list to a comma-separated file that the user names in
// the save dialog (F3, "Export/Save Results...", the toolbar's Export button
// and the tabs' "Export (F3)" buttons).
#include "common/FileDialogs.h"

#include <QString>

namespace kes {
class WindowServices;
class ResultModel;
} // namespace kes

namespace kes::mExport {

// The two lists that can be exported; null while a tab has none.
struct ResultLists {
    const ResultModel* folders = nullptr; // lvwFldrs of the Folders tab
    const ResultModel* search = nullptr;  // lvwSrch of the Search tab
};

// The menu command (index 0: "Export/Save Results..."): exports the list of
// the selected tab, or says there is nothing to export on it.
void mnuToolsExportResults_Click(WindowServices& window, int index, const ResultLists& lists);

// What the save dialog of an export shows (which: 0 the folder list, 1 the
// search list).
SaveFileRequest SaveRequest(int which);

// Asks for a file and writes `list` to it. which: 0 the folder list, 1 the
// search list (the title, default name and status texts follow it). True
// when a file was written.
bool ExportResults(WindowServices& window, int which, const ResultModel& list);

// Asks whether to write only the checked rows, writes the file whole (or,
// on a failure, not at all, leaving any earlier file at `path` unchanged)
// and offers to open it. True when the file was written.
bool SaveListViewToFile(WindowServices& window, const ResultModel& list, const QString& path);

} // namespace kes::mExport
