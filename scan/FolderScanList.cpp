#include "scan/FolderScanList.h"

#include "scan/FolderScanTexts.h"
#include "scan/mFldrList.h"
#include "scan/mSGFInfo.h"

namespace kes::FolderScanList {

void AddScannedFolder(ResultModel& list, const mSearchFolder::FolderRow& row) {
    QString path = FolderScanTexts::PathText(row.Path);
    mFldrList::AddFolderRow(list, row.Path, row.Bytes, mSGFInfo::GetFileTypeName(path),
                            row.Modified, row.Created, row.Accessed);
}

} // namespace kes::FolderScanList
