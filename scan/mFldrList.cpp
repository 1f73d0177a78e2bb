/*
 * Thin helpers that fill, empty and size the folder result list for a scan.
 */
#include "scan/mFldrList.h"

#include <QTreeView>

namespace kes::mFldrList {

void AddFolderRow(ResultModel& list, std::string_view displayPath, std::uint64_t bytes,
                  const QString& type, platform::FileTime modified, platform::FileTime created,
                  platform::FileTime accessed, RowKind kind) {
    // Only the name carries the path; the separate folder field stays empty for these rows.
    list.appendRow({.name = displayPath, .folder = {}, .type = type, .bytes = bytes, .modified = modified,
                    .created = created, .accessed = accessed, .kind = kind});
}

void ClearFolderList(ResultModel& list) {
    list.clear();
}

void SizeFolderNameColumn(QTreeView& list, int listWidth) {
    // A negative width means the list's own width. Dividing first drops the remainder: a width of
    // 402 gives 100, then 300.
    list.setColumnWidth(0, (listWidth >= 0 ? listWidth : list.width()) / 4 * 3);
}

} // namespace kes::mFldrList
