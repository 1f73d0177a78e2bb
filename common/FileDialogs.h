#pragma once
// Folder and file choosers go through these functions, so that tests can
// answer them with a script instead of a person.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileDialog;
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
    QString defaultSuffix; // added to a name without one when the chosen filter names no suffix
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

// The suffix a save filter stands for: "txt" for "Text Documents (*.txt)";
// empty for a filter of several patterns or of "*".
QString SuffixOfFilter(const QString& filter);

// The save dialog that ChooseSaveFile shows, set up from `req`. The name the
// user keeps or types without a suffix gets the suffix of the filter chosen
// at that moment.
std::unique_ptr<QFileDialog> MakeSaveFileDialog(QWidget* owner, const SaveFileRequest& req);

using FolderHandler = std::function<QString(QWidget*, const FolderRequest&)>;
using SaveFileHandler = std::function<SaveFileAnswer(QWidget*, const SaveFileRequest&)>;

// Replace the real dialogs (tests); empty handlers restore them.
FolderHandler SetFolderHandler(FolderHandler h);
SaveFileHandler SetSaveFileHandler(SaveFileHandler h);

} // namespace kes
