/*
 * Reads /proc/self/mountinfo, splits each line into fields and decodes the kernel's octal escapes.
 * It keeps one entry per mount point, and a later line for a point replaces the earlier one. Drive
 * filtering drops virtual and system mounts. It then stats bind-mounted points in parallel under
 * one shared deadline and drops those that are single files. FindMountFor picks the longest mount
 * point that is the path itself or a parent of it.
 */
#include "platform/MountTable.h"

#include "platform/BoundedCall.h"
#include "platform/VirtualFileSystems.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace kes::platform {
namespace {

// Not drives beyond the kernel's virtual file systems: the root file system
// of early boot, SELinux's, squashfs images (snaps, live media) and the
// desktop's own FUSE plumbing.
constexpr std::array kNoDriveTypes = {"rootfs", "selinuxfs", "squashfs", "fuse.portal",
                                      "fuse.gvfsd-fuse"};

// True when path equals dir or goes on after a slash: "/mnt/data" is under "/mnt", but "/mntx" is
// not.
bool IsUnder(std::string_view path, std::string_view dir) {
    return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
                           path[dir.size()] == '/');
}

// Runs of spaces count as one separator, so no empty fields are produced. Spaces inside a field
// arrive escaped and are decoded later.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// "8:1" gives major 8 and minor 1; stoul throws on a side with no number, and that throw turns
// into false.
bool ParseDevice(std::string_view text, unsigned& major, unsigned& minor) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    try {
        major = static_cast<unsigned>(std::stoul(std::string(text.substr(0, colon))));
        minor = static_cast<unsigned>(std::stoul(std::string(text.substr(colon + 1))));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// mountinfo: id parent major:minor root mountpoint options [optional...] - type source superoptions
std::optional<MountEntry> ParseLine(std::string_view line) {
    auto f = SplitSpaces(line);
    auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
    // The six fixed fields come before any optional ones, so the "-" separator must sit at index 6
    // or later. At least the type and source must follow it, while superoptions may be absent.
    if (f.size() < 6 || dash == f.end() || dash < f.begin() + 6 || f.end() - dash < 3)
        return std::nullopt;
    MountEntry e;
    if (!ParseDevice(f[2], e.devMajor, e.devMinor)) return std::nullopt;
    e.root = DecodeMountField(f[3]);
    e.mountPoint = DecodeMountField(f[4]);
    e.mountOptions = std::string(f[5]);
    e.fsType = DecodeMountField(dash[1]);
    e.source = DecodeMountField(dash[2]);
    if (f.end() - dash > 3) e.superOptions = std::string(dash[3]);
    if (e.mountPoint.empty() || e.mountPoint[0] != '/') return std::nullopt;
    return e;
}

} // namespace

std::string DecodeMountField(std::string_view field) {
    auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash is an escape only when three octal digits follow. For example, "\040"
        // becomes (0<<6)|(4<<3)|0 = 32, a space, and any other backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOct(field[i + 1]) &&
            isOct(field[i + 2]) && isOct(field[i + 3])) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> out;
    std::unordered_map<std::string, size_t> byPoint;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        if (auto e = ParseLine(text.substr(pos, end - pos))) {
            // byPoint maps a mount point to its index in out, so a later mount on the same point
            // overwrites the earlier entry in place, at the first one's position.
            auto [it, fresh] = byPoint.emplace(e->mountPoint, out.size());
            if (fresh)
                out.push_back(std::move(*e));
            else
                out[it->second] = std::move(*e);
        }
        // On a last line with no newline, end is text.size(), so pos moves past the end and the
        // loop stops.
        pos = end + 1;
    }
    return out;
}

bool IsDriveMount(const MountEntry& e) {
    if (IsVirtualFileSystem(e.fsType, e.mountPoint)) return false;
    for (const char* t : kNoDriveTypes)
        if (e.fsType == t) return false;
    // The tmpfs below /run (/run/user/1000, /run/lock) is the system's too.
    if (e.fsType == "tmpfs" && IsUnder(e.mountPoint, "/run")) return false;
    for (const char* dir : {"/proc", "/sys", "/dev"})
        if (IsUnder(e.mountPoint, dir)) return false;
    return true;
}

std::optional<std::vector<MountEntry>> ReadDriveMounts() {
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto all = ParseMountInfo(ss.str());
    std::vector<MountEntry> drives;
    for (auto& e : all)
        if (IsDriveMount(e)) drives.push_back(std::move(e));

    // Only a bind mount can put a single file on a mount point; the root of
    // a whole file system is always a directory. Look at those in parallel,
    // each with a time bound: a point that does not answer stays listed.
    std::vector<PendingCall<bool>> checks(drives.size());
    for (size_t i = 0; i < drives.size(); ++i) {
        if (drives[i].root == "/") continue;
        checks[i] = StartCall(drives[i].mountPoint, [p = drives[i].mountPoint] {
            struct stat st {};
            return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
        });
    }
    // One deadline serves every check, so all the waits together take at most kVolumeQueryTimeout,
    // not one timeout per mount.
    const auto deadline = std::chrono::steady_clock::now() + kVolumeQueryTimeout;
    std::vector<MountEntry> out;
    for (size_t i = 0; i < drives.size(); ++i) {
        // The root test comes first, so a PendingCall that was never started (root "/") is never
        // waited on.
        bool singleFile = drives[i].root != "/" && checks[i].WaitUntil(deadline).value_or(false);
        if (!singleFile) out.push_back(std::move(drives[i]));
    }
    return out;
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

const MountEntry* FindMountFor(const std::vector<MountEntry>& mounts, const std::string& path) {
    const std::string p = StripTrailingSlashes(path);
    const MountEntry* best = nullptr;
    for (const auto& m : mounts) {
        // The root mount needs its own test: IsUnder("/home", "/") would look for '/' at index 1
        // and fail. For "/home/a", with both "/" and "/home" mounted, "/home" wins because it is
        // longer.
        bool holds = m.mountPoint == "/" ? !p.empty() && p[0] == '/' : IsUnder(p, m.mountPoint);
        if (holds && (!best || m.mountPoint.size() > best->mountPoint.size())) best = &m;
    }
    return best;
}

} // namespace kes::platform
