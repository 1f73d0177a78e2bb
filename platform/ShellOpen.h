#pragma once
// Handing a file to the desktop: the program the desktop associates with
// the file's type opens it. Paths are raw bytes, as the file system has them.
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

namespace kes::platform {

// The file URL of a local path given as raw bytes; "#", "%", spaces, bytes
// that are not valid UTF-8 and the like are percent-encoded, so that the URL
// names exactly this file.
QUrl LocalFileUrl(const std::string& path);

// The MIME type of the file by its content and name (by name alone when it
// cannot be read, or is no regular file), then its aliases and the types it
// derives from, nearest first. The catch-all application/octet-stream is
// listed only when it is the file's own type: a program for any binary data
// is no program for this file.
std::vector<std::string> FileMimeTypes(const std::string& path);

// Whether the desktop names a program that opens this file: the default
// application of its MIME type or of a type it derives from (DefaultAppId).
bool HasDefaultApp(const std::string& path);

// Asks the desktop to open the file or folder with its default application.
// False when the desktop has no program for a file (HasDefaultApp), when it
// could not pass it to any program, or when there is no desktop session, as
// in a program without a window. A folder goes to the desktop as it is.
bool OpenWithDefaultApp(const std::string& path);

// Asks the desktop to open a web address (http, https or mailto) in the
// user's browser or mail program. Any other kind of address is refused
// (false) without reaching the desktop. False too when the desktop could not
// pass it on, or when there is no desktop session.
bool OpenWebAddress(const QUrl& url);

// Replaces the desktop (tests): the handler receives the URL and answers
// whether it was opened. An empty handler restores it. Returns the previous one.
using OpenUrlHandler = std::function<bool(const QUrl&)>;
OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler);

} // namespace kes::platform
