#include "platform/FolderAccess.h"

#include <cerrno>
#include <dirent.h>

namespace kes::platform {

int FolderListError(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return errno;
    errno = 0;
    const bool listed = ::readdir(dir) != nullptr || errno == 0;
    const int error = errno;
    ::closedir(dir);
    return listed ? 0 : error;
}

} // namespace kes::platform
