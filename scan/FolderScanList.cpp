#include "scan/FolderScanList.h"

#include <vector>

namespace kes::FolderScanList {

void AddScannedFolders(ResultModel& list, std::span<const mSearchFolder::FolderRow> rows) {
    std::vector<ResultRowData> batch;
    batch.reserve(rows.size());
    const QString type = QString::fromLatin1(kFolderType);
    for (const mSearchFolder::FolderRow& r : rows) {
        ResultRowData& d = batch.emplace_back();
        d.name = r.Path;
        d.type = type;
        d.bytes = r.Bytes;
        d.totalBytes = r.TotalBytes;
        d.totalFiles = r.TotalFiles;
        d.modified = r.Modified;
        d.created = r.Created;
        d.accessed = r.Accessed;
        d.kind = RowKind::Folder;
    }
    list.appendRows(batch);
}

} // namespace kes::FolderScanList
