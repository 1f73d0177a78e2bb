#include "platform/ShellOpen.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QGuiApplication>

namespace kes::platform {
namespace {

OpenUrlHandler& handlerSlot() {
    static OpenUrlHandler handler;
    return handler;
}

} // namespace

QUrl LocalFileUrl(const std::string& path) {
    // Percent-encode the bytes ourselves: a QString of the path would lose
    // every byte that is not valid UTF-8. What stays plain is what a path of
    // a URL may hold as it is, so valid names give the usual URL.
    const QByteArray bytes(path.data(), qsizetype(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/!$&'()*+,;=:@~"), QUrl::StrictMode);
}

bool OpenWithDefaultApp(const std::string& path) {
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
