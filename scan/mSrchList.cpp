/*
 * Helpers for the search result list: one builds a row from a hit's fields and appends it to the
 * model, one empties the model, one sizes the view's first column.
 */
#include "scan/mSrchList.h"

#include <QTreeView>

namespace kes::mSrchList {

void AddSearchRow(ResultModel& list, std::string_view name, std::uint64_t bytes,
                  std::string_view inFolder, const QString& type, platform::FileTime modified,
                  platform::FileTime created, platform::FileTime accessed, RowKind kind) {
    ResultRowData row;
    row.name = name;
    row.folder = inFolder;
    row.type = type;
    row.bytes = bytes;
    row.modified = modified;
    row.created = created;
    row.accessed = accessed;
    row.kind = kind;
    list.appendRow(row);
}

void ClearSearchList(ResultModel& list) {
    list.clear();
}

void SizeSearchNameColumn(QTreeView& list) {
    // Divides before multiplying, so for a width of 803 the column gets 803 / 4 = 200, times 2 =
    // 400.
    list.setColumnWidth(0, list.width() / 4 * 2);
}

} // namespace kes::mSrchList
