/*
 * Each chooser first checks a static handler slot and, when one is installed, returns its answer
 * without showing anything; otherwise it runs a real QFileDialog. Setting a handler moves the old
 * one out and returns it, so a test can put it back afterwards.
 */
#include "common/FileDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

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

QString SuffixOfFilter(const QString& filter) {
    // Only a filter ending in one parenthesised "*.ext" pattern matches: "Text Documents (*.txt)"
    // gives "txt", while "Images (*.png *.jpg)" and "All Files (*)" do not match and give empty.
    static const QRegularExpression single(QStringLiteral(R"(\(\s*\*\.([^\s()*?]+)\s*\)\s*$)"));
    const QRegularExpressionMatch m = single.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

std::unique_ptr<QFileDialog> MakeSaveFileDialog(QWidget* owner, const SaveFileRequest& req) {
    auto dlg = std::make_unique<QFileDialog>(owner, req.title);
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    dlg->setNameFilters(req.filters);
    if (!req.startFolder.isEmpty()) dlg->setDirectory(req.startFolder);
    if (!req.defaultName.isEmpty()) dlg->selectFile(req.defaultName);
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !req.confirmOverwrite);
    // The suffix follows the chosen filter: "Results" saved as a text document
    // becomes "Results.txt", not "Results.csv".
    auto suffixFor = [fallback = req.defaultSuffix](const QString& filter) {
        const QString own = SuffixOfFilter(filter);
        return own.isEmpty() ? fallback : own;
    };
    // The starting suffix comes from the first filter, the one the dialog shows first; with no
    // filters the request's fallback is used.
    dlg->setDefaultSuffix(suffixFor(req.filters.isEmpty() ? QString() : req.filters.first()));
    QFileDialog* raw = dlg.get();
    // The dialog itself is the connection's context, so the connection ends when the dialog is
    // destroyed and raw is never used after that.
    QObject::connect(raw, &QFileDialog::filterSelected, raw,
                     [raw, suffixFor](const QString& filter) { raw->setDefaultSuffix(suffixFor(filter)); });
    return dlg;
}

SaveFileAnswer ChooseSaveFile(QWidget* owner, const SaveFileRequest& req) {
    if (saveSlot()) return saveSlot()(owner, req);
    const std::unique_ptr<QFileDialog> dlg = MakeSaveFileDialog(owner, req);
    // A rejected dialog and an empty selection both give the default answer, whose empty path
    // means cancelled.
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return {};
    return {dlg->selectedFiles().first(), dlg->selectedNameFilter()};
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
