/*
 * Tests mSearch::RunSearch end to end on a real temporary tree (TempTree), with a CollectingSink
 * that records rows, progress reports and the all-hits signal. The SearchTree fixture builds one
 * tree that holds hidden, temporary, read-only, FIFO, symlinked, oversized and oddly named
 * entries. Run puts a path and pattern into a fresh SearchState, searches with a cancel flag that
 * is never set, and returns the state, so each test checks both the counts and the sink's rows.
 * The sink accumulates across runs, so tests reset it with `sink = {}` before each further run.
 * DateMatches is also tested on its own with local-noon time stamps.
 */
#include "search/mSearch.h"

#include "SearchFixture.h"
#include "support/DepthFirstHits.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

namespace kes::testing {
namespace {

using mSearch::SearchOptions;
using mSearch::SearchState;

// Five GiB plus 7 bytes. A size cut to 32 bits would read as 1 GiB plus 7, so the full value shows
// that no such cut happened.
constexpr std::uint64_t kBig = 5ull * 1024 * 1024 * 1024 + 7; // over 4 GiB

// A small tree with every kind of name and attribute the search tells apart.
class SearchTree : public ::testing::Test {
protected:
    // Each entry tests one distinction. The entries cover extension case, a leading dot (hidden),
    // .tmp (temporary), mode 0444 (read-only) and a FIFO, which the attribute test treats as
    // system. They also cover names with brackets, a newline, odd bytes or quotes, a size over 4
    // GiB, a symlink, and hidden and nested folders.
    void SetUp() override {
        t.File("a.txt", 10);
        t.File("b.TXT", 20);
        t.File("c.doc", 30);
        t.File(".hidden.txt", 1);
        t.File("draft.tmp", 2);
        t.File("ro.txt", 3);
        chmod(t.Path("ro.txt").c_str(), 0444);
        ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0644), 0);
        t.File("x[1].txt", 4);
        t.File("new\nline.txt", 5);
        t.File("bad\xff\xfe.txt", 6);
        t.File("say \"hi\".txt", 7);
        t.File("big.iso", kBig);
        // The link target is the relative text "a.txt". Its length, 5, is the size the link adds
        // to the totals.
        ASSERT_EQ(symlink("a.txt", t.Path("link.txt").c_str()), 0);
        t.Folder("my_backup");
        t.Folder(".hidden_dir");
        t.File(".hidden_dir/inner.txt", 8);
        t.Folder("sub/backup_old");
        t.File("sub/deep.txt", 9);
        t.File("sub/REPORT.DOC", 11);
    }

    // An empty location means the tree's root.
    SearchState Run(const std::string& pattern, const SearchOptions& options,
                    const std::string& location = {}) {
        SearchState state;
        state.Path = location.empty() ? t.Root() : location;
        state.Pattern = pattern;
        // The flag is never set, so the search always runs to its end.
        std::atomic<bool> cancel{false};
        mSearch::RunSearch(state, options, cancel, sink);
        return state;
    }

    static SearchOptions FoldersOnly() {
        SearchOptions o;
        o.IncludeFiles = false;
        o.IncludeFolders = true;
        return o;
    }

    TempTree t;
    CollectingSink sink;
};

using Names = std::set<std::string>;

// The .txt hits include the symlink and the file inside the hidden folder, so neither hidden
// folders nor links are skipped by default.
TEST_F(SearchTree, MatchingTxtListsTxtFilesOfEveryLevelWithOddNames) {
    const SearchState s = Run("*.txt", {});
    EXPECT_EQ(sink.Names(), (Names{"a.txt", "b.TXT", ".hidden.txt", "ro.txt", "x[1].txt",
                                   "new\nline.txt", "bad\xff\xfe.txt", "say \"hi\".txt",
                                   "link.txt", "inner.txt", "deep.txt"}));
    EXPECT_EQ(s.FileCount, 11u);
    EXPECT_EQ(s.FoundCount, 11u);
    // FolderCount counts every folder walked, not only matching ones.
    EXPECT_EQ(s.FolderCount, 4u); // my_backup, .hidden_dir, sub, sub/backup_old
    // The link is listed with its own size (the length of its target text).
    EXPECT_EQ(s.TotalBytes, 10u + 20 + 1 + 3 + 4 + 5 + 6 + 7 + 5 + 8 + 9);
    EXPECT_FALSE(s.Cancelled);
    // Rows carry the folder that holds them, without a trailing separator.
    EXPECT_TRUE(std::count(sink.rows.begin(), sink.rows.end(),
                           Row{t.Root() + "/sub", "deep.txt", 9, false}));
    EXPECT_TRUE(std::count(sink.rows.begin(), sink.rows.end(), Row{t.Root(), "a.txt", 10, false}));
    // The last progress report has the final counts.
    EXPECT_EQ(sink.last.FoundCount, 11u);
    EXPECT_EQ(sink.last.FolderCount, 4u);
    // The sink hears once, after the last hit, that every hit is in.
    EXPECT_EQ(sink.allHitsCalls, 1);
    EXPECT_EQ(sink.rowsAtAllHits, sink.rows.size());
    EXPECT_EQ(sink.hitsAfterAllHits, 0);
}

// The same pattern rules apply in reverse, so the FIFO and the large file are listed as
// non-matches. No folders appear, because the default options list none.
TEST_F(SearchTree, NotMatchingListsEveryOtherFileUnderTheSameWildcardRules) {
    SearchOptions o;
    o.MatchCriteria = false;
    Run("*.txt", o);
    EXPECT_EQ(sink.Names(), (Names{"c.doc", "draft.tmp", "fifo", "big.iso", "REPORT.DOC"}));

    // The sink keeps rows from earlier runs, so it is emptied before each new run.
    sink = {};
    Run("report.doc", o);
    // Case-insensitive: REPORT.DOC matches report.doc and is left out.
    EXPECT_EQ(sink.Names().count("REPORT.DOC"), 0u);
    EXPECT_EQ(sink.Names().count("c.doc"), 1u);
    EXPECT_EQ(sink.Names().count("a.txt"), 1u);
}

// Folders match by name. The walk order depends on the file system's listing order, so the
// expected sequence comes from the DepthFirstHits helper rather than a fixed list.
TEST_F(SearchTree, FoldersAreHitsByTheirNamesLikeFiles) {
    SearchState s = Run("*backup*", FoldersOnly());
    EXPECT_EQ(sink.Names(), (Names{"my_backup", "backup_old"}));
    // In depth-first listing order: where "sub" is listed before "my_backup",
    // sub/backup_old comes first.
    std::vector<Row> expected;
    for (const test::ListedHit& h : test::DepthFirstHits(t.Root(), {"*backup*", false, true, true}))
        expected.push_back({h.folder, h.name, h.bytes, h.isFolder});
    EXPECT_EQ(sink.rows, expected);
    EXPECT_EQ(s.FileCount, 0u);
    EXPECT_EQ(s.TotalBytes, 0u);
    EXPECT_EQ(s.FoundCount, 2u);
    // Only 2 folders are hits, but all 4 walked folders are counted.
    EXPECT_EQ(s.FolderCount, 4u);

    sink = {};
    // "*.*" matches every folder, including "sub" and "my_backup", which have no dot.
    s = Run("*.*", FoldersOnly());
    EXPECT_EQ(sink.Names(), (Names{"my_backup", ".hidden_dir", "sub", "backup_old"}));
    EXPECT_EQ(s.FileCount, 0u);

    sink = {};
    Run("*.txt", FoldersOnly());
    EXPECT_TRUE(sink.rows.empty());

    sink = {};
    SearchOptions notMatching = FoldersOnly();
    notMatching.MatchCriteria = false;
    Run("*backup*", notMatching);
    EXPECT_EQ(sink.Names(), (Names{".hidden_dir", "sub"}));
}

// Without subfolders, FolderCount is 3: my_backup, .hidden_dir and sub. The folders inside sub are
// never reached.
TEST_F(SearchTree, WithoutSubfoldersOnlyTheLocationIsSearchedButItsSubfoldersAreCounted) {
    SearchOptions o;
    o.Subfolders = false;
    SearchState s = Run("*.txt", o);
    EXPECT_EQ(sink.Names().count("deep.txt"), 0u);
    EXPECT_EQ(sink.Names().count("inner.txt"), 0u);
    EXPECT_EQ(sink.Names().count("a.txt"), 1u);
    EXPECT_EQ(s.FolderCount, 3u); // the direct subfolders only

    sink = {};
    SearchOptions folders = FoldersOnly();
    folders.Subfolders = false;
    s = Run("*", folders);
    EXPECT_EQ(sink.Names(), (Names{"my_backup", ".hidden_dir", "sub"}));
    EXPECT_EQ(s.FolderCount, 3u);
}

// A pointer to a bool member lets one loop clear each attribute box in turn and compare the result
// against the full listing.
TEST_F(SearchTree, EachClearedAttributeBoxLeavesOutEntriesWithThatAttribute) {
    struct Case {
        const char* what;
        bool SearchOptions::*box;
        Names leftOut;
    };
    const Case cases[] = {
        {"hidden", &SearchOptions::Hidden, {".hidden.txt"}},
        {"temporary", &SearchOptions::Temporary, {"draft.tmp"}},
        {"read-only", &SearchOptions::ReadOnly, {"ro.txt"}},
        {"system", &SearchOptions::System, {"fifo"}},
    };
    Run("*", {});
    const Names all = sink.Names();
    // The 16 names are all the fixture's files, the FIFO and the link. No folders are among them
    // under the default options.
    ASSERT_EQ(all.size(), 16u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchOptions o;
        o.*(c.box) = false;
        sink = {};
        Run("*", o);
        Names expected;
        std::set_difference(all.begin(), all.end(), c.leftOut.begin(), c.leftOut.end(),
                            std::inserter(expected, expected.end()));
        EXPECT_EQ(sink.Names(), expected);
    }
}

// Clearing Hidden keeps .hidden_dir out of the rows, but its contents are still searched and it
// still counts toward FolderCount's 4.
TEST_F(SearchTree, AnUnlistedHiddenFolderIsStillEntered) {
    SearchOptions o;
    o.Hidden = false;
    Run("*", o);
    EXPECT_EQ(sink.Names().count("inner.txt"), 1u);

    sink = {};
    SearchOptions folders = FoldersOnly();
    folders.Hidden = false;
    const SearchState s = Run("*", folders);
    EXPECT_EQ(sink.Names(), (Names{"my_backup", "sub", "backup_old"}));
    EXPECT_EQ(s.FolderCount, 4u);
}

// Brackets are plain characters here, so "x[1].txt" matches only itself and "*[*" finds the one
// name holding a '['. "?" stands for exactly one character.
TEST_F(SearchTree, PatternsAreCaseInsensitiveWithPlainBrackets) {
    const struct {
        const char* pattern;
        Names expected;
    } cases[] = {
        {"*.JPG", {}},
        {"A.TXT", {"a.txt"}},
        {"?.txt", {"a.txt", "b.TXT"}},
        {"x[1].txt", {"x[1].txt"}},
        {"*[*", {"x[1].txt"}},
        {"*\"*", {"say \"hi\".txt"}},
        {"*\n*", {"new\nline.txt"}},
        {"bad*", {"bad\xff\xfe.txt"}},
        {"*.iso", {"big.iso"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        sink = {};
        Run(c.pattern, {});
        EXPECT_EQ(sink.Names(), c.expected);
    }
}

TEST_F(SearchTree, AFileOverFourGibibytesAddsItsFullSize) {
    const SearchState s = Run("big.iso", {});
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0].bytes, kBig);
    EXPECT_EQ(s.TotalBytes, kBig);
}

// Both links show 1000 bytes and count as two files. TotalBytes adds the shared data only once.
TEST_F(SearchTree, AHardLinkedFileIsListedPerLinkButAddsItsBytesOnce) {
    t.File("sub/shared.bin", 1000);
    ASSERT_EQ(link(t.Path("sub/shared.bin").c_str(), t.Path("shared-too.bin").c_str()), 0);
    const SearchState s = Run("*.bin", {});
    EXPECT_EQ(sink.Names(), (Names{"shared.bin", "shared-too.bin"}));
    for (const Row& r : sink.rows) EXPECT_EQ(r.bytes, 1000u);
    EXPECT_EQ(s.FileCount, 2u);
    EXPECT_EQ(s.TotalBytes, 1000u);
}

// A location that does not exist gives no rows and all counts stay zero.
TEST_F(SearchTree, ALocationThatCannotBeReadGivesNoRowsAndZeroCounts) {
    const SearchState s = Run("*", {}, t.Path("does-not-exist"));
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(s.FoundCount + s.FolderCount + s.FileCount + s.TotalBytes, 0u);
}

// Mode 0700 keeps the other users out of "locked". The root is opened to others so the rest of the
// tree stays reachable after the child drops its rights.
TEST_F(SearchTree, AFolderTheUserMayNotReadIsCountedAndTheSearchGoesOn) {
    t.Folder("locked");
    t.File("locked/secret.txt", 5);
    chmod(t.Path("locked").c_str(), 0700);
    chmod(t.Root().c_str(), 0755); // the rest of the tree stays open to others
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    // The child sends three digit characters through the pipe: the secret.txt count, the deep.txt
    // count and FolderCount. This encoding only holds for counts from 0 to 9.
    if (child == 0) {
        close(fds[0]);
        // The tree must be reachable for the unprivileged user.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        SearchState state;
        state.Path = t.Root();
        state.Pattern = "*.txt";
        std::atomic<bool> cancel{false};
        CollectingSink childSink;
        mSearch::RunSearch(state, {}, cancel, childSink);
        const int secret = static_cast<int>(childSink.Names().count("secret.txt"));
        const int deep = static_cast<int>(childSink.Names().count("deep.txt"));
        const char out[3] = {char('0' + secret), char('0' + deep), char('0' + state.FolderCount)};
        (void)!write(fds[1], out, 3);
        // _exit leaves without unwinding, so the child neither destroys the fixture's tree nor
        // runs exit handlers.
        _exit(0);
    }
    close(fds[1]);
    char got[3] = {};
    // The byte count is checked only after the skip case, because a child that failed early writes
    // nothing.
    const auto n = read(fds[0], got, 3);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become nobody";
    ASSERT_EQ(n, 3);
    EXPECT_EQ(got[0], '0') << "the locked folder's file was listed";
    EXPECT_EQ(got[1], '1') << "the search stopped at the locked folder";
    // 5 folders: the fixture's four plus the unreadable "locked", which is counted even though it
    // cannot be entered.
    EXPECT_EQ(got[2], '5') << "the locked folder is counted";
}

// 300 extra folders make enough work for cancellation to land mid-search. The sink sets the cancel
// flag after the first batch it receives.
TEST_F(SearchTree, CancelKeepsWhatWasListedAndCountsAgreeWithTheRows) {
    for (int i = 0; i < 300; ++i) {
        const std::string d = "many/d" + std::to_string(i);
        t.Folder(d);
        t.File(d + "/f.txt", 1);
    }
    SearchState state;
    state.Path = t.Root();
    state.Pattern = "*";
    std::atomic<bool> cancel{false};

    class CancellingSink : public CollectingSink {
    public:
        explicit CancellingSink(std::atomic<bool>& c) : cancel(c) {}
        void OnHits(std::vector<mSearch::FolderHits>&& batch) override {
            CollectingSink::OnHits(std::move(batch));
            cancel = true;
        }
        std::atomic<bool>& cancel;
    } cancelling(cancel);

    mSearch::SearchRunOptions run;
    // A 1 ms progress interval makes batches arrive early, while most of the tree is still
    // unwalked.
    run.progressInterval = std::chrono::milliseconds(1);
    mSearch::RunSearch(state, {}, cancel, cancelling, run);
    EXPECT_TRUE(state.Cancelled);
    EXPECT_LT(cancelling.rows.size(), 300u + 17u);
    // After a cancel, FoundCount must still equal the rows actually delivered.
    EXPECT_EQ(cancelling.rows.size(), state.FoundCount);
    // A cancelled search too says, once and last, that every hit is in.
    EXPECT_EQ(cancelling.allHitsCalls, 1);
    EXPECT_EQ(cancelling.rowsAtAllHits, cancelling.rows.size());

    // Cancelled before it starts: nothing is listed.
    CollectingSink none;
    // The cancel flag is still true from the run above, so this search is cancelled before it
    // lists anything.
    SearchState again;
    again.Path = t.Root();
    again.Pattern = "*";
    mSearch::RunSearch(again, {}, cancel, none);
    EXPECT_TRUE(again.Cancelled);
    EXPECT_TRUE(none.rows.empty());
}

// Local noon of a calendar date, as a time stamp.
platform::FileTime LocalNoon(int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return platform::AtSeconds(mktime(&tm));
}

// 43,200 seconds after noon is the next midnight. So +43,199 is 23:59:59 on the bound day, which
// still counts, and +43,201 is the next day. Unset times pass, DateTest::None passes everything,
// and an unknown mode value fails.
TEST(DateMatches, BoundsAreInclusiveWholeLocalDays) {
    using mSearch::DateTest;
    const mSearch::CalendarDate d1{2024, 3, 5};
    const mSearch::CalendarDate d2{2024, 3, 9};
    const auto day = [](int d) { return LocalNoon(2024, 3, d); };
    const struct {
        DateTest mode;
        mSearch::CalendarDate first, second;
        platform::FileTime time;
        bool passes;
    } cases[] = {
        {DateTest::Before, d1, {}, day(4), true},
        {DateTest::Before, d1, {}, day(5), true},
        {DateTest::Before, d1, {}, day(6), false},
        {DateTest::After, d1, {}, day(4), false},
        {DateTest::After, d1, {}, day(5), true},
        {DateTest::Between, d1, d2, day(5), true},
        {DateTest::Between, d1, d2, day(9), true},
        {DateTest::Between, d1, d2, day(10), false},
        {DateTest::Between, d1, d2, day(4), false},
        {DateTest::Between, d1, d1, day(5), true}, // equal bounds: that day
        {DateTest::Between, d1, d1, day(6), false},
        // The last second of the bound day is still that day.
        {DateTest::Before, d1, {}, platform::AtSeconds(LocalNoon(2024, 3, 5).seconds + 43'199), true},
        {DateTest::Before, d1, {}, platform::AtSeconds(LocalNoon(2024, 3, 5).seconds + 43'201), false},
        {DateTest::After, d1, {}, platform::kNoTime, true}, // an unset time passes
        {DateTest::None, d1, {}, day(1), true},
        {static_cast<DateTest>(7), d1, {}, day(5), false},
    };
    for (const auto& c : cases) {
        SearchState s;
        s.DateMode = c.mode;
        s.Date1 = c.first;
        s.Date2 = c.second;
        EXPECT_EQ(mSearch::DateMatches(c.time, s), c.passes)
            << "mode " << int(c.mode) << " day " << mSearch::LocalDateOf(c.time).Day;
    }
}

// Between the 15th and the 20th takes in both bound days, so mid.log and late.log match and
// early.log does not.
TEST_F(SearchTree, DateCriteriaPickFilesByTheChosenTime) {
    t.Folder("dated");
    t.File("dated/early.log");
    t.File("dated/mid.log");
    t.File("dated/late.log");
    t.Times("dated/early.log", LocalNoon(2023, 1, 10).seconds);
    t.Times("dated/mid.log", LocalNoon(2023, 1, 15).seconds);
    t.Times("dated/late.log", LocalNoon(2023, 1, 20).seconds);

    SearchState state;
    state.Path = t.Path("dated");
    state.Pattern = "*.log";
    state.DateMode = mSearch::DateTest::Between;
    state.DateKind = mSearch::TimeKind::Modified;
    state.Date1 = {2023, 1, 15};
    state.Date2 = {2023, 1, 20};
    std::atomic<bool> cancel{false};
    mSearch::RunSearch(state, {}, cancel, sink);
    EXPECT_EQ(sink.Names(), (Names{"mid.log", "late.log"}));

    // The same state is reused, and Before reads only Date1. This run tests access times, so it
    // relies on the stamps set above covering access too.
    sink = {};
    state.DateMode = mSearch::DateTest::Before;
    state.DateKind = mSearch::TimeKind::Accessed;
    state.Date1 = {2023, 1, 10};
    mSearch::RunSearch(state, {}, cancel, sink);
    EXPECT_EQ(sink.Names(), (Names{"early.log"}));
}

} // namespace
} // namespace kes::testing
