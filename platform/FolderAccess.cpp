/*
 * Answers whether a folder can be listed and gives its entry names; each call opens its own
 * directory stream and closes it before returning.
 */
#include "platform/FolderAccess.h"

#include <cerrno>
#include <dirent.h>

namespace kes::platform {

int FolderListError(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return errno;
    // readdir returns null both at the end and on an error, so errno is cleared first and only a
    // set errno marks a failure.
    errno = 0;
    const bool listed = ::readdir(dir) != nullptr || errno == 0;
    const int error = errno;
    ::closedir(dir);
    return listed ? 0 : error;
}

std::vector<std::string> FolderEntryNames(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace kes::platform
