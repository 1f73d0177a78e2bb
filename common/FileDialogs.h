#pragma once
// Folder and file choosers go through these functions, so that tests can
// answer them with a script instead of a person.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kes {

struct FolderRequest {
    QString title;
    QString startFolder;
};

struct SaveFileRequest {
    QString title;
    QStringList filters;   // "Comma Separated (*.csv)", ...
    QString defaultName;   // file name proposed in the name box
    QString startFolder;   // folder shown first
    QString defaultSuffix; // added when the user types a name without one
    bool confirmOverwrite = true;
};

struct SaveFileAnswer {
    QString path;           // empty when cancelled
    QString selectedFilter; // one of the request's filters
};

// Returns the chosen folder, or an empty text when the user cancelled.
QString ChooseFolder(QWidget* owner, const FolderRequest& req);
// Returns the chosen file and filter; an empty path when the user cancelled.
SaveFileAnswer ChooseSaveFile(QWidget* owner, const SaveFileRequest& req);

using FolderHandler = std::function<QString(QWidget*, const FolderRequest&)>;
using SaveFileHandler = std::function<SaveFileAnswer(QWidget*, const SaveFileRequest&)>;

// Replace the real dialogs (tests); empty handlers restore them.
FolderHandler SetFolderHandler(FolderHandler h);
SaveFileHandler SetSaveFileHandler(SaveFileHandler h);

} // namespace kes
