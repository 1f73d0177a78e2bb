#pragma once
// Handing a file to the desktop: the program the desktop associates with
// the file's type opens it. Paths are raw bytes, as the file system has them.
#include <QUrl>
#include <functional>
#include <string>

namespace kes::platform {

// The file URL of a local path given as raw bytes; "#", "%", spaces, bytes
// that are not valid UTF-8 and the like are percent-encoded, so that the URL
// names exactly this file.
QUrl LocalFileUrl(const std::string& path);

// Asks the desktop to open the file or folder with its default application.
// False when the desktop could not pass it to any program (or when there is
// no desktop session, as in a program without a window).
bool OpenWithDefaultApp(const std::string& path);

// Replaces the desktop (tests): the handler receives the URL and answers
// whether it was opened. An empty handler restores it. Returns the previous one.
using OpenUrlHandler = std::function<bool(const QUrl&)>;
OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler);

} // namespace kes::platform
