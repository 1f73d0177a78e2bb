/*
 * Checks the pure rules of the volume code on hand-built mount entries, without reading this
 * machine's mounts. Each table case builds a MountEntry through Entry, calls one rule and compares
 * the result with the expected value. Each case streams its inputs so that a failure names it. The
 * rules covered are drive type, file-system flags, the serial taken from UUID text, and unescaping
 * of \xHH in disk link names.
 */
#include "platform/Volumes.h"

#include <gtest/gtest.h>

using namespace kes::platform;

namespace {

// Mount point, root and mount options are fixed, so the cases differ only in file-system type,
// source and super options.
MountEntry Entry(const char* type, const char* source, const char* superOptions = "rw") {
    MountEntry e;
    e.mountPoint = "/m";
    e.root = "/";
    e.fsType = type;
    e.source = source;
    e.mountOptions = "rw,relatime";
    e.superOptions = superOptions;
    return e;
}

} // namespace

// A network type gives DRIVE_REMOTE without a block device. fuse.unknownnet with a host:/x source
// is remote, while fuse.local with localfs stays unknown, so the source text counts as well as the
// type.
TEST(VolumeRules, DriveTypeFollowsTheFileSystemAndTheDevice) {
    struct Case {
        const char* type;
        const char* source;
        bool block;
        bool removable;
        int expected;
    } cases[] = {
        {"nfs4", "server:/export", false, false, DRIVE_REMOTE},
        {"cifs", "//server/share", false, false, DRIVE_REMOTE},
        {"fuse.sshfs", "me@host:/home", false, false, DRIVE_REMOTE},
        {"fuse.unknownnet", "host:/x", false, false, DRIVE_REMOTE},
        {"9p", "hostshare", false, false, DRIVE_REMOTE},
        {"iso9660", "/dev/sr0", true, true, DRIVE_CDROM},
        {"udf", "/dev/sr0", true, true, DRIVE_CDROM},
        {"tmpfs", "tmpfs", false, false, DRIVE_RAMDISK},
        {"ramfs", "ramfs", false, false, DRIVE_RAMDISK},
        {"vfat", "/dev/sdb1", true, true, DRIVE_REMOVABLE},
        {"ext4", "/dev/sda2", true, false, DRIVE_FIXED},
        {"fuseblk", "/dev/sdc1", true, false, DRIVE_FIXED},
        {"overlay", "overlay", false, false, DRIVE_FIXED},
        {"fuse.local", "localfs", false, false, DRIVE_UNKNOWN},
        {"weirdfs", "none", false, false, DRIVE_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDriveType(Entry(c.type, c.source), c.block, c.removable), c.expected)
            << c.type << " " << c.source;
}

// Each compressed btrfs case differs from plain btrfs (0x13) only by 0x8000. nocompress leaves
// that bit clear, so the option must match by name, not as a substring.
TEST(VolumeRules, FlagsTellCaseCompressionAndCompressedVolumes) {
    struct Case {
        const char* type;
        const char* superOptions;
        std::uint32_t expected;
    } cases[] = {
        {"ext4", "rw", 0x3},
        {"vfat", "rw,fmask=0022", 0x2},
        {"exfat", "rw", 0x2},
        {"ntfs3", "rw", 0x2},
        {"btrfs", "rw,ssd,space_cache=v2", 0x13},
        {"btrfs", "rw,compress=zstd:3", 0x8013},
        {"btrfs", "rw,compress-force=lzo", 0x8013},
        {"btrfs", "rw,nocompress", 0x13}, // no compress option, only a word that contains it
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSystemFlagsFor(Entry(c.type, "/dev/x", c.superOptions)), c.expected)
            << c.type << " " << c.superOptions;
}

TEST(VolumeRules, SerialIsTheFirstEightHexDigitsOfTheUuid) {
    EXPECT_EQ(SerialFromUuid("1234-ABCD"), 0x1234ABCDu);                            // FAT
    EXPECT_EQ(SerialFromUuid("a1b2c3d4-0000-1111-2222-333344445555"), 0xA1B2C3D4u); // ext4
    EXPECT_EQ(SerialFromUuid("0123456789ABCDEF"), 0x01234567u);                     // NTFS
    EXPECT_EQ(SerialFromUuid("FFFFFFFF"), 0xFFFFFFFFu);
    // Too few hex digits once dashes are skipped, a non-hex character or empty text gives nullopt
    // rather than a partial serial.
    EXPECT_EQ(SerialFromUuid("12-34"), std::nullopt);
    EXPECT_EQ(SerialFromUuid("xyz12345"), std::nullopt);
    EXPECT_EQ(SerialFromUuid(""), std::nullopt);
}

TEST(VolumeRules, DiskLinkNamesAreUnescaped) {
    EXPECT_EQ(DecodeDiskLinkName("My\\x20Disk"), "My Disk");
    EXPECT_EQ(DecodeDiskLinkName("a\\x2fb"), "a/b");
    EXPECT_EQ(DecodeDiskLinkName("plain"), "plain");
    // A \x escape cut short or followed by non-hex characters stays as written.
    EXPECT_EQ(DecodeDiskLinkName("cut\\x2"), "cut\\x2");
    EXPECT_EQ(DecodeDiskLinkName("bad\\xZZ"), "bad\\xZZ");
}
