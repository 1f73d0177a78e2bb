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

QByteArray AbsoluteArgument(const QByteArray& arg, const QByteArray& currentFolder) {
    return CleanAbsolutePath(arg.startsWith('/') ? arg : currentFolder + '/' + arg);
}

} // namespace

QByteArray FolderFromArguments(const std::vector<QByteArray>& args,
                               const QByteArray& currentFolder) {
    for (const QByteArray& arg : args) {
        if (arg.isEmpty() || arg.startsWith('-')) continue;
        const QByteArray path = AbsoluteArgument(arg, currentFolder);
        // A folder that exists but cannot be read is still the user's choice:
        // the scan then says that it cannot be read.
        const int error = platform::FolderListError(path.toStdString());
        if (error == 0 || error == EACCES) return path;
    }
    return {};
}

QByteArray ShortcutFromArguments(const std::vector<QByteArray>& args,
                                 const QByteArray& currentFolder) {
    for (const QByteArray& arg : args) {
        if (arg.isEmpty() || arg.startsWith('-') || !arg.toLower().endsWith(".lnk")) continue;
        const QByteArray path = AbsoluteArgument(arg, currentFolder);
        // A folder that happens to end in ".lnk" is a folder.
        if (platform::FolderListError(path.toStdString()) == 0) continue;
        return path;
    }
    return {};
}

} // namespace kes
