#pragma once
// The search result list: one row per file or folder found.
#include "platform/FileTime.h"
#include "results/ResultModel.h"

#include <QString>

#include <cstdint>
#include <string_view>

class QTreeView;

namespace kes::mSrchList {

// Adds a row at the end (or in its place while the list keeps itself sorted
// by a text column). A folder comes with 0 bytes (its tag reads "0") and,
// when no type is given, shows "File Folder"; a file without a type gets the
// list's type name provider's text.
void AddSearchRow(ResultModel& list, std::string_view name, std::uint64_t bytes,
                  std::string_view inFolder, const QString& type, platform::FileTime modified,
                  platform::FileTime created, platform::FileTime accessed, RowKind kind);
void ClearSearchList(ResultModel& list);
// Widens the Name column to half of the list's width.
void SizeSearchNameColumn(QTreeView& list);

} // namespace kes::mSrchList
