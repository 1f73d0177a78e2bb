/*
 * Answers only CSIDL_PERSONAL, with the documents folder minus trailing slashes (a lone "/" kept);
 * any other id gives empty.
 */
#include "common/mGetUserFolder.h"

#include <QStandardPaths>

namespace kes::mGetUserFolder {

std::string GetSpecialFolderPath(int id) {
    if (id != CSIDL_PERSONAL) return {};
    std::string path =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace kes::mGetUserFolder
