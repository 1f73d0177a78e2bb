#include "app/SessionEnd.h"
#include "app/frmExplorer.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrane Explorer");
    QApplication::setOrganizationName("Halvorn Technologies");
    kes::frmExplorer window;
    window.Form_Load();
    kes::SaveSettingsWhenSessionEnds(window);
    return app.exec();
}
