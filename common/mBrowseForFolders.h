#pragma once
// The folder chooser that every location box of the program uses.
#include <QString>

class QWidget;

namespace kes::mBrowseForFolders {

inline const QString kBrowseTitle = QStringLiteral("Browse for location to search from");

// Lets the user choose a folder, starting at `defaultPath` when it is given.
// Returns the chosen folder, or `defaultPath` unchanged when the user
// cancels. `newStyle` asks for the chooser with an edit box and a new-folder
// button; the platform's folder dialog always has both.
QString BrowseForFolder(QWidget* owner, const QString& defaultPath, bool newStyle);

} // namespace kes::mBrowseForFolders
