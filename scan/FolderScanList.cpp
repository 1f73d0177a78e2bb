#include "scan/FolderScanList.h"

#include <algorithm>
#include <vector>

namespace kes::FolderScanList {

void AddScannedFolders(ResultModel& list, std::span<const mSearchFolder::FolderRow> rows) {
    // A few thousand rows at a time through one small table, whose type text
    // is set once: a table for every row of a large scan cost the window's
    // thread more than the rows themselves.
    constexpr std::size_t kChunkRows = 4096;
    std::vector<ResultRowData> chunk(std::min(rows.size(), kChunkRows));
    const QString type = QString::fromLatin1(kFolderType);
    for (ResultRowData& d : chunk) {
        d.type = type;
        d.kind = RowKind::Folder;
    }
    for (std::size_t at = 0; at < rows.size(); at += chunk.size()) {
        const std::size_t n = std::min(chunk.size(), rows.size() - at);
        for (std::size_t i = 0; i < n; ++i) {
            const mSearchFolder::FolderRow& r = rows[at + i];
            ResultRowData& d = chunk[i];
            d.name = r.Path;
            d.bytes = r.Bytes;
            d.totalBytes = r.TotalBytes;
            d.totalFiles = r.TotalFiles;
            d.modified = r.Modified;
            d.created = r.Created;
            d.accessed = r.Accessed;
        }
        list.appendRows(std::span(chunk.data(), n));
    }
}

} // namespace kes::FolderScanList
