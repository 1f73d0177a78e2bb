#include "scan/mFldrList.h"

#include <QTreeView>

namespace kes::mFldrList {

void AddFolderRow(ResultModel& list, std::string_view displayPath, std::uint64_t bytes,
                  const QString& type, platform::FileTime modified, platform::FileTime created,
                  platform::FileTime accessed, RowKind kind) {
    ResultRowData row;
    row.name = displayPath;
    row.type = type;
    row.bytes = bytes;
    row.modified = modified;
    row.created = created;
    row.accessed = accessed;
    row.kind = kind;
    list.appendRow(row);
}

void ClearFolderList(ResultModel& list) {
    list.clear();
}

void SizeFolderNameColumn(QTreeView& list) {
    list.setColumnWidth(0, list.width() / 4 * 3);
}

} // namespace kes::mFldrList
