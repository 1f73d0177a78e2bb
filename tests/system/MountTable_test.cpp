/*
 * Checks the mountinfo parser on a fixed table. It tests field splitting around the "-" separator,
 * octal escape decoding, a later mount on the same point replacing the earlier one, the filter
 * that keeps real drives, and the lookup of the mount point that holds a path.
 */
#include "platform/MountTable.h"

#include <gtest/gtest.h>

using namespace kes::platform;

namespace {

// Lines follow the /proc/self/mountinfo layout: id, parent, major:minor, root, mount point,
// options, optional tags, "-", file system type, source, super options. One line is garbage and
// /srv/data is mounted twice.
const char* kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    "30 28 8:17 / /media/USB\\040Stick rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw,fmask=0022\n"
    "31 28 0:40 / /srv/data rw - btrfs /dev/sdc rw,compress=zstd:3\n"
    "this line is not a mount\n"
    "32 28 0:41 / /srv/data rw - tmpfs over rw\n"
    "33 28 0:42 /exports/a /mnt/back\\134slash rw - nfs4 server:/exports rw\n"
    "34 28 0:43 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "35 28 0:44 / /tmp rw - tmpfs tmpfs rw\n"
    "36 28 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
    "37 23 0:29 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
    "38 24 0:24 / /dev/shm rw - tmpfs tmpfs rw\n";

} // namespace

TEST(MountTable, ParsesFieldsDecodesEscapesAndKeepsTheTopMountOfAPoint) {
    const auto all = ParseMountInfo(kMountInfo);
    // Stacking keeps the first mount's position, so later entries keep their file order.
    ASSERT_EQ(all.size(), 10u); // 11 mounts, the malformed line skipped, /srv/data stacked twice
    EXPECT_EQ(all[0].mountPoint, "/proc");

    const MountEntry& root = all[1];
    EXPECT_EQ(root.mountPoint, "/");
    EXPECT_EQ(root.fsType, "ext4");
    EXPECT_EQ(root.source, "/dev/vda");
    // The "254:0" field splits into major 254 and minor 0.
    EXPECT_EQ(root.devMajor, 254u);
    EXPECT_EQ(root.devMinor, 0u);
    EXPECT_EQ(root.superOptions, "rw,discard");

    // Optional fields before the "-" do not shift the rest.
    EXPECT_EQ(all[2].mountPoint, "/media/USB Stick");
    EXPECT_EQ(all[2].fsType, "vfat");
    EXPECT_EQ(all[2].source, "/dev/sdb1");

    // The second mount on /srv/data hides the first and keeps its place.
    EXPECT_EQ(all[3].mountPoint, "/srv/data");
    EXPECT_EQ(all[3].fsType, "tmpfs");
    EXPECT_EQ(all[3].source, "over");

    // The octal escape 134 decodes to a backslash. The root field "/exports/a" is kept apart from
    // the source "server:/exports".
    EXPECT_EQ(all[4].mountPoint, "/mnt/back\\slash");
    EXPECT_EQ(all[4].root, "/exports/a");
    EXPECT_EQ(all[4].source, "server:/exports");
}

// Only a backslash followed by exactly three octal digits is decoded. "\04" at the end is too
// short and "\089" holds non-octal digits, so both stay as written.
TEST(MountTable, DecodesOctalEscapesOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a\\040b", "/a b"},     {"/tab\\011x", "/tab\tx"},
        {"/nl\\012", "/nl\n"},    {"/bs\\134", "/bs\\"},
        {"/end\\04", "/end\\04"}, {"/not\\089", "/not\\089"},
        {"\\040\\040", "  "},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeMountField(c.in), c.out) << c.in;
}

// /proc, /run/user/1000, /snap/core/1, /sys/fs/cgroup and /dev/shm are dropped, yet /tmp and the
// tmpfs on /srv/data stay. Type alone does not decide; the mount point counts too.
TEST(MountTable, DriveMountsLeaveOutVirtualSystemAndImageMounts) {
    std::vector<std::string> kept;
    for (const auto& e : ParseMountInfo(kMountInfo))
        if (IsDriveMount(e)) kept.push_back(e.mountPoint);
    const std::vector<std::string> expected = {"/", "/media/USB Stick", "/srv/data",
                                               "/mnt/back\\slash", "/tmp"};
    EXPECT_EQ(kept, expected);
}

// The deepest mount point that contains the path wins, matched by whole path components:
// "/srv/database" falls to "/", while "/srv/data/" with a trailing slash still finds "/srv/data".
TEST(MountTable, FindsTheMountThatHoldsAPath) {
    const auto all = ParseMountInfo(kMountInfo);
    struct Case {
        const char* path;
        const char* mount;
    } cases[] = {
        {"/", "/"},
        {"/home/user", "/"},
        {"/srv/data/", "/srv/data"},
        {"/srv/data/x/y", "/srv/data"},
        {"/srv/database", "/"}, // a name that only starts like a mount point
        {"/media/USB Stick/photos", "/media/USB Stick"},
    };
    for (const auto& c : cases) {
        const MountEntry* m = FindMountFor(all, c.path);
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->mountPoint, c.mount) << c.path;
    }
    // A relative path or an empty table finds nothing.
    EXPECT_EQ(FindMountFor(all, "relative/path"), nullptr);
    EXPECT_EQ(FindMountFor({}, "/"), nullptr);
}
