/*
 * Lists the installed applications from the .desktop files of the XDG folders, picks the default
 * one for a MIME type from the mimeapps.list files, and turns an entry's Exec line into an
 * argument list for one file. forEachDesktopFile walks the folders in order and hands each desktop
 * file id's text to its caller exactly once. readEntry parses that text into fields, and startable
 * judges them. FindDesktopApps and DefaultAppId both build on that walk; DefaultAppId also reads
 * the lists through readMimeAppsList. ExpandExec needs only an app's stored fields. Nothing is
 * kept between calls: the environment and the files are read anew each time.
 */
#include "platform/DesktopEntries.h"

#include "platform/StartProcess.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace kes::platform {
namespace {

// A variable that is set but empty counts as unset, so XDG_DATA_HOME="" still falls back to the
// default.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// Only space, tab and carriage return are stripped; the carriage return covers CRLF line ends,
// which getline leaves on the line. A line of blanks only gives empty text.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The escapes of a desktop file's string values: \s \n \t \r \\.
std::string unescapeValue(const std::string& v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape such as "\q" keeps both characters unchanged.
        default: out += '\\'; out += v[i]; break;
        }
    }
    return out;
}

// Exec split into arguments: double quotes group, and inside them a
// backslash makes the next character literal.
std::optional<std::vector<std::string>> splitExec(const std::string& exec) {
    std::vector<std::string> args;
    std::string cur;
    // inArg tells an empty quoted argument from no argument at all, so "" followed by a space
    // still yields one empty argument.
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < exec.size()) cur += exec[++i];
            else cur += c;
        } else if (c == '"') {
            // A quote also starts an argument and joins what touches it, so a"b c" becomes the one
            // argument "ab c".
            quoted = inArg = true;
        } else if (c == ' ' || c == '\t') {
            if (inArg) args.push_back(cur);
            cur.clear();
            inArg = false;
        } else {
            cur += c;
            inArg = true;
        }
    }
    // An unclosed quote makes the whole line unreadable rather than guessing where the argument
    // ends.
    if (quoted) return std::nullopt;
    if (inArg) args.push_back(cur);
    return args;
}

bool isTrue(const std::string& v) { return v == "true" || v == "1"; }

// A list value: "a;b;c;" with escapes resolved, empty items dropped.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    std::string cur;
    for (size_t i = 0; i < value.size(); ++i) {
        // Only "\;" is resolved here, into a literal semicolon inside an item; any other backslash
        // stays as written.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            cur += ';';
            ++i;
        } else if (value[i] == ';') {
            // Empty items are dropped, so "a;;b;" gives exactly two items, a and b.
            if (!cur.empty()) items.push_back(cur);
            cur.clear();
        } else {
            cur += value[i];
        }
    }
    if (!cur.empty()) items.push_back(cur);
    return items;
}

std::string readText(const fs::path& file) {
    // A file that cannot be opened reads as empty text, so a missing mimeapps.list adds nothing
    // and a missing desktop file has no fields.
    std::ifstream f(file, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
}

// Calls `fn` once per desktop file id with the file and its text; the first
// folder that has an id decides it, even when its entry is hidden.
template <class Fn> void forEachDesktopFile(const std::vector<std::string>& folders, Fn fn) {
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            ec);
        // An error opening or advancing a folder ends the walk of that folder only; unreadable
        // subfolders are passed over.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
            std::string id = fs::relative(p, folder, ec).generic_string();
            if (ec) continue;
            // The id is the path below the folder with "/" turned to "-", so "kde/foo.desktop"
            // becomes "kde-foo.desktop".
            std::replace(id.begin(), id.end(), '/', '-');
            // seen spans all folders, so an id met in an earlier folder hides every later file
            // with the same id.
            if (!seen.insert(id).second) continue;
            fn(id, p.string(), readText(p));
        }
    }
}

// The keys of a [Desktop Entry] group that decide whether and how it starts.
struct EntryFields {
    DesktopApp app;
    std::string type, tryExec;
    bool hidden = false, noDisplay = false, terminal = false;
    std::vector<std::string> mimeTypes;
};

// Only keys inside the [Desktop Entry] group are read; any later header turns reading off again. A
// repeated key keeps its last value, and localized keys such as "Name[de]" match nothing and are
// ignored.
EntryFields readEntry(const std::string& text) {
    EntryFields f;
    bool inEntry = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string raw = trim(line.substr(eq + 1));
        // MimeType is split from the raw value so that "\;" still marks a literal semicolon; the
        // other keys take the unescaped value.
        const std::string value = unescapeValue(raw);
        if (key == "Type")
            f.type = value;
        else if (key == "Name")
            f.app.name = value;
        else if (key == "Exec")
            f.app.exec = value;
        else if (key == "Icon")
            f.app.icon = value;
        else if (key == "TryExec")
            f.tryExec = value;
        else if (key == "Hidden")
            f.hidden = isTrue(value);
        else if (key == "NoDisplay")
            f.noDisplay = isTrue(value);
        else if (key == "Terminal")
            f.terminal = isTrue(value);
        else if (key == "MimeType")
            f.mimeTypes = splitList(raw);
    }
    return f;
}

// An application that can be started detached: not deleted (Hidden), with a
// command, no terminal (it would show nothing), its TryExec program installed.
bool startable(const EntryFields& f) {
    // NoDisplay is not checked here: DefaultAppId counts such entries, while ParseDesktopEntry
    // rejects them itself.
    if (f.type != "Application" || f.hidden || f.terminal || f.app.exec.empty()) return false;
    return f.tryExec.empty() || !FindProgram(f.tryExec).empty();
}

// The groups of one mimeapps.list: MIME type -> desktop file ids, in order.
struct MimeAppsList {
    std::map<std::string, std::vector<std::string>> defaults, added, removed;
};

MimeAppsList readMimeAppsList(const std::string& file) {
    MimeAppsList list;
    // group stays null before the first header and under unknown headers, so their lines are
    // skipped.
    std::map<std::string, std::vector<std::string>>* group = nullptr;
    std::istringstream in(readText(file));
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line == "[Default Applications]"   ? &list.defaults
                    : line == "[Added Associations]"   ? &list.added
                    : line == "[Removed Associations]" ? &list.removed
                                                       : nullptr;
            continue;
        }
        const size_t eq = line.find('=');
        if (!group || eq == std::string::npos) continue;
        // A type named again, in the same group or a repeated one, appends its ids after the
        // earlier ones.
        std::vector<std::string>& ids = (*group)[trim(line.substr(0, eq))];
        for (std::string& id : splitList(trim(line.substr(eq + 1))))
            ids.push_back(std::move(id));
    }
    return list;
}

} // namespace

std::vector<std::string> ApplicationFolders() {
    const std::string home = envOr("HOME", "");
    std::vector<std::string> folders;
    // With neither XDG_DATA_HOME nor HOME set, the user's own folder is left out.
    const std::string dataHome = envOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
    if (!dataHome.empty()) folders.push_back(dataHome + "/applications");
    // Entries are split at ":" and empty ones, as in "a::b", are skipped.
    std::stringstream dirs(envOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty()) folders.push_back(d + "/applications");
    return folders;
}

std::optional<DesktopApp> ParseDesktopEntry(const std::string& text) {
    const EntryFields f = readEntry(text);
    // Beyond being startable, a listed app must be shown in menus and have a name.
    if (!startable(f) || f.noDisplay || f.app.name.empty()) return std::nullopt;
    return f.app;
}

std::vector<DesktopApp> FindDesktopApps(const std::vector<std::string>& folders) {
    std::vector<DesktopApp> apps;
    forEachDesktopFile(
        folders, [&](const std::string& id, const std::string& file, const std::string& text) {
            if (auto app = ParseDesktopEntry(text)) {
                app->id = id;
                app->file = file;
                apps.push_back(std::move(*app));
            }
        });
    // Equal names, ignoring case, fall back to the id, so the order does not depend on the folder
    // walk.
    std::sort(apps.begin(), apps.end(), [](const DesktopApp& a, const DesktopApp& b) {
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return apps;
}

std::vector<std::string> MimeAppsLists() {
    const std::string home = envOr("HOME", "");
    // Desktop-specific lists come before the general one of the same folder.
    std::vector<std::string> desktops;
    // "GNOME:Unity" yields "gnome-mimeapps.list" then "unity-mimeapps.list", both before
    // "mimeapps.list" in each folder.
    std::stringstream current(envOr("XDG_CURRENT_DESKTOP", ""));
    for (std::string d; std::getline(current, d, ':');) {
        if (d.empty()) continue;
        std::transform(d.begin(), d.end(), d.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        desktops.push_back(d);
    }
    std::vector<std::string> lists;
    auto addFolder = [&](const std::string& folder) {
        if (folder.empty()) return;
        for (const std::string& d : desktops)
            lists.push_back(folder + "/" + d + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    };
    // Order of importance: the user's config folder, then the system config folders, then the
    // applications folders.
    addFolder(envOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config"));
    std::stringstream configDirs(envOr("XDG_CONFIG_DIRS", "/etc/xdg"));
    for (std::string d; std::getline(configDirs, d, ':');)
        addFolder(d);
    for (const std::string& apps : ApplicationFolders())
        addFolder(apps);
    return lists;
}

std::string DefaultAppId(const std::vector<std::string>& mimeTypes,
                         const std::vector<std::string>& lists,
                         const std::vector<std::string>& folders) {
    // Every desktop file id once (the first folder decides), whether it can
    // start a program, and the types it declares.
    struct Installed {
        bool startable = false;
        std::vector<std::string> mimeTypes;
    };
    std::map<std::string, Installed> installed;
    std::vector<std::string> idsInOrder;
    forEachDesktopFile(folders,
                       [&](const std::string& id, const std::string&, const std::string& text) {
                           EntryFields f = readEntry(text);
                           // Entries that cannot start are still recorded. Such an id hides files
                           // with the same id in later folders and never counts as usable.
                           installed[id] = Installed{startable(f), std::move(f.mimeTypes)};
                           idsInOrder.push_back(id);
                       });
    auto usable = [&](const std::string& id) {
        const auto it = installed.find(id);
        return it != installed.end() && it->second.startable;
    };

    std::vector<MimeAppsList> parsed;
    for (const std::string& list : lists)
        parsed.push_back(readMimeAppsList(list));

    // Types are tried in turn, so any match for the file's own type wins over a default for a
    // parent type, even one from a more important list.
    for (const std::string& type : mimeTypes) {
        // A default named for the type: the first installed one of the most
        // important list that names any.
        for (const MimeAppsList& list : parsed) {
            const auto it = list.defaults.find(type);
            if (it == list.defaults.end()) continue;
            // A default that names only programs that are not installed or cannot start falls
            // through to the next list.
            for (const std::string& id : it->second)
                if (usable(id)) return id;
        }
        // Else the associations: added ones first, list by list; a removal
        // holds for the lists after it and for the desktop files.
        std::set<std::string> removed;
        for (const MimeAppsList& list : parsed) {
            if (const auto it = list.added.find(type); it != list.added.end())
                for (const std::string& id : it->second)
                    if (!removed.count(id) && usable(id)) return id;
            // Removals join the set after this list's added ids were checked. A list that both
            // adds and removes an id therefore still offers it, while later lists and the desktop
            // files do not.
            if (const auto it = list.removed.find(type); it != list.removed.end())
                removed.insert(it->second.begin(), it->second.end());
        }
        // idsInOrder follows the folder walk, so among matching desktop files the first one found
        // wins.
        for (const std::string& id : idsInOrder) {
            const Installed& app = installed[id];
            if (!app.startable || removed.count(id)) continue;
            if (std::find(app.mimeTypes.begin(), app.mimeTypes.end(), type) != app.mimeTypes.end())
                return id;
        }
    }
    return {};
}

std::vector<std::string> ExpandExec(const DesktopApp& app, const std::string& file) {
    const auto split = splitExec(app.exec);
    if (!split || split->empty()) return {};
    std::vector<std::string> argv;
    bool fileUsed = false;
    for (const std::string& arg : *split) {
        // "%i" is honoured only as a whole argument. It becomes two arguments, "--icon" and the
        // icon, or none when the entry has no icon.
        if (arg == "%i") {
            if (!app.icon.empty()) {
                argv.push_back("--icon");
                argv.push_back(app.icon);
            }
            continue;
        }
        std::string out;
        bool dropped = false; // the argument held only field codes that expand to nothing
        for (size_t i = 0; i < arg.size(); ++i) {
            // A "%" at the end of an argument is kept as it is.
            if (arg[i] != '%' || i + 1 == arg.size()) {
                out += arg[i];
                continue;
            }
            switch (const char code = arg[++i]) {
            // Each file code inserts the same single file, so an Exec naming several of them
            // repeats it.
            case 'f': case 'F': case 'u': case 'U':
                out += file;
                fileUsed = true;
                break;
            case 'c': out += app.name; break;
            case 'k': out += app.file; break;
            case '%': out += '%'; break;
            default:
                (void)code;
                // Other codes insert nothing. The argument is dropped only when nothing else
                // remains, so "--x=%d" stays as "--x=".
                dropped = true;
                break;
            }
        }
        if (dropped && out.empty()) continue;
        argv.push_back(out);
    }
    // When every argument was dropped there is no program to start.
    if (argv.empty()) return {};
    // Without a file code the file is appended last, as a single argument.
    if (!fileUsed) argv.push_back(file);
    return argv;
}

} // namespace kes::platform
