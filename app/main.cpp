#include "app/CommandLine.h"
#include "app/SessionEnd.h"
#include "app/ShortcutTarget.h"
#include "app/frmExplorer.h"
#include "common/ProgramInfo.h"
#include "platform/MemoryArenas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTimer>

int main(int argc, char* argv[]) {
    kes::platform::LimitMemoryArenas();
    QApplication app(argc, argv); // takes Qt's own options out of argv
    QApplication::setApplicationName("Kestrane Explorer");
    QApplication::setOrganizationName(QLatin1String(kes::kMakerName));
    // The installed desktop entry and icon (share/applications,
    // share/icons/hicolor), so that the desktop groups the window with them.
    QGuiApplication::setDesktopFileName("kestrane-explorer");
    QApplication::setWindowIcon(QIcon::fromTheme("kestrane-explorer"));
    const std::vector<QByteArray> args(argv + 1, argv + argc);
    const QByteArray currentFolder = QFile::encodeName(QDir::currentPath());
    // A shortcut opened from a file manager: open what it points to, and
    // nothing else (no window, no tip).
    const QByteArray shortcut = kes::ShortcutFromArguments(args, currentFolder);
    if (!shortcut.isEmpty()) return kes::OpenShortcutTarget(shortcut);
    const QByteArray folder = kes::FolderFromArguments(args, currentFolder);
    kes::frmExplorer window;
    window.Form_Load();
    kes::SaveSettingsWhenSessionEnds(window);
    // Once the window is up, inside the event loop (so that a session ending
    // while the tip is open still closes the window and ends the program):
    // the tip of the day, then the folder given on the command line, whose
    // scan shows its busy dialog over the window.
    QTimer::singleShot(0, &window, [&window, folder] {
        window.ShowStartupTip();
        if (!folder.isEmpty()) window.OpenFolderSize(folder);
    });
    return app.exec();
}
