#pragma once
#include <string>

namespace kes::mGetSpecialFolder {

inline constexpr int CSIDL_PERSONAL = 5; // the user's documents folder

// The folder's path (UTF-8, no trailing separator), or empty text when it
// cannot be determined.
std::string GetSpecialFolderPath(int id);

} // namespace kes::mGetSpecialFolder
