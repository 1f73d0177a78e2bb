#include "common/mStorage.h"

#include "platform/Volumes.h"
#include "common/mComboItem.h"

namespace kes::mStorage {

std::vector<QByteArray> LocalDriveRoots() {
    std::vector<QByteArray> roots;
    const auto drives = platform::LogicalDrives();
    if (!drives) return roots;
    for (const auto& d : *drives) {
        switch (d.driveType) {
        case platform::DRIVE_REMOVABLE:
        case platform::DRIVE_FIXED:
        case platform::DRIVE_REMOTE:
        case platform::DRIVE_CDROM:
            roots.push_back(QByteArray::fromStdString(d.mountPoint));
            break;
        default:
            break;
        }
    }
    return roots;
}

void AddLocalDrives(QComboBox* combo) {
    const auto roots = LocalDriveRoots();
    // Each one put on top pushes the others down: the last first, so that
    // they end up in the system's order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        mComboItem::PutPathOnTop(combo, *it);
}

} // namespace kes::mStorage
