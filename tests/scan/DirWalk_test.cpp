// The rules of the shared directory walk, seen through the folder scan and
// through a visitor of its own: links, kernel file systems, mounts, hard
// links, raw names, many open folders, cancel; and a generated tree checked
// against an independent walk.
#include "TreeFixture.h"

#include "platform/DirWalk.h"
#include "platform/VirtualFileSystems.h"
#include "search/mSearch.h"
#include "support/DeepTree.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using kes::platform::FolderListing;
using kes::platform::FolderOutcome;
using kes::platform::IsVirtualFileSystem;
using kes::platform::IsVirtualFolder;
using kes::platform::VirtualFileSystems;
using kes::platform::WalkFolder;
using kes::testing::Describe;
using kes::testing::RecordingSink;
using kes::testing::RunInChild;
using kes::testing::Scan;
using kes::testing::TempTree;

namespace {

// The descriptors this process has open.
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A visitor that sets `cancel` at the n-th folder it is given.
class CancelAfter : public kes::platform::FolderVisitor {
public:
    CancelAfter(std::atomic<bool>& c, int n) : cancel(c), left(n) {}
    void VisitFolder(WalkFolder&, FolderListing&) override {
        ++visited;
        if (--left == 0) cancel = true;
    }
    std::atomic<bool>& cancel;
    std::atomic<int> left;
    std::atomic<int> visited{0};
};

TEST(DirWalk, SymbolicLinksAreFilesOfTheirOwnSizeAndNeverFollowed) {
    TempTree t;
    t.Dir("sub");
    t.File("sub/real.bin", 1000);
    t.Symlink("loop-b", "loop-a"); // a -> b -> a
    t.Symlink("loop-a", "loop-b");
    t.Symlink("..", "sub/up");            // a link to an ancestor
    t.Symlink(t.Path("sub"), "to-sub");   // a link to a folder
    t.Symlink("sub/real.bin", "to-file"); // a link to a file
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    ASSERT_EQ(sink.rows.size(), 2u) << Describe(s, sink.rows);
    EXPECT_EQ(s.FolderCount, 1u);
    EXPECT_EQ(s.FileCount, 6u);
    // A link's size is the length of the path it holds.
    const std::uint64_t links = 6 + 6 + t.Path("sub").size() + 12;
    EXPECT_EQ(sink.rows[0].Bytes, links);
    EXPECT_EQ(sink.rows[1].Bytes, 1000u + 2);
    EXPECT_EQ(s.TotalBytes, links + 1002);
}

TEST(DirWalk, HardLinksCountOnceAtTheFirstLinkMet) {
    TempTree t;
    t.File("data.bin", 4000);
    t.Dir("one");
    t.Dir("two");
    t.HardLink("data.bin", "one/copy");
    t.HardLink("data.bin", "two/copy");
    t.File("two/own", 10);
    for (unsigned threads : {1u, 2u, 8u}) {
        RecordingSink sink;
        const auto s = Scan(t.Root(), sink, threads);
        EXPECT_EQ(s.TotalBytes, 4010u);
        EXPECT_EQ(s.FileCount, 4u); // every link is a file; the later ones add 0 bytes
        ASSERT_EQ(sink.rows.size(), 3u);
        EXPECT_EQ(sink.rows[0].Bytes, 4000u); // the root's files come before its subfolders
        EXPECT_EQ(sink.rows[1].Bytes + sink.rows[2].Bytes, 10u);
        EXPECT_EQ(s.LargestFileName, "data.bin");
    }
    // The first link met in the walk's order keeps the bytes, also when the
    // links sit in two subfolders only.
    TempTree u;
    u.Dir("p");
    u.Dir("q");
    u.File("p/f", 777);
    u.HardLink("p/f", "q/f");
    RecordingSink sink;
    const auto s = Scan(u.Root(), sink, 2);
    ASSERT_EQ(sink.rows.size(), 3u);
    EXPECT_EQ(s.TotalBytes, 777u);
    EXPECT_EQ(sink.rows[1].Bytes, 777u) << sink.rows[1].Path;
    EXPECT_EQ(sink.rows[2].Bytes, 0u) << sink.rows[2].Path;
    EXPECT_EQ(s.LargestFileLocation, sink.rows[1].Path);
}

TEST(DirWalk, NamesKeepTheirRawBytes) {
    TempTree t;
    const std::string dir = "odd \xfe dir\nwith newline";
    t.Dir(dir);
    const std::pair<std::string, std::uint64_t> files[] = {
        {"bad \xff\xfe utf8", 1}, {"say \"hi\"", 20},     {"it's", 300},
        {"new\nline", 4000},      {"-dash #%&<|", 50000}, {" ", 600000}};
    std::uint64_t sum = 0;
    for (const auto& [name, size] : files) {
        t.File(dir + "/" + name, size);
        sum += size;
    }
    t.File("\xc3\xa9t\xc3\xa9.txt", 7);
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[1].Path, t.Path(dir));
    EXPECT_EQ(sink.rows[1].Bytes, sum);
    EXPECT_EQ(s.FileCount, 7u);
    EXPECT_EQ(s.TotalBytes, sum + 7);
    EXPECT_EQ(s.LargestFileName, " ");
    EXPECT_EQ(s.LargestFileLocation, t.Path(dir));
    // The names a visitor sees are byte for byte those on disk.
    class Names : public kes::platform::FolderVisitor {
    public:
        void VisitFolder(WalkFolder&, FolderListing& entries) override {
            std::lock_guard lock(mutex);
            for (std::size_t i = 0; i < entries.Size(); ++i)
                seen.emplace_back(entries.Name(i));
        }
        std::mutex mutex;
        std::vector<std::string> seen;
    } names;
    kes::platform::WalkTree(t.Root(), names, std::atomic<bool>{false});
    for (const auto& [name, size] : files)
        EXPECT_NE(std::find(names.seen.begin(), names.seen.end(), name), names.seen.end()) << name;
}

TEST(VirtualFileSystems, RuleOnTypeAndMountPoint) {
    const struct {
        const char* type;
        const char* mountPoint;
        bool isVirtual;
    } cases[] = {
        {"proc", "/proc", true},       {"sysfs", "/sys", true},
        {"devtmpfs", "/dev", true},    {"cgroup2", "/sys/fs/cgroup", true},
        {"autofs", "/net", true},      {"efivarfs", "/sys/firmware/efi/efivars", true},
        {"tmpfs", "/run", true},       {"tmpfs", "/dev/shm", true},
        {"tmpfs", "/tmp", false},      {"tmpfs", "/run/user/1000", false},
        {"ext4", "/", false},          {"btrfs", "/home", false},
        {"vfat", "/media/usb", false}, {"fuse.sshfs", "/mnt/remote", false},
        {"overlay", "/", false},       {"nfs4", "/srv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVirtualFileSystem(c.type, c.mountPoint), c.isVirtual)
            << c.type << " on " << c.mountPoint;
}

// For a device the mount table does not list, statfs's magic number decides;
// tmpfs then counts as real, as its mount point is not known.
TEST(VirtualFileSystems, RuleOnMagicNumber) {
    const std::pair<std::int64_t, bool> cases[] = {
        {0x9fa0, true},      {0x62656572, true}, {0x63677270, true},  {0x0187, true},
        {0x01021994, false}, {0xEF53, false},    {0x9123683E, false},
    };
    for (const auto& [magic, isVirtual] : cases)
        EXPECT_EQ(kes::platform::IsVirtualFileSystemMagic(magic), isVirtual) << std::hex << magic;
}

TEST(VirtualFileSystems, MountTableByDevice) {
    // mountinfo lines; /dev/shm is mounted twice (once as a bind mount with
    // an escaped space in its mount point), which keeps it virtual.
    const VirtualFileSystems table("22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                                   "23 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                   "24 1 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
                                   "25 1 0:23 / /mnt/shm\\040copy rw - tmpfs tmpfs rw\n"
                                   "26 1 0:40 / /tmp rw master:3 - tmpfs tmpfs rw\n"
                                   "27 1 0:41 / /run rw - tmpfs tmpfs rw\n"
                                   "malformed line\n");
    using V = VirtualFileSystems::Verdict;
    EXPECT_EQ(table.ByDevice(makedev(0, 21)), V::Virtual);
    EXPECT_EQ(table.ByDevice(makedev(8, 1)), V::Real);
    EXPECT_EQ(table.ByDevice(makedev(0, 23)), V::Virtual);
    EXPECT_EQ(table.ByDevice(makedev(0, 40)), V::Real);
    EXPECT_EQ(table.ByDevice(makedev(0, 41)), V::Virtual);
    EXPECT_EQ(table.ByDevice(makedev(0, 99)), V::Unknown);
}

TEST(VirtualFileSystems, ProcAndSysOfThisSystem) {
    if (!std::ifstream("/proc/self/mountinfo")) GTEST_SKIP() << "no /proc here";
    EXPECT_TRUE(IsVirtualFolder("/proc"));
    EXPECT_TRUE(IsVirtualFolder("/proc/self"));
    EXPECT_TRUE(IsVirtualFolder("/sys"));
    EXPECT_FALSE(IsVirtualFolder("/"));
    TempTree t;
    EXPECT_FALSE(IsVirtualFolder(t.Root()));
    // Scanning a kernel file system itself lists it and reads nothing.
    RecordingSink sink;
    const auto s = Scan("/proc", sink);
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0].Bytes, 0u);
    EXPECT_EQ(s.FileCount, 0u);
}

// proc and a tmpfs mounted inside the scanned tree, in a mount namespace of
// a child: the proc is listed as a 0-byte folder and not entered, the tmpfs
// (not on /run or /dev/shm) is entered like any mounted file system.
TEST(VirtualFileSystems, MountedProcIsNotEnteredOtherMountsAre) {
    TempTree t;
    t.Dir("sub/proc");
    t.Dir("sub/ram");
    t.File("sub/own", 5);
    const auto r = RunInChild([&](std::string& out) {
        if (unshare(CLONE_NEWNS) != 0) return false;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        if (mount("proc", t.Path("sub/proc").c_str(), "proc", 0, nullptr) != 0) return false;
        if (mount("tmpfs", t.Path("sub/ram").c_str(), "tmpfs", 0, "size=1m") != 0) return false;
        if (FILE* f = std::fopen(t.Path("sub/ram/in-ram.txt").c_str(), "w")) {
            std::fputs("twelve bytes", f);
            std::fclose(f);
        }
        RecordingSink sink;
        const auto s = Scan(t.Root(), sink);
        out = Describe(s, sink.rows);
        return true;
    });
    if (r.exitCode == 77) GTEST_SKIP() << "mounting is not permitted here";
    ASSERT_EQ(r.exitCode, 0);
    // Rows in listing order: find each line and check it.
    EXPECT_NE(r.output.find("total=17 files=2 folders=3 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(t.Path("sub/proc") + " 0 dated\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(t.Path("sub/ram") + " 12 dated\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(t.Path("sub") + " 5 dated\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(t.Path("sub/proc") + "/"), std::string::npos) << r.output;
}

// More open folders than the walk keeps descriptors for: at every level of
// a deep tree the walk goes down the subfolder listed first while its
// sibling waits, so every level keeps its folder open. The tree is read
// completely, and the count of open descriptors is the same before and after.
TEST(DirWalk, DeepAndWideTreeIsReadCompletelyWithoutLeakingDescriptors) {
    TempTree t;
    constexpr int kLevels = 400;
    std::string rel;
    for (int i = 0; i < kLevels; ++i) {
        const std::string base = rel.empty() ? "" : rel + "/";
        t.Dir(base + "a");
        t.Dir(base + "b");
        const auto order = kes::testing::ListingOrder(t.Path(rel));
        t.File(base + (order[0] == "a" ? "b" : "a") + "/f", 1);
        rel = base + order[0];
    }
    const std::size_t before = OpenDescriptors();
    for (unsigned threads : {1u, 2u}) {
        RecordingSink sink;
        const auto s = Scan(t.Root(), sink, threads);
        EXPECT_EQ(s.FolderCount, 2u * kLevels);
        EXPECT_EQ(sink.rows.size(), 2u * kLevels + 1);
        EXPECT_EQ(s.TotalBytes, static_cast<std::uint64_t>(kLevels));
        EXPECT_EQ(s.FileCount, static_cast<std::uint64_t>(kLevels));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// A folder large enough that its stats are shared among the threads sums
// the same, with the same largest file, whatever the number of threads.
TEST(DirWalk, LargeFolderSumsTheSameOnAnyNumberOfThreads) {
    TempTree t;
    t.Dir("big");
    std::uint64_t sum = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::uint64_t size = static_cast<std::uint64_t>(i % 997) * 13;
        t.File("big/f" + std::to_string(i), size);
        sum += size;
    }
    for (int i = 0; i < 50; ++i)
        t.HardLink("big/f" + std::to_string(i * 7), "big/link" + std::to_string(i));
    t.Dir("small");
    t.File("small/x", 3);
    RecordingSink reference;
    const auto one = Scan(t.Root(), reference, 1);
    EXPECT_EQ(one.TotalBytes, sum + 3);
    EXPECT_EQ(one.FileCount, 5051u);
    EXPECT_EQ(one.LargestFileBytes, 996u * 13);
    for (unsigned threads : {2u, 3u, 8u}) {
        RecordingSink sink;
        const auto s = Scan(t.Root(), sink, threads);
        EXPECT_EQ(Describe(s, sink.rows), Describe(one, reference.rows)) << "threads " << threads;
    }
}

// A visitor that cancels after a number of folders: with one thread no
// folder is read after that, and the others stay Pending.
TEST(DirWalk, CancelStopsBeforeTheNextFolder) {
    TempTree t;
    for (int i = 0; i < 20; ++i)
        t.Dir("d" + std::to_string(i) + "/inner");
    std::atomic<bool> cancel{false};
    CancelAfter visitor(cancel, 5);
    kes::platform::WalkOptions options;
    options.threads = 1;
    const auto root = kes::platform::WalkTree(t.Root(), visitor, cancel, options);
    EXPECT_EQ(visitor.visited, 5);
    int read = 0, pending = 0;
    std::function<void(const WalkFolder&)> count = [&](const WalkFolder& f) {
        read += f.outcome == FolderOutcome::Read;
        pending += f.outcome == FolderOutcome::Pending;
        for (const auto& c : f.children)
            count(*c);
    };
    count(*root);
    EXPECT_EQ(read, 5);
    EXPECT_GT(pending, 0);
}

// A page of a file of our own that a read fetches from the disk each time:
// the file is on disk (fsync) and its page is dropped from the cache before
// each read, so the reading thread sends a read to the disk.
class DiskPage {
public:
    DiskPage() {
        char path[] = "/var/tmp/kes-disk-page-XXXXXX";
        fd_ = ::mkstemp(path);
        if (fd_ < 0) return;
        ::unlink(path);
        const std::string page(4096, 'x');
        ready_ = ::write(fd_, page.data(), page.size()) == 4096 && ::fsync(fd_) == 0;
    }
    ~DiskPage() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] bool Ready() const { return ready_; }
    void ReadFromDisk() {
        std::lock_guard lock(mutex_); // one page: one reader at a time
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
        char byte;
        (void)::pread(fd_, &byte, 1, 0);
    }

private:
    int fd_ = -1;
    bool ready_ = false;
    std::mutex mutex_;
};

// Far more threads than cores, and than folders at the top levels, as the
// walk runs when the disk is cold: a tree deeper and wider than the thread
// count gives the same rows in the same order and the exact totals as one
// thread; workers that wait make the default walk take on more threads; a
// cancel stops it with at most one folder per thread still read after it,
// every folder finished and no descriptor left open.
TEST(DirWalk, ManyThreadsOnADeepWideTreeKeepOrderTotalsAndCancel) {
    constexpr unsigned kThreads = 24;
    constexpr int kDepth = 40;   // deeper than kThreads
    constexpr int kBottom = 60;  // wider than kThreads
    TempTree t;
    std::uint64_t sum = 0, files = 0, folders = 0;
    const auto file = [&](const std::string& rel, std::uint64_t size) {
        t.File(rel, size);
        sum += size;
        ++files;
    };
    for (const std::string top : {"left", "right"}) { // two folders for 24 threads
        std::string rel = top;
        for (int d = 0; d < kDepth; ++d) {
            t.Dir(rel + "/side");
            file(rel + "/side/f", 1000 + d);
            file(rel + "/own", static_cast<std::uint64_t>(d) * 3 + (top == "left"));
            folders += 2;
            rel += "/next";
        }
        for (int w = 0; w < kBottom; ++w) {
            t.Dir(rel + "/w" + std::to_string(w));
            file(rel + "/w" + std::to_string(w) + "/f", static_cast<std::uint64_t>(w) * 7 + 1);
        }
        folders += 1 + kBottom;
    }

    RecordingSink reference;
    const auto one = Scan(t.Root(), reference, 1);
    EXPECT_EQ(one.TotalBytes, sum);
    EXPECT_EQ(one.FileCount, files);
    EXPECT_EQ(one.FolderCount, folders);
    ASSERT_EQ(reference.rows.size(), folders + 1);
    for (unsigned threads : {kThreads, 64u, 0u}) {
        RecordingSink sink;
        const auto s = Scan(t.Root(), sink, threads);
        EXPECT_EQ(Describe(s, sink.rows), Describe(one, reference.rows)) << "threads " << threads;
    }

    DiskPage disk;
    ASSERT_TRUE(disk.Ready());
    const std::size_t fdsBefore = OpenDescriptors();

    // Workers that wait on the disk (here in the visitor, as on a cold disk
    // in the listing and its stats) make the walk of the default thread
    // count take on more, and it still reads every folder and entry once.
    // A wait is a sleep and, unless `lockOnly`, a read that must go to the
    // disk: a page of a file of our own, dropped from the cache first.
    class Waiting : public kes::platform::FolderVisitor {
    public:
        Waiting(std::uint32_t everyNthLevel, DiskPage* disk) : every(everyNthLevel), disk_(disk) {}
        void VisitFolder(WalkFolder& folder, FolderListing& entries) override {
            const int now = ++inside;
            for (int most = mostInside; now > most && !mostInside.compare_exchange_weak(most, now);)
                ;
            if (folder.depth % every == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (disk_) disk_->ReadFromDisk();
            }
            std::uint64_t own = 0;
            for (std::size_t i = 0; i < entries.Size(); ++i)
                if (entries.Kind(i) == kes::platform::EntryKind::File) own += entries.Stat(i)->size;
            bytes += own;
            ++folders;
            --inside;
        }
        const std::uint32_t every;
        std::atomic<int> inside{0}, mostInside{0}, folders{0};
        std::atomic<std::uint64_t> bytes{0};

    private:
        DiskPage* disk_;
    };
    const std::atomic<bool> noCancel{false};
    Waiting waiting(1, &disk);
    kes::platform::WalkTree(t.Root(), waiting, noCancel);
    EXPECT_EQ(waiting.folders, static_cast<int>(folders) + 1);
    EXPECT_EQ(waiting.bytes, sum);
    EXPECT_GT(waiting.mostInside, static_cast<int>(kes::platform::DefaultWalkThreads()));
    EXPECT_LE(waiting.mostInside, static_cast<int>(kes::platform::MostWalkThreads()));
    // Waits for a lock alone (an engine handing on its results, other
    // threads) read nothing from the disk: more threads would not help.
    Waiting lockOnly(1, nullptr);
    kes::platform::WalkTree(t.Root(), lockOnly, noCancel);
    EXPECT_EQ(lockOnly.folders, static_cast<int>(folders) + 1);
    EXPECT_LE(lockOnly.mostInside, static_cast<int>(kes::platform::DefaultWalkThreads()));
    // Waits now and then: the walk grows and shrinks again and again, and
    // no worker that is sent to rest leaves folders unread (the walk ends).
    // Threads sent to rest after a few calm folders (instead of hundreds)
    // rest and wake many times in one walk: resting threads wake only for
    // their turn, so a folder handed out while they rest must still reach a
    // working one. (A walk that loses one never ends: the test times out.
    // Rounds, because the loss depends on timing.)
    for (int calm : {0, 1, 3, 1, 2, 1, 3, 2}) {
        for (std::uint32_t every : {5u, 9u, 13u, 17u, 23u, 29u, 37u}) {
            Waiting sometimes(every, &disk);
            kes::platform::WalkOptions options;
            options.calmFoldersPerRest = calm;
            kes::platform::WalkTree(t.Root(), sometimes, noCancel, options);
            EXPECT_EQ(sometimes.folders, static_cast<int>(folders) + 1)
                << "waits every " << every << ", rests after " << calm;
            EXPECT_EQ(sometimes.bytes, sum) << "waits every " << every << ", rests after " << calm;
            EXPECT_LE(sometimes.mostInside, static_cast<int>(kes::platform::MostWalkThreads()));
        }
    }

    for (int cancelAt : {1, 30, 150}) {
        std::atomic<bool> cancel{false};
        CancelAfter visitor(cancel, cancelAt);
        kes::platform::WalkOptions options;
        options.threads = kThreads;
        const auto root = kes::platform::WalkTree(t.Root(), visitor, cancel, options);
        int read = 0, pending = 0, unfinished = 0, readUnderPending = 0;
        std::function<void(const WalkFolder&)> count = [&](const WalkFolder& f) {
            read += f.outcome == FolderOutcome::Read;
            pending += f.outcome == FolderOutcome::Pending;
            unfinished += !f.Finished();
            for (const auto& c : f.children) {
                readUnderPending += f.outcome != FolderOutcome::Read;
                count(*c);
            }
        };
        count(*root);
        EXPECT_EQ(read, visitor.visited) << "cancel at " << cancelAt;
        EXPECT_LE(read, cancelAt - 1 + static_cast<int>(kThreads)) << "cancel at " << cancelAt;
        EXPECT_GT(pending, 0) << "cancel at " << cancelAt;
        EXPECT_EQ(unfinished, 0) << "cancel at " << cancelAt;
        EXPECT_EQ(readUnderPending, 0) << "cancel at " << cancelAt;
    }
    EXPECT_EQ(OpenDescriptors(), fdsBefore);
}

// A generated tree (links, hard links, odd names, a file over 4 GiB) checked
// row by row against Python's os.walk, which lists a folder's files before
// it descends, in the same listing order. Hard links count at their first
// link met, links as files of their own size.
TEST(DirWalk, GeneratedTreeAgreesWithAnIndependentWalk) {
    if (std::system("python3 -c 'import os' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not available";
    const std::string source = kes::testing::SourceDir();
    if (source.empty()) GTEST_SKIP() << "the source folder (bench/gen_tree.py) is not known";
    TempTree t;
    const std::string root = t.Path("tree");
    const std::string gen = std::string("python3 '") + source +
                            "/bench/gen_tree.py' --files 3000 --folders 400 --seed 5 '" + root +
                            "' >/dev/null";
    ASSERT_EQ(std::system(gen.c_str()), 0);
    const std::string script = t.Path("walk.py");
    std::ofstream(script) << R"PY(
import os, stat, sys
root = os.fsencode(sys.argv[1])
seen = set()
total = files = folders = 0
out = sys.stdout.buffer
for top, dirs, names in os.walk(root):
    if top != root:
        folders += 1
    # os.walk lists links to folders among the folders; they are files here.
    links = [d for d in dirs if os.path.islink(os.path.join(top, d))]
    dirs[:] = [d for d in dirs if d not in links]
    order = {n: i for i, n in enumerate(os.listdir(top))}
    own = 0
    for n in sorted(names + links, key=lambda n: order[n]):
        st = os.lstat(os.path.join(top, n))
        files += 1
        if st.st_nlink > 1 and not stat.S_ISDIR(st.st_mode):
            if (st.st_dev, st.st_ino) in seen:
                continue
            seen.add((st.st_dev, st.st_ino))
        own += st.st_size
    total += own
    dirs.sort(key=lambda d: order[d])
    out.write(top + b"\0" + str(own).encode() + b"\0")
out.write(b"total=%d files=%d folders=%d\0" % (total, files, folders))
)PY";
    const std::string listing = t.Path("expected.bin");
    ASSERT_EQ(std::system(("python3 '" + script + "' '" + root + "' > '" + listing + "'").c_str()),
              0);
    std::ifstream in(listing, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string expected;
    const std::string raw = buffer.str();
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t end = raw.find('\0', at);
        fields.push_back(raw.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_FALSE(fields.empty());
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        expected += fields[i] + " " + fields[i + 1] + "\n";
    const std::string expectedTotals = fields.back();

    for (unsigned threads : {1u, 2u, 8u}) {
        RecordingSink sink;
        const auto s = Scan(root, sink, threads);
        std::string got;
        for (const auto& r : sink.rows)
            got += r.Path + " " + std::to_string(r.Bytes) + "\n";
        EXPECT_EQ(got, expected) << "threads " << threads;
        EXPECT_EQ("total=" + std::to_string(s.TotalBytes) + " files=" +
                      std::to_string(s.FileCount) + " folders=" + std::to_string(s.FolderCount),
                  expectedTotals)
            << "threads " << threads;
        EXPECT_GT(s.LargestFileBytes, 4ull << 30);
    }
}

} // namespace

namespace {

// Every hit of a search, one line each: "F " or "D " (folder hit), the
// folder holding it and the name, then " dated" or " undated"; the counts
// on the last line.
class SearchLines : public kes::mSearch::SearchSink {
public:
    void OnHits(std::vector<kes::mSearch::FolderHits>&& batch) override {
        for (const auto& folder : batch)
            for (const auto& hit : folder.hits) {
                const std::string path = folder.folder + "/" + std::string(folder.Name(hit));
                if (keepLines)
                    lines += (hit.isFolder ? "D " : "F ") + path + " " +
                             std::to_string(hit.bytes) +
                             (kes::platform::IsSet(hit.modified) ? " dated\n" : " undated\n");
                (hit.isFolder ? folders : files).insert(kes::test::PathKey(path));
            }
    }
    bool keepLines = true;
    std::string lines;
    std::set<std::size_t> files; // PathKey of each hit's path
    std::set<std::size_t> folders;
};

// Searches `root` for every file and folder ("*", files and folders).
kes::mSearch::SearchState SearchAll(const std::string& root, SearchLines& sink,
                                    unsigned threads = 0) {
    kes::mSearch::SearchState state;
    state.Path = root;
    state.Pattern = "*";
    kes::mSearch::SearchOptions options;
    options.IncludeFolders = true;
    kes::mSearch::SearchRunOptions run;
    run.threads = threads;
    const std::atomic<bool> cancel{false};
    kes::mSearch::RunSearch(state, options, cancel, sink, run);
    return state;
}

std::string Counts(const kes::mSearch::SearchState& s) {
    return "found=" + std::to_string(s.FoundCount) + " files=" + std::to_string(s.FileCount) +
           " folders=" + std::to_string(s.FolderCount) + " bytes=" + std::to_string(s.TotalBytes) +
           "\n";
}

// 3,000 levels with a side folder on each: paths grow far past PATH_MAX, and
// at every level the walk goes down while the side folder waits, so the walk
// holds far more folders than it keeps descriptors for. Both engines must
// find exactly what an independent walk finds, and name the deepest folder
// right; also when the process may open only a few descriptors.
TEST(DirWalk, ATreeDeeperThanAnyPathIsReadWholeByBothEngines) {
    TempTree t;
    constexpr int kLevels = 3000;
    kes::test::DeepTree deep(t.Root(), "deep", kLevels);
    const kes::test::DeepCensus census = deep.Census();
    ASSERT_TRUE(census.complete);
    ASSERT_EQ(census.files, std::uint64_t{kLevels});
    ASSERT_EQ(census.folders, 2u * kLevels);
    ASSERT_EQ(census.bytes, deep.Bytes());
    ASSERT_TRUE(census.deepestFolder == deep.Deepest());
    ASSERT_GT(deep.Deepest().size(), 8u * PATH_MAX);

    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        RecordingSink sink;
        const auto s = Scan(deep.Root(), sink, threads);
        EXPECT_EQ(s.FileCount, census.files);
        EXPECT_EQ(s.FolderCount, census.folders);
        EXPECT_EQ(s.TotalBytes, census.bytes);
        ASSERT_EQ(sink.rows.size(), census.folders + 1);
        EXPECT_TRUE(sink.rows[0].Path == deep.Root());
        std::set<std::size_t> rowPaths;
        bool deepestListed = false;
        for (std::size_t i = 1; i < sink.rows.size(); ++i) {
            rowPaths.insert(kes::test::PathKey(sink.rows[i].Path));
            deepestListed = deepestListed || sink.rows[i].Path == deep.Deepest();
        }
        EXPECT_TRUE(rowPaths == census.folderPaths) << rowPaths.size() << " distinct folder rows";
        EXPECT_TRUE(deepestListed) << "no row names the deepest folder";

        SearchLines hits;
        hits.keepLines = false;
        const auto found = SearchAll(deep.Root(), hits, threads);
        EXPECT_EQ(Counts(found), "found=" + std::to_string(census.files + census.folders) +
                                     " files=" + std::to_string(census.files) +
                                     " folders=" + std::to_string(census.folders) +
                                     " bytes=" + std::to_string(census.bytes) + "\n");
        EXPECT_TRUE(hits.files == census.filePaths) << hits.files.size() << " file hits";
        EXPECT_TRUE(hits.folders == census.folderPaths) << hits.folders.size() << " folder hits";
    }

    // With a descriptor limit of 64 the walk keeps fewer folders open, and
    // still reads them all.
    const auto r = RunInChild([&](std::string& out) {
        rlimit rl{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0) return false;
        RecordingSink sink;
        const auto s = Scan(deep.Root(), sink, 2);
        SearchLines hits;
        hits.keepLines = false;
        const auto found = SearchAll(deep.Root(), hits, 2);
        out = "scan files=" + std::to_string(s.FileCount) + " folders=" +
              std::to_string(s.FolderCount) + " bytes=" + std::to_string(s.TotalBytes) +
              "\nsearch " + Counts(found);
        return true;
    });
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "scan files=3000 folders=6000 bytes=" + std::to_string(census.bytes) +
                            "\nsearch found=9000 files=3000 folders=6000 bytes=" +
                            std::to_string(census.bytes) + "\n");
}

// Folders the user may list but not search (r--), search but not list (--x)
// or neither (---), seen by "nobody". A subfolder of the r-- folder is known
// by its name only: both engines show it as a folder without bytes or dates
// and count it; the files there, whose sizes cannot be read, are left out
// by both. The --x and --- folders cannot be listed: 0 bytes, nothing below.
TEST(DirWalk, FoldersThatCannotBeSearchedOrListedAreRowsOfTheirOwnInBothEngines) {
    const struct {
        mode_t mode;
        const char* scan;   // rows below the root; %R is the root
        const char* search; // hits
        const char* counts;
    } cases[] = {
        {0444,
         "total=7 files=1 folders=2\n%R 7 dated\n%R/locked 0 dated\n%R/locked/inner 0 undated\n",
         "F %R/top.txt 7 dated\nD %R/locked 0 dated\nD %R/locked/inner 0 undated\n",
         "found=3 files=1 folders=2 bytes=7\n"},
        {0111, "total=7 files=1 folders=1\n%R 7 dated\n%R/locked 0 undated\n",
         "F %R/top.txt 7 dated\nD %R/locked 0 dated\n", "found=2 files=1 folders=1 bytes=7\n"},
        {0000, "total=7 files=1 folders=1\n%R 7 dated\n%R/locked 0 undated\n",
         "F %R/top.txt 7 dated\nD %R/locked 0 dated\n", "found=2 files=1 folders=1 bytes=7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        TempTree t;
        t.File("top.txt", 7);
        t.Dir("locked/inner");
        t.File("locked/inner/deep.txt", 20);
        t.File("locked/file.txt", 30);
        ASSERT_EQ(chmod(t.Path("locked").c_str(), c.mode), 0);
        const auto r = RunInChild([&](std::string& out) {
            if (setgid(65534) != 0 || setuid(65534) != 0) return false;
            RecordingSink sink;
            const auto s = Scan(t.Root(), sink);
            out = "total=" + std::to_string(s.TotalBytes) + " files=" +
                  std::to_string(s.FileCount) + " folders=" + std::to_string(s.FolderCount) + "\n";
            for (const auto& row : sink.rows)
                out += row.Path + " " + std::to_string(row.Bytes) +
                       (kes::platform::IsSet(row.Modified) ? " dated\n" : " undated\n");
            SearchLines hits;
            const auto found = SearchAll(t.Root(), hits);
            out += "--\n" + hits.lines + Counts(found);
            return true;
        });
        if (r.exitCode == 77) GTEST_SKIP() << "cannot switch to user 65534";
        ASSERT_EQ(r.exitCode, 0);
        std::string expected = std::string(c.scan) + "--\n" + c.search + c.counts;
        for (std::size_t at; (at = expected.find("%R")) != std::string::npos;)
            expected.replace(at, 2, t.Root());
        EXPECT_EQ(r.output, expected);
    }
}

// A folder bind-mounted inside itself: the mount is a row of 0 bytes, not
// entered, so the totals are the bytes stored and the search lists every
// file once. Mounted in a private mount namespace of a child.
TEST(DirWalk, AFolderMountedInsideItselfIsNotWalkedAgain) {
    TempTree t;
    t.File("a.bin", 10);
    t.Dir("sub/loop");
    t.File("sub/b.bin", 5);
    const auto r = RunInChild([&](std::string& out) {
        if (unshare(CLONE_NEWNS) != 0) return false;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        if (mount(t.Root().c_str(), t.Path("sub/loop").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        for (unsigned threads : {1u, 2u}) {
            RecordingSink sink;
            const auto s = Scan(t.Root(), sink, threads);
            out += Describe(s, sink.rows);
            SearchLines hits;
            const auto found = SearchAll(t.Root(), hits, threads);
            out += "--\n" + hits.lines + Counts(found);
        }
        return true;
    });
    if (r.exitCode == 77) GTEST_SKIP() << "mounting is not permitted here";
    ASSERT_EQ(r.exitCode, 0);
    const std::string sub = t.Path("sub");
    const std::string subRows = sub + " 5 dated\n" + sub + "/loop 0 dated\n";
    const std::string once = "total=15 files=2 folders=2 largestFolder=" + t.Root() +
                             " largestFile=a.bin location=" + t.Root() + "\n" + t.Root() +
                             " 10 dated\n" + subRows +
                             "--\nF " + t.Path("a.bin") + " 10 dated\nD " + sub + " 0 dated\nF " +
                             sub + "/b.bin 5 dated\nD " + sub + "/loop 0 dated\n" +
                             "found=4 files=2 folders=2 bytes=15\n";
    EXPECT_EQ(r.output, once + once);
}

} // namespace
