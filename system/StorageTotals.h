#pragma once
// The capacity of the computer: the fixed drives added up, each file system
// once however often it is mounted.
#include <cstdint>

namespace kes {

struct StorageTotals {
    bool ok = false;         // false when the drive list could not be read
    std::uint64_t total = 0; // bytes
    std::uint64_t free = 0;  // bytes free on the volumes (not the user's quota)
};

// Removable, remote, CD-ROM and RAM drives do not count; a fixed drive whose
// figures cannot be read adds nothing.
StorageTotals ComputeStorageTotals();

} // namespace kes
