/*
 * Opens a shortcut's target from the command line. The shortcut is read, and any problem with it
 * or with its target becomes a single message text. Problems in the shortcut itself are checked
 * first, then whether its target can be reached, and only an empty text lets the target go to the
 * desktop shell.
 */
#include "app/ShortcutTarget.h"

#include "common/MsgBox.h"
#include "common/mShellExecute.h"
#include "platform/ShellLinkReader.h"

#include <QFile>
#include <cerrno>
#include <system_error>

namespace kes {
namespace {

// Uses the standard generic error category, so the text is the C library's description of the
// errno value.
QString ErrorText(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

// What is wrong with the shortcut, as the message says it; empty when the
// shortcut is sound.
QString ProblemText(const QString& name, const platform::ShellLinkTarget& link) {
    switch (link.problem) {
    case platform::ShellLinkProblem::None:
        return {};
    case platform::ShellLinkProblem::CannotRead:
        return QStringLiteral("The shortcut %1 cannot be read: %2.").arg(name, ErrorText(link.error));
    case platform::ShellLinkProblem::NotAShortcut:
        return QStringLiteral("%1 is not a shortcut.").arg(name);
    case platform::ShellLinkProblem::Damaged:
        return QStringLiteral("The shortcut %1 is damaged: it is cut short, or its parts do not "
                              "fit together.")
            .arg(name);
    case platform::ShellLinkProblem::NoTarget:
        return QStringLiteral("The shortcut %1 does not name the file it points to.").arg(name);
    }
    // Reached only for a value outside the listed enumerators, which then counts as no problem.
    return {};
}

} // namespace

int OpenShortcutTarget(const QByteArray& shortcut) {
    const QString name = QFile::decodeName(shortcut);
    const platform::ShellLinkTarget link = platform::ReadShellLink(shortcut.toStdString());
    QString problem = ProblemText(name, link);
    if (problem.isEmpty()) {
        const QString target = QFile::decodeName(QByteArray::fromStdString(link.path));
        const int error = platform::LinkTargetError(link.path);
        // A missing target and a path step that is not a folder both read as "does not exist"; any
        // other nonzero error quotes the system's text for it.
        if (error == ENOENT || error == ENOTDIR)
            problem = QStringLiteral("The shortcut %1 cannot be opened: the file it points to, "
                                     "%2, does not exist.")
                          .arg(name, target);
        else if (error != 0)
            problem = QStringLiteral("The shortcut %1 cannot be opened: the file it points to, "
                                     "%2, cannot be reached: %3.")
                          .arg(name, target, ErrorText(error));
    }
    if (!problem.isEmpty()) {
        ShowMessage(nullptr, QLatin1String(kProgramTitle), problem, MsgIcon::Critical);
        return 1;
    }
    mShellExecute::OpenWithShell(QByteArray::fromStdString(link.path));
    return 0;
}

} // namespace kes
