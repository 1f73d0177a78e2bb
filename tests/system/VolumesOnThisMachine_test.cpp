// The drive list and figures of this machine, compared with what its own
// tools (findmnt, df, stat, uname) report. Mount fixtures need root; without
// the right to mount, those tests are skipped with a message.
#include "HostFacts.h"
#include "platform/BoundedCall.h"
#include "platform/SystemFacts.h"
#include "platform/Volumes.h"
#include "system/StorageTotals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kes;
using namespace kes::platform;
using kes::test::DfFor;
using kes::test::RunCommand;
using kes::test::ScopedMount;
namespace fs = std::filesystem;

namespace {

// Free space on a busy machine moves between two reads; capacity does not.
constexpr std::uint64_t kFreeSlack = 512ull << 20;

struct FindmntRow {
    std::string target;
    std::string fsType;
    std::string majMin;
};

// findmnt -r writes spaces and other odd bytes as \xHH.
std::vector<FindmntRow> Findmnt() {
    std::vector<FindmntRow> rows;
    std::istringstream in(RunCommand("findmnt -rn -o TARGET,FSTYPE,MAJ:MIN"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        FindmntRow r;
        if (f >> r.target >> r.fsType >> r.majMin) {
            r.target = DecodeDiskLinkName(r.target);
            rows.push_back(r);
        }
    }
    return rows;
}

std::map<std::string, DriveEntry> DrivesByMountPoint() {
    std::map<std::string, DriveEntry> out;
    auto drives = LogicalDrives();
    EXPECT_TRUE(drives.has_value());
    if (drives) {
        for (auto& d : *drives)
            out[d.mountPoint] = d;
    }
    return out;
}

bool IsUnder(const std::string& p, const std::string& dir) {
    return p == dir || p.rfind(dir + "/", 0) == 0;
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "kes-vol-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Opens the FIFO for writing, which lets a reader blocked in open() go on;
// waits until that reader is there.
bool ReleaseFifoReader(const std::string& fifo) {
    for (int i = 0; i < 500; ++i) {
        int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) {
            close(w);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void WaitUntilReturned(const std::string& key) {
    for (int i = 0; i < 500 && IsCallRunning(key); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

namespace {

// What the drive list gets wrong against findmnt: one line per fault, empty
// when it agrees.
std::vector<std::string> DriveListFaults() {
    std::vector<std::string> faults;
    const auto drives = DrivesByMountPoint();
    if (drives.empty()) return {"no drives"};
    std::set<std::string> findmntTargets;
    for (const auto& r : Findmnt()) {
        findmntTargets.insert(r.target);
        // Every mount of a block device is a drive.
        if (r.majMin.rfind("0:", 0) != 0 && r.fsType != "squashfs" && !drives.count(r.target))
            faults.push_back("missing " + r.target + " " + r.fsType);
    }
    for (const auto& [point, d] : drives) {
        if (!findmntTargets.count(point)) faults.push_back("not a mount point: " + point);
        for (const char* dir : {"/proc", "/sys", "/dev"})
            if (IsUnder(point, dir)) faults.push_back("kernel mount listed: " + point);
    }
    if (!drives.count("/")) faults.push_back("no drive at /");
    const auto list = LogicalDrives();
    if (!list) faults.push_back("no drive list");
    else if (list->size() != drives.size()) faults.push_back("a mount point listed twice");
    return faults;
}

std::string MountInfo() {
    std::ifstream in("/proc/self/mountinfo");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(VolumesOnThisMachine, ListsEveryRealMountPointOnceAndNoKernelMounts) {
    // Other tests mount and unmount small file systems at the same time: a
    // comparison counts only when the mount table stayed the same throughout.
    std::vector<std::string> faults;
    bool steady = false;
    for (int attempt = 0; attempt < 20 && !steady; ++attempt) {
        const std::string before = MountInfo();
        faults = DriveListFaults();
        steady = MountInfo() == before;
        if (!steady) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(steady) << "the mount table kept changing";
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST(VolumesOnThisMachine, FiguresAgreeWithDf) {
    int compared = 0;
    for (const auto& [point, d] : DrivesByMountPoint()) {
        auto ours = GetDiskFreeSpace(point);
        auto df = DfFor(point);
        if (!ours || !df) continue; // a drive that does not answer is compared nowhere
        ++compared;
        EXPECT_EQ(ours->total, df->size) << point;
        EXPECT_NEAR(double(ours->free), double(df->free()), double(kFreeSlack)) << point;
        EXPECT_NEAR(double(ours->available), double(df->avail), double(kFreeSlack)) << point;
        EXPECT_LE(ours->available, ours->free) << point;
        EXPECT_LE(ours->free, ours->total) << point;
    }
    EXPECT_GT(compared, 0);
}

TEST(VolumesOnThisMachine, TotalsAddEachFixedFileSystemOnce) {
    // Expected from df, one row per device (findmnt's MAJ:MIN).
    std::map<std::string, std::string> deviceOf;
    for (const auto& r : Findmnt())
        deviceOf[r.target] = r.majMin;
    std::set<std::string> seen;
    std::uint64_t total = 0, free = 0;
    for (const auto& [point, d] : DrivesByMountPoint()) {
        if (d.driveType != DRIVE_FIXED || !seen.insert(deviceOf[point]).second) continue;
        auto df = DfFor(point);
        ASSERT_TRUE(df) << point;
        total += df->size;
        free += df->free();
    }
    const StorageTotals t = ComputeStorageTotals();
    ASSERT_TRUE(t.ok);
    EXPECT_GT(t.total, 0u);
    EXPECT_EQ(t.total, total);
    EXPECT_NEAR(double(t.free), double(free), double(kFreeSlack));
}

TEST(VolumesOnThisMachine, MountFixturesAreListedTypedAndCountedOnce) {
    TempDir tmp;
    const std::string ram = tmp.path() + "/ram disk";
    const std::string bindDir = tmp.path() + "/again";
    const std::string bindFile = tmp.path() + "/one-file";
    fs::create_directory(ram);
    fs::create_directory(bindDir);
    std::ofstream(bindFile) << "x";

    const StorageTotals before = ComputeStorageTotals();
    ScopedMount tmpfs("none", ram, "tmpfs", 0, "size=1m");
    if (!tmpfs.ok()) GTEST_SKIP() << "cannot mount here: " << tmpfs.error();
    // Binding a fixed drive elsewhere adds a second mount of its file system;
    // binding a file adds a mount that is no drive.
    std::string fixed;
    for (const auto& [point, d] : DrivesByMountPoint())
        if (d.driveType == DRIVE_FIXED && fixed.empty()) fixed = point;
    ASSERT_FALSE(fixed.empty()) << "no fixed drive on this machine";
    ScopedMount dirBind(fixed, bindDir, nullptr, MS_BIND, nullptr);
    ScopedMount fileBind("/etc/hostname", bindFile, nullptr, MS_BIND, nullptr);
    ASSERT_TRUE(dirBind.ok()) << dirBind.error();
    ASSERT_TRUE(fileBind.ok()) << fileBind.error();

    const auto drives = DrivesByMountPoint();
    ASSERT_TRUE(drives.count(ram)) << "a mount point with a space";
    EXPECT_EQ(drives.at(ram).driveType, DRIVE_RAMDISK);
    EXPECT_EQ(GetDriveType(ram + "/"), DRIVE_RAMDISK);
    EXPECT_TRUE(drives.count(bindDir));
    EXPECT_FALSE(drives.count(bindFile)) << "a mount of a single file is no drive";

    auto space = GetDiskFreeSpace(ram + "/");
    ASSERT_TRUE(space);
    EXPECT_EQ(space->total, 1u << 20);

    const StorageTotals after = ComputeStorageTotals();
    EXPECT_EQ(after.total, before.total) << "a second mount of one file system counted twice";

    // A working directory on the fixture gives the fixture as current drive.
    const auto cwd = fs::current_path();
    fs::current_path(ram);
    const std::string current = CurrentDriveRoot();
    fs::current_path(cwd);
    EXPECT_EQ(current, ram + "/");
}

TEST(VolumesOnThisMachine, DriveTypesOfPaths) {
    std::string majMin = RunCommand("findmnt -n -o MAJ:MIN /");
    std::string removable = RunCommand("cat /sys/dev/block/" + majMin + "/removable 2>/dev/null");
    if (majMin.rfind("0:", 0) != 0 && removable == "0") {
        EXPECT_EQ(GetDriveType("/"), DRIVE_FIXED);
        EXPECT_EQ(GetDriveType("/usr/share/"), DRIVE_FIXED) << "a folder has the type of its mount";
    }
    EXPECT_EQ(GetDriveType("/no/such/mount/point/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveType("relative/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveType(""), DRIVE_NO_ROOT_DIR);
    EXPECT_FALSE(GetDiskFreeSpace("/no/such/mount/point/"));
    EXPECT_FALSE(GetVolumeInformation("/no/such/mount/point/"));
}

TEST(VolumesOnThisMachine, VolumeFactsOfTheRootAgreeWithStat) {
    auto facts = GetVolumeInformation("/");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->fileSystem, RunCommand("findmnt -n -o FSTYPE /"));
    EXPECT_EQ(std::to_string(facts->maxComponentLength), RunCommand("stat -f -c %l /"));
    EXPECT_TRUE(facts->flags & FILE_CASE_PRESERVED_NAMES);
    if (!fs::exists("/dev/disk/by-uuid")) {
        // No UUID links: the serial is the low word of the file-system id,
        // which stat prints first.
        const std::string fsid = RunCommand("stat -f -c %i /");
        ASSERT_GE(fsid.size(), 8u);
        EXPECT_EQ(facts->serial, std::stoul(fsid.substr(0, 8), nullptr, 16));
    }
}

TEST(VolumesOnThisMachine, DiskLinksFindTheDeviceOfAMount) {
    auto mounts = ReadDriveMounts();
    ASSERT_TRUE(mounts);
    const MountEntry* root = FindMountFor(*mounts, "/");
    ASSERT_NE(root, nullptr);
    struct stat st {};
    if (stat(root->source.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        GTEST_SKIP() << "the root file system has no block device node";
    TempDir links;
    fs::create_symlink("/dev/null", links.path() + "/Other");
    fs::create_symlink(root->source, links.path() + "/Root\\x20Disk");
    EXPECT_EQ(FindDiskLinkName(links.path(), *root), "Root Disk");
    EXPECT_EQ(FindDiskLinkName(links.path() + "/missing", *root), "");
}

TEST(VolumesOnThisMachine, ComputerNameAndOperatingSystem) {
    auto name = ComputerName();
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, RunCommand("cat /proc/sys/kernel/hostname"));
    EXPECT_EQ(*name, RunCommand("uname -n"));
    EXPECT_EQ(OSDescription(),
              RunCommand("sh -c '. /etc/os-release; printf \"%s\" \"$PRETTY_NAME\"'") + " (" +
                  RunCommand("uname -r") + ")");
}

TEST(SystemFacts, PrettyNameIsUnquotedAndDefaultsToLinux) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Single Quoted'\n", "Single Quoted"},
        {"PRETTY_NAME=Bare\r\n", "Bare"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"", "Say \"hi\""},
        {"NAME=Only a name\n", "Linux"},
        {"PRETTY_NAME=\"\"\n", "Linux"},
        {"", "Linux"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrettyNameFromOsRelease(c.text), c.expected) << c.text;
}

// A FIFO opened for reading blocks until a writer comes: a real call that
// does not come back, like a statvfs on a dead network mount.
TEST(BoundedCall, AStuckCallIsAbandonedAndItsKeyRefusedUntilItReturns) {
    using namespace std::chrono;
    TempDir tmp;
    const std::string fifo = tmp.path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto openForReading = [fifo] {
        int fd = open(fifo.c_str(), O_RDONLY);
        if (fd >= 0) close(fd);
        return fd >= 0;
    };

    auto t0 = steady_clock::now();
    auto r = CallWithDeadline(fifo, openForReading, milliseconds(200));
    auto waited = steady_clock::now() - t0;
    EXPECT_FALSE(r);
    EXPECT_GE(waited, milliseconds(190));
    EXPECT_LT(waited, milliseconds(1500));
    EXPECT_TRUE(IsCallRunning(fifo));

    // The same key again: refused at once, no second stuck thread.
    t0 = steady_clock::now();
    EXPECT_FALSE(CallWithDeadline(
        fifo, [] { return true; }, seconds(5)));
    EXPECT_LT(steady_clock::now() - t0, milliseconds(100));

    // Another key is not held up.
    EXPECT_EQ(CallWithDeadline(
                  tmp.path(), [] { return 7; }, seconds(5)),
              7);

    // A writer releases the stuck reader; then the key works again.
    ASSERT_TRUE(ReleaseFifoReader(fifo));
    WaitUntilReturned(fifo);
    EXPECT_FALSE(IsCallRunning(fifo));
    EXPECT_EQ(CallWithDeadline(
                  fifo, [] { return 42; }, seconds(5)),
              42);
}

TEST(BoundedCall, AVolumeWhoseQueryIsStuckReadsAsNotAnswering) {
    using namespace std::chrono;
    TempDir tmp;
    const std::string fifo = tmp.path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Hold the folder's key with a call that does not come back, as an
    // earlier statvfs on a dead mount would.
    auto stuck = StartCall(tmp.path(), [fifo] {
        int fd = open(fifo.c_str(), O_RDONLY);
        if (fd >= 0) close(fd);
        return 0;
    });

    auto t0 = steady_clock::now();
    EXPECT_FALSE(GetDiskFreeSpace(tmp.path() + "/"));
    EXPECT_FALSE(GetVolumeInformation(tmp.path()));
    EXPECT_LT(steady_clock::now() - t0, milliseconds(500));

    ASSERT_TRUE(ReleaseFifoReader(fifo));
    EXPECT_EQ(stuck.WaitUntil(steady_clock::now() + seconds(5)), 0);
    WaitUntilReturned(tmp.path());
    EXPECT_TRUE(GetDiskFreeSpace(tmp.path() + "/"));
}
