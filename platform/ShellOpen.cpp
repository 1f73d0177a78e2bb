#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace kes::platform {
namespace {

OpenUrlHandler& handlerSlot() {
    static OpenUrlHandler handler;
    return handler;
}

} // namespace

QUrl LocalFileUrl(const QString& path) { return QUrl::fromLocalFile(path); }

bool OpenWithDefaultApp(const QString& path) {
    const QUrl url = LocalFileUrl(path);
    if (handlerSlot()) return handlerSlot()(url);
    // The desktop services need the GUI application's platform connection.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(url);
}

OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler) {
    OpenUrlHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace kes::platform
