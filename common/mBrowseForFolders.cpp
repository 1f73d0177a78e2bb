#include "common/mBrowseForFolders.h"

#include "common/FileDialogs.h"
#include "common/mTrimNull.h"

namespace kes::mBrowseForFolders {

QString BrowseForFolder(QWidget* owner, const QString& defaultPath, bool /*newStyle*/) {
    const QString chosen = ChooseFolder(owner, FolderRequest{kBrowseTitle, defaultPath});
    if (chosen.isEmpty()) return defaultPath;
    return mTrimNull::TrimNull(chosen);
}

} // namespace kes::mBrowseForFolders
