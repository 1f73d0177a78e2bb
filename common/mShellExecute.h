#pragma once
// Opening a file with the program the desktop associates with it, wherever
// the program offers to open a file or folder (result rows, the operation
// log, an export file). When the desktop has no program for it, the user
// chooses one in the open-with dialog. Files are named by their raw path
// bytes, so that any name the file system holds can be opened.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kes::mShellExecute {

inline constexpr int SW_SHOWNORMAL = 1;

// Opens `file` for `verb` ("Open"; "Explore" for a folder). Any other verb has
// no desktop handler and goes to the open-with chooser, as does a file for
// which the desktop names no program or which it cannot open. The desktop
// decides how the program's window shows, so `showState` has no effect;
// `parameters` are not passed to a document's program. A program picked in
// the chooser starts in `folder` when given. A failure to start it shows the
// "Runtime Error" message.
void RunShellExecute(const QString& verb, const QByteArray& file, const QString& parameters,
                     const QString& folder, int showState);

// RunShellExecute with "Open", no parameters, no folder, the normal window.
void OpenWithShell(const QByteArray& path);

// The open-with chooser: asks the user for a program to open `file`; returns
// the program and its arguments (the file among them), or nothing when the
// user cancels. The default shows frmOpenWith.
using OpenWithChooser =
    std::function<std::optional<std::vector<std::string>>(QWidget* owner, const QByteArray& file)>;
// Replaces the chooser (tests); an empty one restores the dialog. Returns the
// previous one.
OpenWithChooser SetOpenWithChooser(OpenWithChooser chooser);

} // namespace kes::mShellExecute
