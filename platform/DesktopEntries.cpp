#include "platform/DesktopEntries.h"

#include "platform/StartProcess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace kes::platform {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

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
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < exec.size()) cur += exec[++i];
            else cur += c;
        } else if (c == '"') {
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
    if (quoted) return std::nullopt;
    if (inArg) args.push_back(cur);
    return args;
}

bool isTrue(const std::string& v) { return v == "true" || v == "1"; }

} // namespace

std::vector<std::string> ApplicationFolders() {
    const std::string home = envOr("HOME", "");
    std::vector<std::string> folders;
    const std::string dataHome = envOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
    if (!dataHome.empty()) folders.push_back(dataHome + "/applications");
    std::stringstream dirs(envOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty()) folders.push_back(d + "/applications");
    return folders;
}

std::optional<DesktopApp> ParseDesktopEntry(const std::string& text) {
    DesktopApp app;
    std::string type, tryExec;
    bool hidden = false, inEntry = false;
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
        const std::string value = unescapeValue(trim(line.substr(eq + 1)));
        if (key == "Type") type = value;
        else if (key == "Name") app.name = value;
        else if (key == "Exec") app.exec = value;
        else if (key == "Icon") app.icon = value;
        else if (key == "TryExec") tryExec = value;
        else if (key == "Hidden" || key == "NoDisplay" || key == "Terminal") hidden = hidden || isTrue(value);
    }
    if (type != "Application" || hidden || app.name.empty() || app.exec.empty()) return std::nullopt;
    if (!tryExec.empty() && FindProgram(tryExec).empty()) return std::nullopt;
    return app;
}

std::vector<DesktopApp> FindDesktopApps(const std::vector<std::string>& folders) {
    std::vector<DesktopApp> apps;
    std::set<std::string> seen; // ids already decided, shown or hidden
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
            std::string id = fs::relative(p, folder, ec).generic_string();
            if (ec) continue;
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seen.insert(id).second) continue;
            std::ifstream f(p, std::ios::binary);
            std::ostringstream text;
            text << f.rdbuf();
            if (auto app = ParseDesktopEntry(text.str())) {
                app->id = id;
                app->file = p.string();
                apps.push_back(std::move(*app));
            }
        }
    }
    std::sort(apps.begin(), apps.end(), [](const DesktopApp& a, const DesktopApp& b) {
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return apps;
}

std::vector<std::string> ExpandExec(const DesktopApp& app, const std::string& file) {
    const auto split = splitExec(app.exec);
    if (!split || split->empty()) return {};
    std::vector<std::string> argv;
    bool fileUsed = false;
    for (const std::string& arg : *split) {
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
            if (arg[i] != '%' || i + 1 == arg.size()) {
                out += arg[i];
                continue;
            }
            switch (const char code = arg[++i]) {
            case 'f': case 'F': case 'u': case 'U':
                out += file;
                fileUsed = true;
                break;
            case 'c': out += app.name; break;
            case 'k': out += app.file; break;
            case '%': out += '%'; break;
            default:
                (void)code;
                dropped = true;
                break;
            }
        }
        if (dropped && out.empty()) continue;
        argv.push_back(out);
    }
    if (argv.empty()) return {};
    if (!fileUsed) argv.push_back(file);
    return argv;
}

} // namespace kes::platform
