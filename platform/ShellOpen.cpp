#include "platform/ShellOpen.h"

#include "platform/DesktopEntries.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::platform {
namespace {

OpenUrlHandler& handlerSlot() {
    static OpenUrlHandler handler;
    return handler;
}

// What the MIME database reads of a file's content to tell its type.
constexpr qsizetype kMimeProbeBytes = 16384;

// The first bytes of a regular file; nothing when it cannot be read. A FIFO
// or device is never opened (a read could block or have effects).
std::optional<QByteArray> readHead(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    // The name may have been replaced by something else since the stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray head(kMimeProbeBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    head.truncate(got);
    return head;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

QUrl LocalFileUrl(const std::string& path) {
    // Percent-encode the bytes ourselves: a QString of the path would lose
    // every byte that is not valid UTF-8. What stays plain is what a path of
    // a URL may hold as it is, so valid names give the usual URL.
    const QByteArray bytes(path.data(), qsizetype(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/!$&'()*+,;=:@~"),
                             QUrl::StrictMode);
}

std::vector<std::string> FileMimeTypes(const std::string& path) {
    const QMimeDatabase db;
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const QString name = QFile::decodeName(QByteArray::fromStdString(base));
    const std::optional<QByteArray> head = readHead(path);
    const QMimeType type = head ? db.mimeTypeForFileNameAndData(name, *head)
                                : db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid()) return {};
    const QString catchAll = QStringLiteral("application/octet-stream");
    std::vector<std::string> types{type.name().toStdString()};
    for (const QString& alias : type.aliases())
        types.push_back(alias.toStdString());
    for (const QString& parent : type.allAncestors())
        if (parent != catchAll) types.push_back(parent.toStdString());
    return types;
}

bool HasDefaultApp(const std::string& path) {
    const std::vector<std::string> types = FileMimeTypes(path);
    return !types.empty() && !DefaultAppId(types).empty();
}

bool OpenWithDefaultApp(const std::string& path) {
    // The desktop's opener reports success as soon as it starts, even when it
    // then finds no program for the file; so ask the associations first.
    if (!isFolder(path) && !HasDefaultApp(path)) return false;
    const QUrl url = LocalFileUrl(path);
    if (handlerSlot()) return handlerSlot()(url);
    // The desktop services need the GUI application's platform connection.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(url);
}

bool OpenWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
    if (handlerSlot()) return handlerSlot()(url);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(url);
}

OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler) {
    OpenUrlHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace kes::platform
