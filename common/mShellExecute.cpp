/*
 * Opens a file by its raw path bytes: open-like verbs first go to the desktop's default program,
 * and anything else, or a file the desktop does not open, goes to an open-with chooser whose
 * command is started detached. The chooser lives in one function-local static that every call
 * shares; SetOpenWithChooser swaps it, and while it is empty the frmOpenWith dialog is used. A
 * failed start is reported with the "Runtime Error" message box.
 */
#include "common/mShellExecute.h"

#include "common/MsgBox.h"
#include "common/ProgramInfo.h"
#include "common/frmOpenWith.h"
#include "platform/ShellOpen.h"
#include "platform/StartProcess.h"

#include <QApplication>
#include <QFile>
#include <system_error>

namespace kes::mShellExecute {
namespace {

// Starts empty, which chooseProgram reads as "use the dialog".
OpenWithChooser& chooserSlot() {
    static OpenWithChooser chooser;
    return chooser;
}

std::optional<std::vector<std::string>> chooseProgram(QWidget* owner, const QByteArray& file) {
    if (chooserSlot()) return chooserSlot()(owner, file);
    // Without a QApplication (a core-only application) no dialog can be shown, so the user chooses
    // nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    return frmOpenWith::Choose(owner, file);
}

// An empty verb counts as open, and the match ignores case, so OpenWithShell's "Open" qualifies.
bool verbOpens(const QString& verb) {
    return verb.isEmpty() || verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0 ||
           verb.compare(QLatin1String("explore"), Qt::CaseInsensitive) == 0;
}

void showRuntimeError(int number, const QString& description) {
    ShowMessage(nullptr, QStringLiteral("Runtime Error"),
                QStringLiteral("Please report this error to ") + QLatin1String(kSupportEmail) +
                    QStringLiteral(".\r\n\r\nFunction: RunShellExecute") + QString::number(number) +
                    QStringLiteral(": ") + description,
                MsgIcon::Critical, MsgButtons::Ok);
}

} // namespace

void RunShellExecute(const QString& verb, const QByteArray& file, const QString& /*parameters*/,
                     const QString& folder, int /*showState*/) {
    if (file.isEmpty()) return; // nothing to open, nothing to choose a program for
    // Any other verb skips the desktop entirely, and a failed default open falls through to the
    // chooser.
    if (verbOpens(verb) && platform::OpenWithDefaultApp(file.toStdString())) return;

    // No program for it: let the user pick one.
    const auto command = chooseProgram(QApplication::activeWindow(), file);
    if (!command) return;
    // The folder is converted to the file system's encoding; a non-zero result is an error number
    // described by the generic error category.
    const int err = platform::StartDetached(*command, QFile::encodeName(folder).toStdString());
    if (err != 0)
        showRuntimeError(err, QString::fromStdString(std::generic_category().message(err)));
}

void OpenWithShell(const QByteArray& path) {
    RunShellExecute(QStringLiteral("Open"), path, QString(), QString(), SW_SHOWNORMAL);
}

// The old chooser is moved out before the new one is installed, so the caller can restore it
// later.
OpenWithChooser SetOpenWithChooser(OpenWithChooser chooser) {
    OpenWithChooser old = std::move(chooserSlot());
    chooserSlot() = std::move(chooser);
    return old;
}

} // namespace kes::mShellExecute
