/*
 * Decides whether a mounted file system holds no stored data. Parse reads each mountinfo line into
 * a map from device number to a flag, judged by file-system type and unescaped mount point.
 * ByDevice looks a device up in that map, and IsVirtual falls back to the statfs magic number of
 * an open folder when the device is not listed. IsVirtualFolder combines both for one path and
 * reads the mount table afresh on each call.
 */
#include "platform/VirtualFileSystems.h"

#include "platform/EntryStat.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>

namespace kes::platform {
namespace {

// These types are excluded wherever they are mounted; tmpfs is judged apart, by mount point, in
// IsVirtualFileSystem.
constexpr std::array<std::string_view, 20> kVirtualTypes = {
    "proc",    "sysfs",      "devtmpfs",    "devpts", "cgroup",     "cgroup2", "debugfs",
    "tracefs", "securityfs", "pstore",      "bpf",    "configfs",   "fusectl", "hugetlbfs",
    "mqueue",  "autofs",     "binfmt_misc", "nsfs",   "rpc_pipefs", "efivarfs"};

constexpr std::array<std::int64_t, 19> kVirtualMagics = {
    0x9fa0,     // proc
    0x62656572, // sysfs
    0x1cd1,     // devpts
    0x27e0eb,   // cgroup
    0x63677270, // cgroup2
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x6165676C, // pstore
    0xcafe4a11, // bpf
    0x62656570, // configfs
    0x65735543, // fusectl
    0x958458f6, // hugetlbfs
    0x19800202, // mqueue
    0x0187,     // autofs
    0x42494e4d, // binfmt_misc
    0x6e736673, // nsfs
    0x67596969, // rpc_pipefs
    0xde5e81e4, // efivarfs
};

// Mount points in mountinfo escape space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
    const auto oct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && oct(field[i + 1]) && oct(field[i + 2]) &&
            oct(field[i + 3])) {
            // Three octal digits make one byte: "\040" is 0*64 + 4*8 + 0 = 32, a space.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

} // namespace

bool IsVirtualFileSystem(std::string_view fsType, std::string_view mountPoint) {
    // tmpfs is excluded only at these two exact mount points; any other tmpfs is entered.
    if (fsType == "tmpfs") return mountPoint == "/run" || mountPoint == "/dev/shm";
    for (std::string_view t : kVirtualTypes)
        if (fsType == t) return true;
    return false;
}

bool IsVirtualFileSystemMagic(std::int64_t fsMagic) {
    for (std::int64_t m : kVirtualMagics)
        if (fsMagic == m) return true;
    return false;
}

VirtualFileSystems::VirtualFileSystems() {
    std::ifstream in("/proc/self/mountinfo");
    // Without a readable table the map stays empty, so every device is Unknown and IsVirtual
    // relies on statfs alone.
    if (!in) return;
    std::ostringstream all;
    all << in.rdbuf();
    Parse(all.str());
}

VirtualFileSystems::VirtualFileSystems(std::string_view mountInfo) {
    Parse(mountInfo);
}

// A line: id parent major:minor root mountpoint options [optional...] - type source super
void VirtualFileSystems::Parse(std::string_view text) {
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line needs no newline. An empty line yields fewer than five fields and is
        // skipped below.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);

        std::array<std::string_view, 5> head;
        std::size_t field = 0;
        std::size_t pos = 0;
        // Splits off the first five space-separated fields (id, parent, major:minor, root, mount
        // point); afterwards pos is just past the fifth.
        while (field < head.size() && pos < line.size()) {
            const std::size_t end = std::min(line.find(' ', pos), line.size());
            head[field++] = line.substr(pos, end - pos);
            pos = end + 1;
        }
        // The search for the " - " that ends the optional fields starts at the space after the
        // mount point, past the first five fields.
        const std::size_t sep = line.find(" - ", pos > 0 ? pos - 1 : 0);
        if (field < head.size() || sep == std::string_view::npos) continue;
        std::string_view rest = line.substr(sep + 3);
        // The type is the first field after the separator: "... - proc proc rw" gives "proc".
        const std::string_view fsType = rest.substr(0, rest.find(' '));

        const std::string_view devText = head[2];
        const std::size_t colon = devText.find(':');
        if (colon == std::string_view::npos) continue;
        unsigned major = 0, minor = 0;
        // A malformed major or minor number makes stoul throw, and that line is skipped.
        try {
            major = static_cast<unsigned>(std::stoul(std::string(devText.substr(0, colon))));
            minor = static_cast<unsigned>(std::stoul(std::string(devText.substr(colon + 1))));
        } catch (...) {
            continue;
        }
        const bool isVirtual = IsVirtualFileSystem(fsType, Unescape(head[4]));
        // One file system mounted twice (a bind mount) is one device: if any of
        // its mounts is one walks stay out of, they stay out of all of them.
        bool& entry = virtualByDevice_.try_emplace(makedev(major, minor), false).first->second;
        // The flag is ORed across mounts, so the order of the lines does not matter: device 8:1
        // seen first as real and then as virtual stays virtual.
        entry = entry || isVirtual;
    }
}

VirtualFileSystems::Verdict VirtualFileSystems::ByDevice(std::uint64_t dev) const {
    const auto it = virtualByDevice_.find(dev);
    if (it == virtualByDevice_.end()) return Verdict::Unknown;
    return it->second ? Verdict::Virtual : Verdict::Real;
}

bool VirtualFileSystems::IsVirtual(std::uint64_t dev, int fd) const {
    switch (ByDevice(dev)) {
    case Verdict::Real:
        return false;
    case Verdict::Virtual:
        return true;
    case Verdict::Unknown:
        break;
    }
    struct statfs fs;
    // A device that is not listed counts as real when there is no usable fd or fstatfs fails, so
    // the walk enters it.
    if (fd < 0 || fstatfs(fd, &fs) != 0) return false;
    return IsVirtualFileSystemMagic(static_cast<std::int64_t>(fs.f_type));
}

bool IsVirtualFolder(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    EntryStat st;
    // The stat and the statfs both use the same descriptor, which is closed whatever the result.
    const bool result = StatFd(fd, st) && VirtualFileSystems().IsVirtual(st.dev, fd);
    close(fd);
    return result;
}

} // namespace kes::platform
