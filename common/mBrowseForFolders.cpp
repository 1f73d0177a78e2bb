/*
 * Lets the user pick a folder and turns the chooser's text back into raw path bytes for location
 * lists. BrowseForFolder runs the chooser; FolderPathBytes repairs names that were not valid
 * UTF-8; BrowseIntoLocationList chains both and puts the result on top of a combo.
 */
#include "common/mBrowseForFolders.h"

#include "common/FileDialogs.h"
#include "common/mComboItem.h"
#include "common/mTrimNull.h"
#include "platform/FolderAccess.h"

#include <QFile>
#include <QStringList>

namespace kes::mBrowseForFolders {

QString BrowseForFolder(QWidget* owner, const QString& defaultPath, bool /*newStyle*/) {
    const QString chosen = ChooseFolder(owner, FolderRequest{kBrowseTitle, defaultPath});
    // On cancel the default comes back, so with an empty default the caller sees empty text, which
    // BrowseIntoLocationList takes as "nothing chosen".
    if (chosen.isEmpty()) return defaultPath;
    return mTrimNull::TrimNull(chosen);
}

QByteArray FolderPathBytes(const QString& chosen) {
    const QByteArray plain = QFile::encodeName(chosen);
    // The plain encoding is kept when nothing was replaced, the path is relative, or the folder it
    // names can be listed.
    if (!chosen.contains(QChar::ReplacementCharacter) || !chosen.startsWith('/') ||
        platform::FolderListError(plain.toStdString()) == 0)
        return plain;
    std::string path;
    for (const QString& part : chosen.split('/', Qt::SkipEmptyParts)) {
        if (!part.contains(QChar::ReplacementCharacter)) {
            path += '/' + QFile::encodeName(part).toStdString();
            continue;
        }
        std::string match;
        int matches = 0;
        // Searches the folder built so far, or the root before any component has been added.
        for (const std::string& name : platform::FolderEntryNames(path.empty() ? "/" : path)) {
            if (QFile::decodeName(QByteArray::fromStdString(name)) != part) continue;
            match = name;
            ++matches;
        }
        // No match, or several names reading alike, abandons the repair for the whole path.
        if (matches != 1) return plain;
        path += '/' + match;
    }
    return QByteArray::fromStdString(path.empty() ? "/" : path);
}

bool BrowseIntoLocationList(QWidget* owner, QComboBox* locations, bool newStyle) {
    const QString chosen = BrowseForFolder(owner, QString(), newStyle);
    if (chosen.isEmpty()) return false;
    mComboItem::PutPathOnTop(locations, FolderPathBytes(chosen));
    return true;
}

} // namespace kes::mBrowseForFolders
