#pragma once
// Whether a folder can be listed, asked before a walk starts so that a
// missing or unreadable root is reported instead of giving an empty result.
#include <string>
#include <vector>

namespace kes::platform {

// 0 when `path` (a link to a folder counts) can be opened and listed;
// otherwise the system's error number (ENOENT, ENOTDIR, EACCES ...).
int FolderListError(const std::string& path);

// The raw names of the folder's entries but "." and "..", in the order the
// file system lists them; empty when the folder cannot be listed.
std::vector<std::string> FolderEntryNames(const std::string& path);

} // namespace kes::platform
