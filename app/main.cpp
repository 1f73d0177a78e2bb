#include "app/SessionEnd.h"
#include "app/frmExplorer.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrane Explorer");
    QApplication::setOrganizationName("Halvorn Technologies");
    kes::frmExplorer window;
    window.Form_Load();
    kes::SaveSettingsWhenSessionEnds(window);
    // The tip runs inside the event loop, so that a session ending while it
    // is open still closes the window and ends the program.
    QTimer::singleShot(0, &window, [&window] { window.ShowStartupTip(); });
    return app.exec();
}
