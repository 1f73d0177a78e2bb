#pragma once
// Which mounted file systems a walk never enters: the kernel's virtual file
// systems (proc, sysfs, cgroup ...) and the tmpfs of /run and /dev/shm.
// Their contents are not stored data, and some of them (proc) never end.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kes::platform {

// The rule on a mount table entry: its file-system type and mount point.
[[nodiscard]] bool IsVirtualFileSystem(std::string_view fsType, std::string_view mountPoint);

// The rule on a file-system magic number (statfs f_type), for a file system
// the mount table does not list. tmpfs is not virtual here: without its
// mount point the rule cannot tell /run from a tmpfs the user keeps data on.
[[nodiscard]] bool IsVirtualFileSystemMagic(std::int64_t fsMagic);

// The decision per device, from the mount table read once per walk
// (/proc/self/mountinfo), with statfs of an open folder as the fallback for
// devices the table does not name (btrfs subvolumes, no /proc).
class VirtualFileSystems {
public:
    enum class Verdict { Real, Virtual, Unknown };

    VirtualFileSystems(); // reads the mount table of this process
    // Parses a table in the mountinfo format (for tests).
    explicit VirtualFileSystems(std::string_view mountInfo);

    // From the mount table alone; Unknown when the device is not listed.
    [[nodiscard]] Verdict ByDevice(std::uint64_t dev) const;
    // ByDevice, else statfs of the open folder `fd`.
    [[nodiscard]] bool IsVirtual(std::uint64_t dev, int fd) const;

private:
    void Parse(std::string_view mountInfo);
    std::unordered_map<std::uint64_t, bool> virtualByDevice_;
};

// Whether the folder at `path` sits on a file system that walks do not enter.
[[nodiscard]] bool IsVirtualFolder(const std::string& path);

} // namespace kes::platform
