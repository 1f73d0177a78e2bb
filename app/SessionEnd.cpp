#include "app/SessionEnd.h"

#include "app/frmExplorer.h"
#include "platform/TerminationSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

namespace kes {

void SaveSettingsWhenSessionEnds(frmExplorer& window) {
    // The session manager asks for the program's data before the session
    // ends; the program may be killed right after, so the settings are
    // written now. If the logout is cancelled, the program runs on and
    // saves again when it closes.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.SaveSettings(); });

    // A termination signal closes the window through the event loop, exactly
    // as Exit does; the signal handler itself only writes a byte.
    const int fd = platform::CatchTerminationSignals();
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, fd] {
        if (platform::TakeTerminationSignal(fd) == 0) return;
        // A modal window over it (the tip of the day) would keep the program
        // running after the main window closed: end every event loop.
        if (window.close()) QCoreApplication::quit();
    });
}

} // namespace kes
