#include "common/ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kes {

QStringList DataFolders(const QString& programDir) {
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    // Cleaned, so that a path shown to the user or written to a log reads
    // ".../share/kestrane-explorer/..." and not ".../bin/../share/...".
    return {QDir::cleanPath(dir) + "/", QDir::cleanPath(dir + "/../share/kestrane-explorer") + "/"};
}

QString FindDataFile(const QString& relativePath, const QString& programDir) {
    for (const QString& folder : DataFolders(programDir)) {
        const QFileInfo info(folder + relativePath);
        if (info.isFile()) return info.absoluteFilePath();
    }
    return {};
}

QString FindDataFolder(const QString& relativePath, const QString& programDir) {
    for (const QString& folder : DataFolders(programDir)) {
        const QFileInfo info(folder + relativePath);
        if (info.isDir()) return info.absoluteFilePath();
    }
    return {};
}

} // namespace kes
