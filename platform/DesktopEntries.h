#pragma once
// The desktop's installed applications, read from the *.desktop files of the
// XDG applications folders, and the command line that starts one of them
// with a given file.
#include <optional>
#include <string>
#include <vector>

namespace kes::platform {

struct DesktopApp {
    std::string id;   // desktop file id: path below the applications folder, "/" as "-"
    std::string name; // Name=
    std::string exec; // Exec= with the value escapes resolved
    std::string icon; // Icon=
    std::string file; // the .desktop file itself
};

// $XDG_DATA_HOME/applications, then the applications folder of every entry of
// $XDG_DATA_DIRS (with the XDG defaults when they are unset).
std::vector<std::string> ApplicationFolders();

// Every application that the folders offer for starting: one per desktop file
// id (the first folder wins), without hidden or NoDisplay entries, without
// programs that need a terminal (started detached they would show nothing) and
// entries whose Exec is missing or whose TryExec program is not installed;
// sorted by name, ignoring letter case.
std::vector<DesktopApp> FindDesktopApps(const std::vector<std::string>& folders = ApplicationFolders());

// The XDG mimeapps.list files, most important first: for $XDG_CONFIG_HOME,
// each folder of $XDG_CONFIG_DIRS, then each applications folder
// (ApplicationFolders), the lists named after the desktops of
// $XDG_CURRENT_DESKTOP ("gnome-mimeapps.list") before "mimeapps.list".
std::vector<std::string> MimeAppsLists();

// The desktop file id of the program that opens a file of these MIME types
// by default, or empty text when the desktop has none. `mimeTypes` holds the
// file's own type first, then the types it derives from, nearest first; each
// type is tried in turn: a [Default Applications] entry of the lists (the
// first installed program of the first list naming any), then [Added
// Associations] less [Removed Associations], then the desktop files whose
// MimeType= names the type. Only programs that can be started count: not
// deleted (Hidden), with an Exec, not needing a terminal, TryExec installed;
// NoDisplay ones do count (many viewers are not in any menu).
std::string DefaultAppId(const std::vector<std::string>& mimeTypes,
                         const std::vector<std::string>& lists = MimeAppsLists(),
                         const std::vector<std::string>& folders = ApplicationFolders());

// Reads the [Desktop Entry] group of a desktop file's text. Nothing when the
// entry is not an application that FindDesktopApps would list.
std::optional<DesktopApp> ParseDesktopEntry(const std::string& text);

// The program and its arguments for opening `file` with `app`: Exec split at
// unquoted spaces, quotes and escapes removed, %f %F %u %U replaced by the file
// as one argument (the file is appended when Exec names none), %i %c %k
// expanded, %% made "%", other field codes dropped. Empty when Exec cannot be
// read (an unclosed quote).
std::vector<std::string> ExpandExec(const DesktopApp& app, const std::string& file);

} // namespace kes::platform
