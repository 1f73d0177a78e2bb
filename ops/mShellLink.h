#pragma once
// The shortcut left in place of a moved file: "Shortcut to " followed by the
// original name without its last extension and ".lnk", in the source folder,
// pointing at the new copy. No Qt here.
#include "ops/LeaveBehinds.h"

#include <string>
#include <string_view>

namespace kes::ops::mShellLink {

// The name up to, not including, its last "."; the whole name without one.
[[nodiscard]] std::string NameWithoutExtension(std::string_view name);

// "Shortcut to " + NameWithoutExtension(originalName) + ".lnk".
[[nodiscard]] std::string ShortcutName(std::string_view originalName);

// Writes the shortcut (target: destFolder + newName, working folder
// destFolder, show command 5, description "Kestrane Generated Shortcut") into
// `sourceFolder` through the ledger. Both folders end with "/".
LeaveOutcome LeaveShortcut(LeaveBehindLedger& ledger, const std::string& sourceFolder,
                           std::string_view originalName, std::string_view newName,
                           const std::string& destFolder, int* error = nullptr);

} // namespace kes::ops::mShellLink
