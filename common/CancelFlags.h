#pragma once
// The cancel flags of the three long tasks. The busy dialog clears the flag
// of the task it starts and sets it after the user confirms a cancel; the task
// polls it between items (from a worker thread, hence atomic).
#include <atomic>

namespace kes {
inline std::atomic<bool> SearchCancelled{false};     // Calling 1
inline std::atomic<bool> FolderScanCancelled{false}; // Calling 2
inline std::atomic<bool> OperationCancelled{false};  // Calling 4
} // namespace kes
