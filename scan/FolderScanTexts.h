#pragma once
// The texts of the Folders tab that the scan's numbers turn into: the
// summary fields, the progress during the walk and the status while rows are
// listed.
#include "scan/mSearchFolder.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>

namespace kes::FolderScanTexts {

inline constexpr int kSummaryFields = 8; // txtFldrs(1) to txtFldrs(8)

inline const char* const kStartingFolderLabel = "Starting Folder:";
inline const char* const kCalculatingPanel = " Calculating Folder Size...";
inline const char* const kCalculatingBusy = "Calculating Folder Size...";
inline const char* const kCancelledTotal = "Operation Cancelled";
inline const char* const kCancelledPanel = "Folder Size Operation Cancelled!";

// The label of summary field `index`, 1 to 8 ("Total Size:" ...).
QString SummaryLabel(int index);

// The eight summary texts of a finished run, index 0 for field 1. After a
// cancel the first reads "Operation Cancelled" and the others are empty.
std::array<QString, kSummaryFields> SummaryTexts(const mSearchFolder::FolderScanState& state);

// The first status panel after a finished run.
QString ResultPanelText(const mSearchFolder::FolderScanState& state);

// What fields 1 to 3 and the status show during the walk.
struct ProgressTexts {
    QString totalSize; // field 1
    QString folders;   // field 2
    QString files;     // field 3
    QString status;    // first status panel and the busy dialog
};
ProgressTexts MakeProgressTexts(const mSearchFolder::FolderScanProgress& progress);

// The busy dialog's status while the rows are listed.
QString AddingRowsText(const QString& panelText, std::uint64_t rowNumber);

// A raw path or name as shown (bytes that are not valid in the locale's
// encoding show as replacement characters; the bytes themselves are kept
// wherever the program touches the file).
QString PathText(const std::string& raw);

} // namespace kes::FolderScanTexts
