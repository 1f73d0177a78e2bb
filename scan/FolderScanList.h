#pragma once
// How a folder of a finished scan becomes a row of the folder list. The
// Folders tab and the command line both list the scan's rows through here,
// so the list (and an export of it) is the same in both.
#include "scan/ResultModel.h"
#include "scan/mSearchFolder.h"

namespace kes::FolderScanList {

// Adds the row at the end of the list: the display path, its own bytes, the
// type name of the path and the folder's three times.
void AddScannedFolder(ResultModel& list, const mSearchFolder::FolderRow& row);

} // namespace kes::FolderScanList
