#pragma once
// The local drive list of the location combos.
#include <QByteArray>
#include <vector>

class QComboBox;

namespace kes::mStorage {

// The roots (mount points) of the removable, fixed, remote and CD-ROM drives
// in the system's order; RAM disks and drives of unknown type are left out.
// Empty when the drive list cannot be read. Raw path bytes.
std::vector<QByteArray> LocalDriveRoots();

// Puts the local drive roots on top of the combo, in the system's order.
void AddLocalDrives(QComboBox* combo);

} // namespace kes::mStorage
