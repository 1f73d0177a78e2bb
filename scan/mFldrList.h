#pragma once
// The folder result list: one row per folder of a scanned tree.
#include "platform/FileTime.h"
#include "results/ResultModel.h"

#include <QString>

#include <cstdint>
#include <string_view>

class QTreeView;

namespace kes::mFldrList {

// Adds a row at the end (or in its place while the list keeps itself sorted
// by a text column): the display path of the folder, its own bytes, the type
// text the scan gives and its three times.
void AddFolderRow(ResultModel& list, std::string_view displayPath, std::uint64_t bytes,
                  const QString& type, platform::FileTime modified, platform::FileTime created,
                  platform::FileTime accessed, RowKind kind = RowKind::Folder);
void ClearFolderList(ResultModel& list);
// Widens the Name column to three quarters of the list's width, or of
// `listWidth` when the list is about to take that width (it sits in a pane
// that has been resized but has not placed it yet).
void SizeFolderNameColumn(QTreeView& list, int listWidth = -1);

} // namespace kes::mFldrList
