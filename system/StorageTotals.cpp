/*
 * Adds up total and free bytes over the fixed drives the platform lists. A drive is skipped when
 * its device or its file-system id was already counted, so each file system adds once.
 */
#include "system/StorageTotals.h"

#include "platform/Volumes.h"

#include <set>

namespace kes {

StorageTotals ComputeStorageTotals() {
    StorageTotals totals;
    const auto drives = platform::LogicalDrives();
    // An unreadable drive list leaves ok false and both sums at zero.
    if (!drives) return totals;
    totals.ok = true;
    std::set<std::uint64_t> devices;
    std::set<std::uint64_t> fsids;
    for (const auto& d : *drives) {
        if (d.driveType != platform::DRIVE_FIXED) continue;
        if (!devices.insert(d.device).second) continue; // a bind mount of one already counted
        const auto space = platform::GetDiskFreeSpace(d.mountPoint);
        if (!space) continue;
        // An fsid of 0 skips this test, so such a drive is kept out only by the device check.
        if (space->fsid != 0 && !fsids.insert(space->fsid).second) continue;
        totals.total += space->total;
        totals.free += space->free;
    }
    return totals;
}

} // namespace kes
