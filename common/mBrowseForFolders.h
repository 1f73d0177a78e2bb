#pragma once
// The folder chooser that every location box of the program uses.
#include <QByteArray>
#include <QString>

class QComboBox;
class QWidget;

namespace kes::mBrowseForFolders {

inline const QString kBrowseTitle = QStringLiteral("Browse for location to search from");

// Lets the user choose a folder, starting at `defaultPath` when it is given.
// Returns the chosen folder, or `defaultPath` unchanged when the user
// cancels. `newStyle` asks for the chooser with an edit box and a new-folder
// button; the platform's folder dialog always has both.
QString BrowseForFolder(QWidget* owner, const QString& defaultPath, bool newStyle);

// The raw bytes of a folder path that the chooser returned. The chooser
// hands paths over as text, in which each byte of a name that is not valid
// UTF-8 became a replacement character; such a name is found again among
// its folder's entries when exactly one of them reads as that text. A path
// that cannot be matched so (no entry, or several alike) comes back as the
// bytes of its text.
QByteArray FolderPathBytes(const QString& chosen);

// The browse button of a location list: lets the user choose a folder and
// puts its bytes on top of `locations`. True when a folder was chosen.
bool BrowseIntoLocationList(QWidget* owner, QComboBox* locations, bool newStyle);

} // namespace kes::mBrowseForFolders
