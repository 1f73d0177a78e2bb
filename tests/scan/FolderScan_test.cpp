// The folder size scan: rows, totals, the largest folder and file, cancel.
#include "TreeFixture.h"

using kes::mSearchFolder::AverageFileBytes;
using kes::mSearchFolder::AverageFolderBytes;
using kes::mSearchFolder::DisplayPath;
using kes::mSearchFolder::FolderScanOptions;
using kes::mSearchFolder::RunFolderScan;
using kes::platform::IsSet;
using kes::testing::Describe;
using kes::testing::ListingOrder;
using kes::testing::RecordingSink;
using kes::testing::RunInChild;
using kes::testing::Scan;
using kes::testing::TempTree;

namespace {

// Returns whichever of a and b the directory listing yields first, or an empty string if neither
// appears. Ties are decided by listing order, and that order comes from the file system, not from
// the names.
std::string FirstListed(const std::string& dir, const std::string& a, const std::string& b) {
    for (const auto& n : ListingOrder(dir))
        if (n == a || n == b) return n;
    return {};
}

// A root with files only gives a single row and a FolderCount of 0.
TEST(FolderScan, RootWithoutSubfoldersYieldsOneRowWithItsFiles) {
    TempTree t;
    t.File("a.txt", 10);
    t.File("b.bin", 2048);
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    ASSERT_EQ(sink.rows.size(), 1u) << Describe(s, sink.rows);
    EXPECT_EQ(sink.rows[0].Path, t.Root());
    EXPECT_EQ(sink.rows[0].Bytes, 2058u);
    EXPECT_EQ(s.FolderCount, 0u);
    EXPECT_EQ(s.FileCount, 2u);
    EXPECT_EQ(s.TotalBytes, 2058u);
    EXPECT_EQ(AverageFolderBytes(s), 2058.0); // no subfolder: the total itself
    // 2,058 bytes over 2 files gives 1,029.
    EXPECT_EQ(AverageFileBytes(s), 1029.0);
    EXPECT_EQ(s.LargestFolderName, t.Root());
    EXPECT_EQ(s.LargestFileName, "b.bin");
    EXPECT_EQ(s.LargestFileLocation, t.Root());
    EXPECT_TRUE(IsSet(sink.rows[0].Modified));
    EXPECT_TRUE(IsSet(sink.rows[0].Accessed));
    EXPECT_FALSE(s.Cancelled);
}

// Each row carries only its folder's own files, not its subtree. So the root row shows 0 even
// though its subfolder holds 1,000 bytes.
TEST(FolderScan, EmptyRootWithOneThousandByteFileInASubfolder) {
    TempTree t;
    t.Dir("sub");
    t.File("sub/data.bin", 1000);
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    ASSERT_EQ(sink.rows.size(), 2u) << Describe(s, sink.rows);
    EXPECT_EQ(sink.rows[0].Path, t.Root());
    EXPECT_EQ(sink.rows[0].Bytes, 0u);
    EXPECT_EQ(sink.rows[1].Path, t.Path("sub"));
    EXPECT_EQ(sink.rows[1].Bytes, 1000u);
    EXPECT_EQ(s.TotalBytes, 1000u);
    EXPECT_EQ(s.FileCount, 1u);
    EXPECT_EQ(s.FolderCount, 1u);
    EXPECT_EQ(s.LargestFolderBytes, 1000u);
    EXPECT_EQ(s.LargestFolderName, t.Path("sub"));
    EXPECT_EQ(s.LargestFileName, "data.bin");
    EXPECT_EQ(s.LargestFileLocation, t.Path("sub"));
    EXPECT_EQ(AverageFolderBytes(s), 1000.0);
    // The summary comes once, before the rows, which are numbered from 1.
    EXPECT_EQ(sink.summaries, 1);
    EXPECT_EQ(sink.numbers, (std::vector<std::uint64_t>{1, 2}));
}

// Builds the expected order with a recursive walk over ListingOrder. The check then runs with 1, 2
// and 8 threads, so adding threads must not change the order of the rows.
TEST(FolderScan, RowsFollowTheDepthFirstListingOrder) {
    TempTree t;
    for (const char* d : {"a", "a/x", "a/x/deep", "a/y", "b", "c", "c/z"})
        t.Dir(d);
    // Expected order: the root, then each subfolder as listed, its own
    // subtree before its next sibling.
    std::vector<std::string> expected{t.Root()};
    // Held in a std::function so that the lambda can call itself.
    std::function<void(const std::string&)> walk = [&](const std::string& rel) {
        for (const auto& n : ListingOrder(t.Path(rel))) {
            // Children of the root have an empty rel, which avoids a leading slash.
            const std::string child = rel.empty() ? n : rel + "/" + n;
            expected.push_back(t.Path(child));
            walk(child);
        }
    };
    walk("");
    for (unsigned threads : {1u, 2u, 8u}) {
        RecordingSink sink;
        Scan(t.Root(), sink, threads);
        std::vector<std::string> paths;
        for (const auto& r : sink.rows)
            paths.push_back(r.Path);
        EXPECT_EQ(paths, expected) << "threads " << threads;
    }
}

// x and y tie at 700 bytes, and sub (1,410 bytes) outweighs p and q, so this tree cannot test a
// folder tie. The second tree, u, does that.
TEST(FolderScan, TiesKeepTheFirstFileAndTheFirstFolder) {
    TempTree t;
    t.Dir("sub");
    t.File("sub/x", 700);
    t.File("sub/y", 700);
    t.File("sub/small", 10);
    t.Dir("p");
    t.Dir("q");
    t.File("p/f", 300);
    t.File("q/g", 300);
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    EXPECT_EQ(s.LargestFileBytes, 700u);
    EXPECT_EQ(s.LargestFileName, FirstListed(t.Path("sub"), "x", "y"));
    EXPECT_EQ(s.LargestFileLocation, t.Path("sub"));

    // Two folders of equal largest size: the one met first stays.
    TempTree u;
    u.Dir("p");
    u.Dir("q");
    u.File("p/f", 300);
    u.File("q/g", 300);
    RecordingSink sink2;
    const auto s2 = Scan(u.Root(), sink2);
    const std::string first = FirstListed(u.Root(), "p", "q");
    EXPECT_EQ(s2.LargestFolderBytes, 300u);
    EXPECT_EQ(s2.LargestFolderName, u.Path(first));
    // f and g are the only files and tie at 300, so the largest file also follows the folder met
    // first.
    EXPECT_EQ(s2.LargestFileName, first == "p" ? "f" : "g");
    EXPECT_EQ(s2.LargestFileLocation, u.Path(first));
}

TEST(FolderScan, DisplayPathDropsTheTrailingSlashExceptForTheRoot) {
    // Only slashes reduce to "/". Otherwise every trailing slash is dropped, however many there
    // are, and relative paths keep their form.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},         {"//", "/"},     {"/home/", "/home"}, {"/home", "/home"},
        {"/a/b//", "/a/b"}, {"rel/", "rel"}, {"rel", "rel"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DisplayPath(in), out) << in;

    // A root typed with a trailing slash shows without it, and its children
    // are joined with exactly one.
    TempTree t;
    t.Dir("sub");
    t.File("sub/f", 5);
    RecordingSink sink;
    const auto s = Scan(t.Root() + "/", sink);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0].Path, t.Root());
    EXPECT_EQ(sink.rows[1].Path, t.Root() + "/sub");
    EXPECT_EQ(s.LargestFileLocation, t.Root() + "/sub");
}

// The file-system root keeps its "/" in the rows, as the largest folder and
// as the location of a file directly inside it; its subfolders get one "/".
// Scanned under chroot in a child, so that "/" is a small tree.
TEST(FolderScan, TheFileSystemRootKeepsItsSlash) {
    TempTree t;
    t.File("top.bin", 900);
    t.Dir("sub");
    t.File("sub/f", 100);
    // The child chroots into the temporary tree, so "/" there is this small tree. The lambda fails
    // if chroot or chdir fails. Describe prints a summary line, then one line per row with its
    // path, its bytes and "dated" or "undated".
    const auto r = RunInChild([&](std::string& out) {
        if (chroot(t.Root().c_str()) != 0 || chdir("/") != 0) return false;
        RecordingSink sink;
        const auto s = Scan("/", sink);
        out = Describe(s, sink.rows);
        return true;
    });
    // The test treats exit code 77 from the child as chroot being refused and skips.
    if (r.exitCode == 77) GTEST_SKIP() << "chroot is not permitted here";
    ASSERT_EQ(r.exitCode, 0);
    // The total of 1,000 is top.bin's 900 in the root plus sub's 100. The root is the largest
    // folder, so "/" must survive as its name.
    EXPECT_EQ(r.output,
              "total=1000 files=2 folders=1 largestFolder=/ largestFile=top.bin location=/\n"
              "/ 900 dated\n"
              "/sub 100 dated\n");
}

TEST(FolderScan, FileOverFourGiBCountsInFull) {
    TempTree t;
    // 5 GiB + 7 is 5,368,709,127 bytes, beyond 32 bits. other.txt is 4,294,967,295, the largest
    // 32-bit value, so any truncation to 32 bits would change the totals.
    constexpr std::uint64_t kBig = (5ull << 30) + 7; // sparse: no disk used
    t.Dir("media");
    t.File("media/movie.mkv", kBig);
    t.File("media/small.txt", 3);
    t.File("other.txt", (4ull << 30) - 1);
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(s.TotalBytes, kBig + 3 + (4ull << 30) - 1);
    EXPECT_EQ(sink.rows[1].Bytes, kBig + 3);
    EXPECT_EQ(s.LargestFileBytes, kBig);
    EXPECT_EQ(s.LargestFileName, "movie.mkv");
    // media's kBig + 3 exceeds the root's own 4 GiB - 1, so media is the largest folder.
    EXPECT_EQ(s.LargestFolderBytes, kBig + 3);
    EXPECT_EQ(s.LargestFolderName, t.Path("media"));
}

// With cancel already set, the root is still read and listed with its own 40 bytes, but a is never
// entered. Both the returned state and the sink's summary carry Cancelled.
TEST(FolderScan, CancelBeforeTheFirstSubfolderKeepsTheRootRow) {
    TempTree t;
    t.File("own.txt", 40);
    t.Dir("a");
    t.File("a/inner.txt", 500);
    const std::atomic<bool> cancel{true};
    RecordingSink sink;
    const auto s = RunFolderScan(t.Root(), cancel, sink);
    EXPECT_TRUE(s.Cancelled);
    EXPECT_TRUE(sink.summary.Cancelled);
    ASSERT_EQ(sink.rows.size(), 1u) << Describe(s, sink.rows);
    EXPECT_EQ(sink.rows[0].Path, t.Root());
    EXPECT_EQ(sink.rows[0].Bytes, 40u);
    EXPECT_EQ(s.FileCount, 1u); // the subfolder was not entered
}

// A cancel during the walk lists the folders read so far, each with the
// same row a full run gives it, in the same order.
TEST(FolderScan, CancelDuringTheWalkKeepsTheRowsMet) {
    // 60 folders of 30 subfolders give 1,861 rows (root, 60, 1,800), enough that the walk usually
    // outlasts the first progress report. Sizes i*100+j differ per file, so a mismatched row shows
    // up.
    TempTree t;
    for (int i = 0; i < 60; ++i) {
        const std::string d = "d" + std::to_string(i);
        t.Dir(d);
        for (int j = 0; j < 30; ++j) {
            t.Dir(d + "/e" + std::to_string(j));
            t.File(d + "/e" + std::to_string(j) + "/f", static_cast<std::uint64_t>(i * 100 + j));
        }
    }
    RecordingSink full;
    // A full run with two threads is the reference for order and bytes.
    Scan(t.Root(), full, 2);

    // This sink records progress as usual but raises the shared cancel flag on the first report.
    class CancelAtFirstProgress : public RecordingSink {
    public:
        explicit CancelAtFirstProgress(std::atomic<bool>& c) : cancel(c) {}
        void OnProgress(const kes::mSearchFolder::FolderScanProgress& p) override {
            RecordingSink::OnProgress(p);
            cancel = true;
        }
        std::atomic<bool>& cancel;
    };
    // The cancel lands as soon as the calling thread gets its first turn;
    // on a busy machine the walk may be over by then, so try a few times.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::atomic<bool> cancel{false};
        CancelAtFirstProgress sink(cancel);
        FolderScanOptions options;
        options.threads = 2;
        // An interval of zero lets the first progress report, and so the cancel, come as early as
        // possible.
        options.progressInterval = std::chrono::milliseconds(0);
        const auto s = RunFolderScan(t.Root(), cancel, sink, options);
        ASSERT_TRUE(s.Cancelled);
        // If every row arrived, the cancel came too late to test anything, so the loop tries
        // again.
        if (sink.rows.size() == full.rows.size()) continue;
        ASSERT_GE(sink.rows.size(), 1u);
        // at only moves forward, so the cancelled rows must form an in-order subsequence of the
        // full run with equal bytes.
        std::size_t at = 0;
        for (const auto& row : sink.rows) {
            while (at < full.rows.size() && full.rows[at].Path != row.Path)
                ++at;
            ASSERT_LT(at, full.rows.size()) << row.Path << " missing or out of order";
            EXPECT_EQ(row.Bytes, full.rows[at].Bytes) << row.Path;
        }
        return;
    }
    GTEST_SKIP() << "the walk always ended before the first progress report";
}

// The three roots are a missing path, a plain file and an empty string. Each gives no rows, zero
// totals and a zero average file size, but still exactly one summary.
TEST(FolderScan, RootThatCannotBeReadGivesNoRowsAndZeroTotals) {
    TempTree t;
    t.File("plain-file", 10);
    for (const std::string& root :
         {t.Path("does-not-exist"), t.Path("plain-file"), std::string()}) {
        RecordingSink sink;
        const auto s = Scan(root, sink);
        EXPECT_TRUE(sink.rows.empty()) << root;
        EXPECT_EQ(s.TotalBytes, 0u);
        EXPECT_EQ(s.FileCount, 0u);
        EXPECT_EQ(s.FolderCount, 0u);
        EXPECT_EQ(AverageFileBytes(s), 0.0);
        EXPECT_EQ(sink.summaries, 1);
    }
}

// A folder the user may not open is counted and listed with 0 bytes and no
// dates; the walk goes on. Run as "nobody", since root may open anything.
TEST(FolderScan, UnreadableFolderGetsAZeroByteRowWithoutDates) {
    TempTree t;
    t.Dir("open");
    t.File("open/a.txt", 100);
    t.Dir("locked");
    t.File("locked/secret.txt", 500);
    t.Dir("locked/inner");
    // Mode 0700 leaves locked open only to its owner, the test's user. The child runs as 65534, so
    // it can list the folder but not enter it.
    ASSERT_EQ(chmod(t.Path("locked").c_str(), 0700), 0);
    const auto r = RunInChild([&](std::string& out) {
        if (setgid(65534) != 0 || setuid(65534) != 0) return false;
        RecordingSink sink;
        const auto s = Scan(t.Root(), sink);
        out = Describe(s, sink.rows);
        return true;
    });
    if (r.exitCode == 77) GTEST_SKIP() << "cannot switch to user 65534";
    ASSERT_EQ(r.exitCode, 0);
    // The expected output counts locked as a folder (folders=2) with a "0 undated" row. secret.txt
    // and inner add nothing, and the row order follows the listing.
    const std::string first = FirstListed(t.Root(), "open", "locked");
    const std::string openRow = t.Path("open") + " 100 dated\n";
    const std::string lockedRow = t.Path("locked") + " 0 undated\n";
    EXPECT_EQ(r.output, "total=100 files=1 folders=2 largestFolder=" + t.Path("open") +
                            " largestFile=a.txt location=" + t.Path("open") + "\n" + t.Root() +
                            " 0 dated\n" +
                            (first == "open" ? openRow + lockedRow : lockedRow + openRow));
}

// three-again is a hard link to three. The total of 66 = 11 + 22 + 33 counts that file once, while
// FileCount counts both links, giving 4. The last progress report must already carry these final
// values.
TEST(FolderScan, LastProgressReportMatchesTheTotals) {
    TempTree t;
    t.Dir("a/b");
    t.File("a/one", 11);
    t.File("a/b/two", 22);
    t.File("three", 33);
    t.HardLink("three", "a/b/three-again");
    RecordingSink sink;
    const auto s = Scan(t.Root(), sink);
    ASSERT_FALSE(sink.progress.empty());
    const auto& last = sink.progress.back();
    EXPECT_EQ(last.TotalBytes, s.TotalBytes);
    EXPECT_EQ(last.FileCount, s.FileCount);
    EXPECT_EQ(last.FolderCount, s.FolderCount);
    EXPECT_EQ(s.TotalBytes, 66u);
    EXPECT_EQ(s.FileCount, 4u);
}

} // namespace
