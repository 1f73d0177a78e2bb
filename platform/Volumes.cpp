/*
 * Answers drive-style questions about mounts: their type, free space, label, serial and
 * file-system flags. Each public call reads the mount table through ReadDriveMounts, takes the
 * entry for the path, and derives its answers from that entry's type, options and source. Labels
 * and UUIDs are the names of the links in /dev/disk/by-label and /dev/disk/by-uuid that lead to
 * the same block device. statvfs and stat on a path go through CallWithDeadline.
 */
#include "platform/Volumes.h"

#include "platform/BoundedCall.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>

namespace kes::platform {
namespace {

// These types are always network file systems, matched exactly against the mount entry's type.
constexpr std::array kRemoteTypes = {
    "nfs",          "nfs4",           "cifs",           "smb3",          "smbfs",
    "9p",           "virtiofs",       "ceph",           "glusterfs",     "afs",
    "davfs",        "ncpfs",          "fuse.sshfs",     "fuse.rclone",   "fuse.s3fs",
    "fuse.gcsfuse", "fuse.curlftpfs", "fuse.glusterfs", "fuse.smbnetfs", "fuse.davfs2"};

constexpr const char* kByLabel = "/dev/disk/by-label";
constexpr const char* kByUuid = "/dev/disk/by-uuid";

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// The block device behind a mount, when there is one.
std::optional<dev_t> BlockDeviceOf(const MountEntry& e) {
    if (e.devMajor != 0) return makedev(e.devMajor, e.devMinor);
    // btrfs and a few others report an anonymous device; their source names
    // the real one.
    if (StartsWith(e.source, "/dev/")) {
        struct stat st {};
        // Only a source that stats as a block device counts; st_rdev is the device it stands for,
        // not the one it lives on.
        if (stat(e.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) return st.st_rdev;
    }
    return std::nullopt;
}

bool ReadFlagFile(const std::string& path, bool& value) {
    std::ifstream in(path);
    int v = 0;
    // The file must start with a number, and nonzero means true. An unreadable file returns false
    // and leaves `value` untouched.
    if (!(in >> v)) return false;
    value = v != 0;
    return true;
}

// The removable-media flag of a disk; a partition asks the disk it is on.
bool IsRemovableDevice(dev_t dev) {
    std::string link =
        "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    char resolved[PATH_MAX];
    // The sysfs link resolves to the device's folder. When that folder has no readable removable
    // flag, the folder above it is asked.
    if (!realpath(link.c_str(), resolved)) return false;
    std::string dir = resolved;
    bool removable = false;
    if (ReadFlagFile(dir + "/removable", removable)) return removable;
    if (ReadFlagFile(dir + "/../removable", removable)) return removable;
    return false;
}

int DriveTypeOfEntry(const MountEntry& e) {
    auto dev = BlockDeviceOf(e);
    return ClassifyDriveType(e, dev.has_value(), dev && IsRemovableDevice(*dev));
}

std::string RealPath(const std::string& p) {
    char resolved[PATH_MAX];
    return realpath(p.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::optional<struct statvfs> BoundedStatvfs(const std::string& path) {
    auto r = CallWithDeadline(
        path, [path]() -> std::optional<struct statvfs> {
            struct statvfs sv {};
            if (statvfs(path.c_str(), &sv) != 0) return std::nullopt;
            return sv;
        });
    // An empty outer result from CallWithDeadline is treated like a failed statvfs.
    return r ? *r : std::nullopt;
}

bool IsAbsolute(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

int ClassifyDriveType(const MountEntry& e, bool blockBacked, bool removable) {
    // The order of the tests decides the type: network types, then FUSE sources like
    // "server:/data" with no block device, optical, RAM, block devices, overlay and zfs; anything
    // else is unknown. For example, an iso9660 image on a USB stick is CDROM, because the type
    // test comes before the block test.
    for (const char* t : kRemoteTypes)
        if (e.fsType == t) return DRIVE_REMOTE;
    // Other network file systems through FUSE name their server as host:path.
    if ((e.fsType == "fuse" || StartsWith(e.fsType, "fuse.")) && !blockBacked &&
        !StartsWith(e.source, "/") && e.source.find(':') != std::string::npos)
        return DRIVE_REMOTE;
    if (IsOneOf(e.fsType, {"iso9660", "udf"})) return DRIVE_CDROM;
    if (IsOneOf(e.fsType, {"tmpfs", "ramfs"})) return DRIVE_RAMDISK;
    if (blockBacked) return removable ? DRIVE_REMOVABLE : DRIVE_FIXED;
    if (IsOneOf(e.fsType, {"overlay", "zfs"})) return DRIVE_FIXED;
    return DRIVE_UNKNOWN;
}

std::uint32_t FileSystemFlagsFor(const MountEntry& e) {
    // Case is preserved on every file system; only the FAT, exFAT and NTFS types listed lose
    // case-sensitive search.
    std::uint32_t flags = FILE_CASE_PRESERVED_NAMES;
    if (!IsOneOf(e.fsType, {"vfat", "msdos", "exfat", "ntfs", "ntfs3"}))
        flags |= FILE_CASE_SENSITIVE_SEARCH;
    if (e.fsType == "btrfs") flags |= FILE_FILE_COMPRESSION;
    // Both option lists are wrapped in commas so that each pattern matches whole options:
    // "rw,compress=zstd:3" becomes ",rw,compress=zstd:3,...", which contains ",compress=".
    const std::string options = "," + e.mountOptions + "," + e.superOptions + ",";
    for (const char* opt : {",compress,", ",compress=", ",compress-force,", ",compress-force="})
        if (options.find(opt) != std::string::npos) flags |= FS_VOL_IS_COMPRESSED;
    return flags;
}

std::optional<std::uint32_t> SerialFromUuid(const std::string& uuid) {
    std::uint32_t value = 0;
    int digits = 0;
    for (char c : uuid) {
        if (c == '-') continue;
        int h = HexValue(c);
        if (h < 0) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(h);
        // The serial is built from the first eight hex digits, skipping dashes: "1234-ABCD" gives
        // 0x1234ABCD. Fewer than eight digits, or a non-hex character before the eighth, gives
        // nothing.
        if (++digits == 8) return value;
    }
    return std::nullopt;
}

std::string DecodeDiskLinkName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            HexValue(name[i + 2]) >= 0 && HexValue(name[i + 3]) >= 0) {
            // Link names carry bytes as \xHH: "My\x20Disk" decodes to "My Disk", since 2*16 + 0 =
            // 32.
            out += static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string FindDiskLinkName(const std::string& base, const MountEntry& e) {
    DIR* d = opendir(base.c_str());
    if (!d) return {};
    const auto dev = BlockDeviceOf(e);
    // The source is resolved once, so a link can also match by the file it leads to when the
    // device numbers give no match.
    const std::string source = StartsWith(e.source, "/") ? RealPath(e.source) : std::string();
    std::string found;
    while (dirent* ent = readdir(d)) {
        std::string name = ent->d_name;
        if (name == "." || name == "..") continue;
        std::string target = base + "/" + name;
        struct stat st {};
        bool sameDevice =
            dev && stat(target.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == *dev;
        // The first matching entry in directory order wins and its name is returned decoded; with
        // no match the result is empty.
        if (sameDevice || (!source.empty() && RealPath(target) == source)) {
            found = DecodeDiskLinkName(name);
            break;
        }
    }
    closedir(d);
    return found;
}

std::optional<std::vector<DriveEntry>> LogicalDrives() {
    auto mounts = ReadDriveMounts();
    if (!mounts) return std::nullopt;
    std::vector<DriveEntry> drives;
    drives.reserve(mounts->size());
    // Each drive's id packs the major number into the high 32 bits and the minor number into the
    // low 32: 8:1 gives 0x0000000800000001.
    for (const auto& m : *mounts)
        drives.push_back({m.mountPoint, DriveTypeOfEntry(m), FindDiskLinkName(kByLabel, m),
                          (std::uint64_t(m.devMajor) << 32) | m.devMinor});
    return drives;
}

int GetDriveType(const std::string& root) {
    if (!IsAbsolute(root)) return DRIVE_NO_ROOT_DIR;
    auto mounts = ReadDriveMounts();
    if (!mounts) return DRIVE_UNKNOWN;
    const std::string path = StripTrailingSlashes(root);
    const MountEntry* m = FindMountFor(*mounts, path);
    // A path that is itself a mount point is classified at once, without touching the file system.
    if (m && m->mountPoint == path) return DriveTypeOfEntry(*m);
    auto exists = CallWithDeadline(path, [path] {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    });
    // Only a stat that finished and failed means there is no root. When CallWithDeadline gives no
    // answer, the result is the type of the mount FindMountFor chose.
    if (exists && !*exists) return DRIVE_NO_ROOT_DIR;
    return m ? DriveTypeOfEntry(*m) : DRIVE_UNKNOWN;
}

std::optional<SpaceFigures> GetDiskFreeSpace(const std::string& root) {
    if (!IsAbsolute(root)) return std::nullopt;
    auto sv = BoundedStatvfs(StripTrailingSlashes(root));
    if (!sv) return std::nullopt;
    // Counts are in fragment units, or block units when f_frsize is 0: 1000 available units of
    // 4096 bytes give 4096000 bytes.
    const std::uint64_t unit = sv->f_frsize ? sv->f_frsize : sv->f_bsize;
    return SpaceFigures{std::uint64_t(sv->f_bavail) * unit, std::uint64_t(sv->f_bfree) * unit,
                        std::uint64_t(sv->f_blocks) * unit, std::uint64_t(sv->f_fsid)};
}

std::optional<VolumeFacts> GetVolumeInformation(const std::string& root) {
    if (!IsAbsolute(root)) return std::nullopt;
    auto mounts = ReadDriveMounts();
    if (!mounts) return std::nullopt;
    const std::string path = StripTrailingSlashes(root);
    const MountEntry* m = FindMountFor(*mounts, path);
    if (!m) return std::nullopt;
    auto sv = BoundedStatvfs(path);
    if (!sv) return std::nullopt;
    VolumeFacts facts;
    facts.label = FindDiskLinkName(kByLabel, *m);
    // Without a usable UUID link, the serial is the low 32 bits of the file-system id.
    facts.serial = SerialFromUuid(FindDiskLinkName(kByUuid, *m))
                       .value_or(static_cast<std::uint32_t>(sv->f_fsid & 0xFFFFFFFFu));
    facts.maxComponentLength = static_cast<std::uint32_t>(sv->f_namemax);
    facts.flags = FileSystemFlagsFor(*m);
    facts.fileSystem = m->fsType;
    return facts;
}

bool SetVolumeLabel(const std::string&, const std::string*) {
    return false;
}

std::string CurrentDriveRoot() {
    char cwd[PATH_MAX];
    auto mounts = ReadDriveMounts();
    // Falls back to "/" when the working folder or the mount table cannot be read.
    if (!getcwd(cwd, sizeof cwd) || !mounts) return "/";
    const MountEntry* m = FindMountFor(*mounts, cwd);
    if (!m || m->mountPoint == "/") return "/";
    // Any other mount yields its mount point followed by kPathSeparator.
    return m->mountPoint + kPathSeparator;
}

} // namespace kes::platform
