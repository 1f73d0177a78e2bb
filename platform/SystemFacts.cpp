/*
 * Reads the host name from gethostname, the kernel release from uname, and PRETTY_NAME from the
 * os-release file (/etc first, /usr/lib second). OSDescription joins the last two, so with no
 * os-release file at all it still yields "Linux (" plus the release plus ")".
 */
#include "platform/SystemFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

namespace kes::platform {
namespace {

// An os-release value: optionally in double or single quotes; inside double
// quotes a backslash escapes the next character.
std::string UnquoteValue(std::string_view v) {
    // Trailing spaces, tabs and the CR of a CRLF file are cut first, so the closing quote is the
    // last character tested below.
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const char quote = v.front();
        v = v.substr(1, v.size() - 2);
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            // The backslash is dropped and the next character is copied as it is, so "a\"b" in
            // double quotes yields a"b. Inside single quotes a backslash is copied unchanged.
            if (quote == '"' && v[i] == '\\' && i + 1 < v.size()) ++i;
            out += v[i];
        }
        return out;
    }
    return std::string(v);
}

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

std::optional<std::string> ComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // gethostname gets one byte less than the buffer, so the zeroed last byte still ends the
    // string when the name is cut.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

std::string PrettyNameFromOsRelease(std::string_view text) {
    constexpr std::string_view key = "PRETTY_NAME=";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Only a line that begins with the key counts; a PRETTY_NAME with an empty value is passed
        // over and the search goes on.
        if (line.substr(0, key.size()) == key) {
            std::string value = UnquoteValue(line.substr(key.size()));
            if (!value.empty()) return value;
        }
        pos = end + 1;
    }
    return "Linux";
}

std::string KernelRelease() {
    struct utsname u {};
    return uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string OSDescription() {
    auto text = ReadFile("/etc/os-release");
    if (!text) text = ReadFile("/usr/lib/os-release");
    return PrettyNameFromOsRelease(text.value_or("")) + " (" + KernelRelease() + ")";
}

} // namespace kes::platform
