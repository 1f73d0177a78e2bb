/*
 * Keeps a single help window for the whole program and moves it under whichever window asks for
 * help, so the window still takes input while a modal dialog is open. ShowHelp finds the help
 * folder and reads the context table. It then creates or adopts the window, and finally sets its
 * folder and page. Adopt and HandBackWhenClosed pass the window back up the owner chain when a
 * dialog that held it finishes. DialogHelpKey is an application-wide event filter that turns a
 * plain F1 into ShowHelp with the dialog's own context.
 */
#include "help/mHelp.h"

#include "common/ProgramData.h"
#include "help/HelpContexts.h"
#include "help/frmHelp.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

namespace kes::help {

namespace {

// The QPointer becomes null once the window is deleted, and ShowHelp then builds a new window.
QPointer<frmHelp>& helpWindow() {
    static QPointer<frmHelp> window;
    return window;
}

QString& folderOverride() {
    static QString folder;
    return folder;
}

// Moves the help window to `ownerWindow`, so that it takes input while that
// window is modal, and closes with it.
void Adopt(frmHelp& help, QWidget* ownerWindow);

// When a dialog that held the help window closes, the window goes back to
// the dialog's owner and stays as it was.
void HandBackWhenClosed(frmHelp& help, QWidget* ownerWindow) {
    auto* dialog = qobject_cast<QDialog*>(ownerWindow);
    if (!dialog) return;
    // The connection fires once and is tied to the help window, so it lapses if that window is
    // destroyed; it does nothing if the window has since moved under another owner.
    QObject::connect(dialog, &QDialog::finished, &help, [&help, dialog] {
        if (help.parentWidget() != dialog) return;
        QWidget* next = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        Adopt(help, next);
    }, Qt::SingleShotConnection);
}

void Adopt(frmHelp& help, QWidget* ownerWindow) {
    // Adopting the same owner again returns early, so no second "finished" connection is added.
    if (help.parentWidget() == ownerWindow) return;
    const bool shown = help.isVisible();
    const QRect place = help.geometry();
    // setParent hides a widget, so the saved visibility and geometry are restored afterwards;
    // passing the current flags keeps it a separate window.
    help.setParent(ownerWindow, help.windowFlags());
    help.setGeometry(place);
    if (shown) help.show();
    HandBackWhenClosed(help, ownerWindow);
}

class DialogHelpKey : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* window = widget->window();
        QString name = QString::fromLatin1(window->metaObject()->className());
        // Only the last part of a qualified class name is kept; for example, "ns::frmFind" becomes
        // "frmFind".
        name = name.mid(name.lastIndexOf(':') + 1);
        const int context = DialogHelpContext(name);
        // Dialogs without a page of their own get the F1 key as usual.
        if (context == kHelpDefault) return false;
        ShowHelp(window, context);
        return true;
    }
};

} // namespace

QString HelpFolder() {
    if (!folderOverride().isEmpty())
        return QFileInfo(folderOverride()).isDir() ? QFileInfo(folderOverride()).absoluteFilePath() : QString();
    return FindDataFolder(kHelpFolderName);
}

void SetHelpFolder(const QString& folder) {
    folderOverride() = folder;
}

frmHelp* HelpWindow() {
    return helpWindow().data();
}

void ShowHelp(QWidget* owner, int context) {
    const QString folder = HelpFolder();
    const ContextTable table =
        folder.isEmpty() ? ContextTable() : ReadContextTable(folder + "/" + kContextTableName);
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    QPointer<frmHelp>& window = helpWindow();
    if (!window) {
        window = new frmHelp(ownerWindow);
        // Closing only hides the window, so its history and place survive until the next request.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        HandBackWhenClosed(*window, ownerWindow);
    } else {
        Adopt(*window, ownerWindow);
    }
    window->SetFolder(folder);
    window->ShowPage(PageForContext(context, table));
    window->show();
    window->raise();
    window->activateWindow();
}

void InstallDialogHelpKey() {
    static QPointer<DialogHelpKey> filter;
    // The static QPointer makes later calls return early; the filter is a child of the application
    // object.
    if (filter || !qApp) return;
    filter = new DialogHelpKey(qApp);
    qApp->installEventFilter(filter);
}

} // namespace kes::help
