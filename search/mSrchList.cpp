/*
 * Thin helpers that tie the search result model and its tree view together: one row appended per
 * hit, the whole list cleared, and the Name column sized.
 */
#include "search/mSrchList.h"

#include <QTreeView>

namespace kes::mSrchList {

void AddSearchRow(ResultModel& list, std::string_view name, std::uint64_t bytes,
                  std::string_view inFolder, const QString& type, platform::FileTime modified,
                  platform::FileTime created, platform::FileTime accessed, RowKind kind) {
    list.appendRow({.name = name, .folder = inFolder, .type = type, .bytes = bytes,
                    .modified = modified, .created = created, .accessed = accessed, .kind = kind});
}

void ClearSearchList(ResultModel& list) {
    list.clear();
}

void SizeSearchNameColumn(QTreeView& list) {
    // The integer division comes first: a width of 1001 gives 250 * 2 = 500, so the width is
    // always even and can fall just under half.
    list.setColumnWidth(0, list.width() / 4 * 2);
}

} // namespace kes::mSrchList
