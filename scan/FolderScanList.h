#pragma once
// How the folders of a finished scan become rows of the folder list. The
// Folders tab and the command line both list the scan's rows through here,
// so the list (and an export of it) is the same in both.
#include "results/ResultModel.h"
#include "scan/mSearchFolder.h"

#include <span>

namespace kes::FolderScanList {

// The Type text of every folder row.
inline const char* const kFolderType = "File Folder";

// Adds the rows at the end of the list, a few thousand in each insert: the
// display path, the folder's own bytes, "File Folder" and the folder's three
// times.
void AddScannedFolders(ResultModel& list, std::span<const mSearchFolder::FolderRow> rows);

} // namespace kes::FolderScanList
