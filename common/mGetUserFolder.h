#pragma once
// The user's own folders by their numeric id (5: the documents folder), as the
// location lists and the job and log folders ask for them.
#include <string>

namespace kes::mGetUserFolder {

inline constexpr int CSIDL_PERSONAL = 5; // the user's documents folder

// The folder's path (UTF-8, no trailing separator), or empty text when it
// cannot be determined.
std::string GetSpecialFolderPath(int id);

} // namespace kes::mGetUserFolder
