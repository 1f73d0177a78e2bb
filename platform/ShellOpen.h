#pragma once
// Handing a file to the desktop: the program the desktop associates with
// the file's type opens it.
#include <QString>
#include <QUrl>
#include <functional>

namespace kes::platform {

// The file URL of a local path; "#", "%", spaces and the like are encoded so
// that the URL names exactly this file.
QUrl LocalFileUrl(const QString& path);

// Asks the desktop to open the file or folder with its default application.
// False when the desktop could not pass it to any program (or when there is
// no desktop session, as in a program without a window).
bool OpenWithDefaultApp(const QString& path);

// Replaces the desktop (tests): the handler receives the URL and answers
// whether it was opened. An empty handler restores it. Returns the previous one.
using OpenUrlHandler = std::function<bool(const QUrl&)>;
OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler);

} // namespace kes::platform
