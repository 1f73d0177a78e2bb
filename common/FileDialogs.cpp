#include "common/FileDialogs.h"

#include <QFileDialog>

namespace kes {
namespace {
FolderHandler& folderSlot() {
    static FolderHandler h;
    return h;
}
SaveFileHandler& saveSlot() {
    static SaveFileHandler h;
    return h;
}
} // namespace

QString ChooseFolder(QWidget* owner, const FolderRequest& req) {
    if (folderSlot()) return folderSlot()(owner, req);
    return QFileDialog::getExistingDirectory(owner, req.title, req.startFolder,
                                             QFileDialog::ShowDirsOnly);
}

SaveFileAnswer ChooseSaveFile(QWidget* owner, const SaveFileRequest& req) {
    if (saveSlot()) return saveSlot()(owner, req);
    QFileDialog dlg(owner, req.title);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(req.filters);
    if (!req.startFolder.isEmpty()) dlg.setDirectory(req.startFolder);
    if (!req.defaultName.isEmpty()) dlg.selectFile(req.defaultName);
    if (!req.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(req.defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !req.confirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return {dlg.selectedFiles().first(), dlg.selectedNameFilter()};
}

FolderHandler SetFolderHandler(FolderHandler h) {
    FolderHandler old = std::move(folderSlot());
    folderSlot() = std::move(h);
    return old;
}

SaveFileHandler SetSaveFileHandler(SaveFileHandler h) {
    SaveFileHandler old = std::move(saveSlot());
    saveSlot() = std::move(h);
    return old;
}

} // namespace kes
