#include "app/CommandLine.h"

#include "platform/FolderAccess.h"

#include <QList>
#include <cerrno>

namespace kes {

namespace {

// "/a//b/./c/../d/" -> "/a/b/d", on bytes, as a shell's `cd` reads the
// path; the result is shown in the location list and is what gets scanned.
QByteArray CleanAbsolutePath(const QByteArray& path) {
    QList<QByteArray> kept;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept << part;
    }
    return '/' + kept.join('/');
}

} // namespace

QByteArray FolderFromArguments(const std::vector<QByteArray>& args,
                               const QByteArray& currentFolder) {
    for (const QByteArray& arg : args) {
        if (arg.isEmpty() || arg.startsWith('-')) continue;
        const QByteArray path =
            CleanAbsolutePath(arg.startsWith('/') ? arg : currentFolder + '/' + arg);
        // A folder that exists but cannot be read is still the user's choice:
        // the scan then says that it cannot be read.
        const int error = platform::FolderListError(path.toStdString());
        if (error == 0 || error == EACCES) return path;
    }
    return {};
}

} // namespace kes
