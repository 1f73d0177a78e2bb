#pragma once
// Whether a folder can be listed, asked before a walk starts so that a
// missing or unreadable root is reported instead of giving an empty result.
#include <string>

namespace kes::platform {

// 0 when `path` (a link to a folder counts) can be opened and listed;
// otherwise the system's error number (ENOENT, ENOTDIR, EACCES ...).
int FolderListError(const std::string& path);

} // namespace kes::platform
