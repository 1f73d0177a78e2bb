/*
 * Runs the kestrane-cli program as a child process and checks its exit codes, standard output and
 * error, and the CSV files it writes. The expected values come from independent sources: a Python
 * walk, the trees built by AwkwardTree and DeepTree, and DepthFirstHits. A scan's summary is
 * parsed into "Label:" lines, and its numbers are pulled back out of text such as "1,234,567
 * bytes" before they are compared. Many tests hand RunCli a function run in the child before exec,
 * which sets a signal mask, a user, a resource limit, a locale or a redirected descriptor.
 * RunCliSignalledAt stops the program at a chosen system call to check what a signal leaves behind
 * while the CSV is written.
 */
#include "cli/CliRunner.h"
#include "cli/TracedCli.h"
#include "support/DeepTree.h"
#include "support/AwkwardTree.h"
#include "support/DepthFirstHits.h"
#include "support/PythonCsv.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kes::test;

namespace {

bool CliBuilt() {
    return QFile::exists(CliPath());
}

// Fails rather than skips when the binary is missing, and prints the path it looked for.
#define REQUIRE_CLI()                                                                              \
    if (!CliBuilt())                                                                               \
    FAIL() << "kestrane-cli is not built beside the tests: " << CliPath().toStdString()

// The numbers of a scan as an independent walk counts them: links are not
// followed (a link is a file of its own size), a file with several hard
// links counts its bytes once.
struct Counts {
    // The byte, file and folder totals of one root, as the Python script prints them.
    unsigned long long bytes = 0, files = 0, folders = 0;
};
// Runs the script with the python3 found on PATH; a nonzero exit, or output that is not exactly
// three space-separated numbers, gives nullopt, which every caller asserts against.
std::optional<Counts> PythonCount(const std::string& root) {
    // The walk uses an explicit stack instead of recursion and reads names as bytes through
    // fsencode; it skips folders it cannot list, does not count the root as a folder, and adds no
    // size for folders; every file name counts as a file, but a file with several links adds its
    // size only the first time its (device, inode) pair is seen.
    static const char* script = R"PY(
import os, sys
root = os.fsencode(sys.argv[1])
seen = set()
total = files = folders = 0
stack = [root]
while stack:
    d = stack.pop()
    try:
        it = list(os.scandir(d))
    except OSError:
        continue
    for e in it:
        st = e.stat(follow_symlinks=False)
        if e.is_dir(follow_symlinks=False):
            folders += 1
            stack.append(e.path)
            continue
        files += 1
        if st.st_nlink > 1:
            if (st.st_dev, st.st_ino) in seen:
                continue
            seen.add((st.st_dev, st.st_ino))
        total += st.st_size
print(total, files, folders)
)PY";
    const ProcessResult py = RunRaw("/usr/bin/env", {"python3", "-c", script, root});
    if (py.exitCode != 0) return std::nullopt;
    // The output is "bytes files folders", for example "1234 10 3".
    const QList<QByteArray> f = py.out.trimmed().split(' ');
    if (f.size() != 3) return std::nullopt;
    return Counts{f[0].toULongLong(), f[1].toULongLong(), f[2].toULongLong()};
}

// "1.18 MB (1,234,567 bytes)" or "512 bytes": the exact count.
unsigned long long BytesOf(const QString& text) {
    // The parenthesised exact count is tried first, and only then a line of bytes alone; commas
    // are removed before the conversion, and ~0ull on no match makes the comparison fail instead
    // of equalling a real total of 0.
    QRegularExpressionMatch m = QRegularExpression(R"(\(([\d,]+) bytes\))").match(text);
    if (!m.hasMatch()) m = QRegularExpression(R"(^([\d,]+) bytes$)").match(text);
    return m.hasMatch() ? m.captured(1).remove(',').toULongLong() : ~0ull;
}

unsigned long long CountOf(const QString& text) {
    // Keeps only the digits, so "1,234 Files" gives 1234, and text with no digits gives 0.
    return QString(text).remove(QRegularExpression("[^0-9]")).toULongLong();
}

// The "Label: text" lines of a scan.
std::map<QString, QString> SummaryLines(const QByteArray& out) {
    std::map<QString, QString> lines;
    for (const QByteArray& raw : out.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype colon = line.indexOf(':');
        // Splits at the first colon and keeps that colon in the key, so "Total Size: 1 KB" maps
        // "Total Size:" to "1 KB"; a value may contain further colons, lines without a colon or
        // starting with one are dropped, and a repeated label keeps its last value.
        if (colon > 0) lines[line.left(colon + 1)] = line.mid(colon + 1).trimmed();
    }
    return lines;
}

// The eight labels in the order the summary prints them; the control-character test depends on
// this order by index.
const QStringList kSummaryLabels = {
    "Total Size:",   "Number of Folders:",   "Number of Files:",   "Largest Folder:",
    "Largest File:", "Average Folder Size:", "Average File Size:", "Largest File Location:"};

} // namespace

// Every usage mistake must exit with 2, name the problem on standard error and print nothing on
// standard output.
TEST(KestraneCli, BadOptionsAreExplainedAndExitWith2) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    const QString root = dir.path();
    // Dates must be real days written YYYY-MM-DD: month 13 and 29 February 2023 (not a leap year)
    // are refused, and so is 5/3/2024.
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{}, "no command"},
        {{"frobnicate", root}, "unknown command 'frobnicate'"},
        {{"--frob"}, "unknown option '--frob'"},
        {{"scan"}, "no folder given"},
        {{"scan", root, root}, "more than one folder"},
        {{"scan", root, "--pattern", "*.txt"}, "unknown option '--pattern' for scan"},
        {{"scan", root, "--csv"}, "--csv needs a file name"},
        {{"search", root, "--bogus"}, "unknown option '--bogus' for search"},
        {{"search", root, "--date", "born", "--after", "2024-01-01"},
         "--date needs modified, created or accessed"},
        {{"search", root, "--date", "modified"}, "--date needs --before, --after or --between"},
        {{"search", root, "--before", "2024-13-01"}, "--before needs a date written YYYY-MM-DD"},
        {{"search", root, "--after", "2023-02-29"}, "--after needs a date written YYYY-MM-DD"},
        {{"search", root, "--after", "5/3/2024"}, "--after needs a date written YYYY-MM-DD"},
        {{"search", root, "--between", "2024-01-01"}, "--between needs two dates"},
        {{"search", root, "--between", "2024-02-01", "2024-01-01"},
         "second date of --between is before the first"},
        {{"search", root, "--before", "2024-01-01", "--after", "2023-01-01"},
         "only one of --before, --after and --between"},
        {{"search", root, "--pattern"}, "--pattern needs a name pattern"},
        {{"search", root, "--no-hidden=yes"}, "unknown option '--no-hidden=yes'"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.says))
            << c.args.join(' ').toStdString() << " said: " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(KestraneCli, HelpAndVersion) {
    REQUIRE_CLI();
    // Both the general help and the scan help must start with "Usage:" and mention "--between D1
    // D2"; the version output must be exactly one line of three dot-separated numbers.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"scan", "--help"}}) {
        const CliRun help = RunCli(args);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith("Usage:")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("--between D1 D2"));
    }
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(QRegularExpression(R"(^kestrane-cli \d+\.\d+\.\d+\n$)")
                    .match(QString(version.out))
                    .hasMatch())
        << version.out.toStdString();
}

TEST(KestraneCli, ARootThatCannotBeReadExitsWith1) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        QString root;
        const char* reason;
    } cases[] = {
        {dir.filePath("missing"), "No such file or directory"},
        {dir.filePath("plain"), "Not a directory"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"scan", "search"}) {
            // A CSV is asked for so the test can also show that a bad root stops the run before
            // any CSV file is created.
            const CliRun run = RunCli({command, c.root, "--csv", dir.filePath("never.csv")});
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
            // The message names the root as given, besides the system's reason.
            EXPECT_TRUE(run.err.contains(c.root.toUtf8()));
            EXPECT_FALSE(QFile::exists(dir.filePath("never.csv")));
        }
    }
}

TEST(KestraneCli, ARootTheUserMayNotReadExitsWith1) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    // Mode 0700 lets only the owner, the user running the tests, list the folder.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0700), 0);
    // nobody may run the program but not list root's private folder.
    const CliRun run = RunCli({"scan", dir.path()}, [] {
        // Runs in the child before exec: uid and gid 65534 are the user the comment above calls
        // nobody, and failing to switch exits with 99, which the test turns into a skip.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    });
    if (run.exitCode == 99) GTEST_SKIP() << "cannot become an unprivileged user here";
    // Exit 127 or a loader message means nobody cannot start the program at all, so nothing can be
    // learned about the folder and the test skips.
    if (run.exitCode == 127 || run.err.contains("error while loading"))
        GTEST_SKIP() << "nobody cannot run the program here";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Permission denied")) << run.err.toStdString();
}

namespace {

// The roots whose totals are compared with an independent count: the awkward
// tree with a second hard link of its 12-byte file (which adds no bytes), and
// /usr/include where there is one.
void CountedRoots(const AwkwardTree& tree, std::vector<std::string>& roots) {
    ASSERT_TRUE(tree.ok());
    // A second name for an existing file raises the file count by one while its bytes are still
    // counted once, so the program must also count a file's bytes once per inode to match.
    ASSERT_EQ(
        ::link((tree.root() + "/bad\xff\xfe/\xe9t\xe9").c_str(), (tree.root() + "/hard").c_str()),
        0);
    roots = {tree.root()};
    // /usr/include adds a large, real tree to the comparison wherever the system has one.
    if (QDir("/usr/include").exists()) roots.push_back("/usr/include");
}

} // namespace

TEST(KestraneCli, ScanTotalsMatchAnIndependentCount) {
    REQUIRE_CLI();
    AwkwardTree tree;
    std::vector<std::string> roots;
    // Needed because an ASSERT inside CountedRoots only returns from that helper, not from the
    // test.
    ASSERT_NO_FATAL_FAILURE(CountedRoots(tree, roots));
    for (const std::string& root : roots) {
        const auto expected = PythonCount(root);
        ASSERT_TRUE(expected.has_value()) << "python3 could not walk " << root;
        const CliRun run = RunCli({"scan", Arg(root)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        auto lines = SummaryLines(run.out);
        for (const QString& label : kSummaryLabels)
            EXPECT_TRUE(lines.count(label)) << label.toStdString();
        EXPECT_EQ(BytesOf(lines["Total Size:"]), expected->bytes) << root;
        EXPECT_EQ(CountOf(lines["Number of Files:"]), expected->files) << root;
        EXPECT_EQ(CountOf(lines["Number of Folders:"]), expected->folders) << root;
        // The two counts carry their unit words after the number.
        EXPECT_TRUE(lines["Number of Folders:"].endsWith(" Subfolders"));
        EXPECT_TRUE(lines["Number of Files:"].endsWith(" Files"));
    }
}

TEST(KestraneCli, ScanCsvHoldsEveryFolderAndGoesToStandardOutputOnDash) {
    REQUIRE_CLI();
    AwkwardTree tree;
    ASSERT_TRUE(tree.ok());
    QTemporaryDir dir;
    const QString file = dir.filePath("scan.csv");
    const CliRun toFile = RunCli({"scan", Arg(tree.root()), "--csv", file});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.startsWith("Total Size: "));

    const auto rows = ReadCsvWithPython(file);
    ASSERT_TRUE(rows.has_value());
    // One header row plus one row per folder of the tree; the first column is the folder's path,
    // the second its own bytes as ownBytes gives them.
    ASSERT_EQ(rows->size(), tree.ownBytes().size() + 1);
    for (std::size_t i = 1; i < rows->size(); ++i)
        EXPECT_EQ((*rows)[i][1], std::to_string(tree.ownBytes().at((*rows)[i][0])));

    // With "-" the CSV alone is on standard output and the summary on standard error.
    const CliRun toStdout = RunCli({"scan", Arg(tree.root()), "--csv", "-"});
    ASSERT_EQ(toStdout.exitCode, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes on standard output must equal the file written by the first run, so "-" changes
    // the destination but not the content.
    EXPECT_EQ(toStdout.out, f.readAll());
    EXPECT_TRUE(toStdout.err.contains("Total Size: "));

    // A CSV that cannot be written is reported and fails the run.
    const CliRun bad =
        RunCli({"scan", Arg(tree.root()), "--csv", dir.filePath("scan.csv/under-a-file")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains("Not a directory")) << bad.err.toStdString();
}

TEST(KestraneCli, CtrlCStopsTheWalkWritesWhatWasFoundAndExitsWith130) {
    REQUIRE_CLI();
    AwkwardTree tree;
    ASSERT_TRUE(tree.ok());
    QTemporaryDir dir;
    for (const char* command : {"scan", "search"}) {
        const QString csv = dir.filePath(QString(command) + ".csv");
        // The child starts with a Ctrl+C already pending (blocked before exec),
        // so it arrives as soon as the program listens for it, before the walk.
        const CliRun run = RunCli({command, Arg(tree.root()), "--csv", csv}, [] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGINT);
            sigprocmask(SIG_BLOCK, &set, nullptr);
            raise(SIGINT);
        });
        // 130 is 128 plus 2, the number of SIGINT, for both commands.
        EXPECT_EQ(run.exitCode, 130) << command << ": " << run.err.toStdString();
        if (QString(command) == "scan") {
            const auto lines = SummaryLines(run.out);
            // A cancelled scan prints "Operation Cancelled" as the total size and leaves the other
            // labels empty.
            EXPECT_EQ(lines.at("Total Size:"), "Operation Cancelled");
            EXPECT_EQ(lines.at("Number of Files:"), "");
        } else {
            EXPECT_EQ(run.out, "Search Cancelled\n");
        }
        // What was found (here at most a few rows) is still written.
        const auto rows = ReadCsvWithPython(csv);
        ASSERT_TRUE(rows.has_value()) << command;
        ASSERT_GE(rows->size(), 1u);
        EXPECT_EQ((*rows)[0][0], "Name");
        // Fewer rows than a complete walk would give, showing that the walk did stop early.
        EXPECT_LT(rows->size(), tree.ownBytes().size() + 1);
    }
}

namespace {

// The names (raw bytes) of the rows of a CSV written by kestrane-cli.
std::set<std::string> CsvNames(const QString& file) {
    std::set<std::string> names;
    const auto rows = ReadCsvWithPython(file);
    // An unreadable CSV gives a set holding only "<unreadable>", which no expected set contains,
    // so the comparison fails with a readable message.
    if (!rows) return {"<unreadable>"};
    for (std::size_t i = 1; i < rows->size(); ++i)
        names.insert((*rows)[i][0]);
    return names;
}

void SetModified(const std::string& path, int year, int month, int day) {
    QDateTime t(QDate(year, month, day), QTime(12, 0));
    struct timespec times[2];
    // UTIME_OMIT leaves the access time alone; only the modification time is set, to noon local
    // time of the given day, and with AT_SYMLINK_NOFOLLOW a link itself gets the time, not its
    // target.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = t.toSecsSinceEpoch();
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

TEST(KestraneCli, SearchOptionsChooseTheSameRowsAsTheTabWould) {
    REQUIRE_CLI();
    AwkwardTree tree;
    ASSERT_TRUE(tree.ok());
    const std::string r = tree.root();
    // With x,y.csv dated 15 January 2020, the date cases show the day rules: --before 2020-01-15
    // includes it while --before 2020-01-14 does not, and --between the same day twice includes
    // it, so a named day counts whole.
    SetModified(r + "/comma,name/x,y.csv", 2020, 1, 15);
    ::chmod((r + "/say \"hi\"/a \"q\".txt").c_str(), 0444); // read-only
    // Every file in the tree, a link included as a file of its own; the folders are listed in the
    // --folders-only cases.
    const std::set<std::string> allFiles = {"root.txt",    ".hidden",   "link",
                                            "a \"q\".txt", "x,y.csv",   "line\nfile",
                                            "cr\r\nlf",    "\xe9t\xe9", "big.bin"};
    // Takes the set by value, so each case works on its own copy with the given names removed.
    auto without = [&](std::set<std::string> s, std::initializer_list<std::string> out) {
        for (const auto& n : out)
            s.erase(n);
        return s;
    };
    // "*.TXT" matching lowercase names shows patterns ignore case; "*a*" with --folders-only
    // leaves out the folders whose names have no 'a'; --no-subfolders keeps only the entries
    // directly in the root.
    struct Case {
        QStringList options;
        std::set<std::string> names;
    } cases[] = {
        {{}, allFiles},
        {{"--pattern", "*.TXT"}, {"root.txt", "a \"q\".txt"}},
        {{"--pattern", "*.txt", "--not-matching"}, without(allFiles, {"root.txt", "a \"q\".txt"})},
        {{"--pattern", "root.txt", "--not-matching"}, without(allFiles, {"root.txt"})},
        {{"--folders-only"},
         {"say \"hi\"", "comma,name", "new\nline", "bad\xff\xfe", "-dash", "deep"}},
        {{"--folders-only", "--pattern", "*a*"}, {"say \"hi\"", "comma,name", "bad\xff\xfe", "-dash"}},
        {{"--no-subfolders"}, {"root.txt", ".hidden", "link"}},
        {{"--no-subfolders", "--folders-only"},
         {"say \"hi\"", "comma,name", "new\nline", "bad\xff\xfe", "-dash"}},
        {{"--no-hidden"}, without(allFiles, {".hidden"})},
        {{"--no-read-only"}, without(allFiles, {"a \"q\".txt"})},
        {{"--date", "modified", "--before", "2020-01-15"}, {"x,y.csv"}},
        {{"--before", "2020-01-14"}, {}},
        {{"--date", "modified", "--after", "2020-01-16"}, without(allFiles, {"x,y.csv"})},
        {{"--date", "modified", "--between", "2020-01-15", "2020-01-15"}, {"x,y.csv"}},
    };
    QTemporaryDir out;
    for (const Case& c : cases) {
        // Every case writes the same CSV path, so each run must replace the previous file.
        const QString csv = out.filePath("s.csv");
        const CliRun run = RunCli(QStringList{"search", Arg(r), "--csv", csv} + c.options);
        ASSERT_EQ(run.exitCode, 0) << c.options.join(' ').toStdString() << run.err.toStdString();
        EXPECT_EQ(CsvNames(csv), c.names) << c.options.join(' ').toStdString();
        // With a CSV the summary sentence still goes to standard output.
        EXPECT_TRUE(run.out.contains(" Files in ") && run.out.contains(" Subfolders. Search Time "))
            << run.out.toStdString();
    }
}

TEST(KestraneCli, SearchTotalsMatchAnIndependentCount) {
    REQUIRE_CLI();
    AwkwardTree tree;
    std::vector<std::string> roots;
    ASSERT_NO_FATAL_FAILURE(CountedRoots(tree, roots));
    for (const std::string& root : roots) {
        const auto expected = PythonCount(root);
        ASSERT_TRUE(expected.has_value());
        const CliRun run = RunCli({"search", Arg(root)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString text = QString::fromUtf8(run.out).trimmed();
        // The summary is one sentence: the size, then "N Files in M Subfolders", then the time in
        // seconds or minutes; the first capture is the size text given to BytesOf.
        const QRegularExpressionMatch m =
            QRegularExpression(
                R"(^(.*)\. ([\d,]+) Files in ([\d,]+) Subfolders\. Search Time [\d.,]+ (seconds|minutes)$)")
                .match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(BytesOf(m.captured(1)), expected->bytes) << root;
        EXPECT_EQ(CountOf(m.captured(2)), expected->files) << root;
        EXPECT_EQ(CountOf(m.captured(3)), expected->folders) << root;
    }
}

// A tree of 3,000 levels, its paths far longer than PATH_MAX: the scan and
// the search count every file and folder an independent walk counts.
TEST(KestraneCli, ATreeDeeperThanAnyPathIsCountedWhole) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Builds 3000 nested levels; Census is the tree's own count, and it must be complete before
    // its numbers serve as the expected values.
    DeepTree deep(dir.path().toStdString(), "deep", 3000);
    const DeepCensus census = deep.Census();
    ASSERT_TRUE(census.complete);
    ASSERT_EQ(census.files, 3000u);

    const CliRun scan = RunCli({"scan", Arg(deep.Root())});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    auto lines = SummaryLines(scan.out);
    EXPECT_EQ(BytesOf(lines["Total Size:"]), census.bytes);
    EXPECT_EQ(CountOf(lines["Number of Files:"]), census.files);
    EXPECT_EQ(CountOf(lines["Number of Folders:"]), census.folders);

    const CliRun search = RunCli({"search", Arg(deep.Root())});
    ASSERT_EQ(search.exitCode, 0) << search.err.toStdString();
    const QString text = QString::fromUtf8(search.out).trimmed();
    // Only the start of the sentence is matched, as the time is not checked here.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(^(.*)\. ([\d,]+) Files in ([\d,]+) Subfolders\. Search Time)")
            .match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(BytesOf(m.captured(1)), census.bytes);
    EXPECT_EQ(CountOf(m.captured(2)), census.files);
    EXPECT_EQ(CountOf(m.captured(3)), census.folders);
}

// The walk reads folders on several threads, but the same search of the same
// tree writes the same file every time: the hits in depth-first listing order.
TEST(KestraneCli, SearchCsvListsHitsInDepthFirstOrderOnEveryRun) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString() + "/tree";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    MakeRandomTree(root, 600);
    const struct {
        QStringList options;
        ListingRules rules;
    } cases[] = {
        {{}, {"*.*", true, false, true}},
        {{"--pattern", "*.txt"}, {"*.txt", true, false, true}},
        {{"--folders-only"}, {"*.*", false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const std::vector<ListedHit> expected = DepthFirstHits(root, c.rules);
        // More than 500 hits per case, so a difference in order between threads has plenty of room
        // to show.
        ASSERT_GT(expected.size(), 500u);
        QByteArray firstFile;
        // Three runs of each search; the CSV of each later run must be byte for byte the CSV of
        // the first.
        for (int run = 0; run < 3; ++run) {
            const QString csv = dir.filePath(QString("run%1.csv").arg(run));
            const CliRun r = RunCli(QStringList{"search", Arg(root), "--csv", csv} + c.options);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            const auto rows = ReadCsvWithPython(csv);
            ASSERT_TRUE(rows.has_value());
            ASSERT_EQ(rows->size(), expected.size() + 1) << "a header and one line per hit";
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const auto& row = (*rows)[i + 1];
                const ListedHit& want = expected[i];
                ASSERT_EQ(row.at(2) + "/" + row.at(0), want.folder + "/" + want.name)
                    << "run " << run << ", line " << i + 2;
                if (!want.isFolder) {
                    // Column 1 holds the size of a file; folder rows are not checked for it.
                    EXPECT_EQ(row.at(1), std::to_string(want.bytes)) << "line " << i + 2;
                }
            }
            QFile file(csv);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            if (run == 0)
                firstFile = file.readAll();
            else
                EXPECT_EQ(file.readAll(), firstFile) << "run " << run << " wrote another file";
        }
    }
}

// The progress line is for a person watching a terminal: it appears there,
// is cleared at the end, and never reaches a file.
TEST(KestraneCli, ProgressShowsOnATerminalOnly) {
    REQUIRE_CLI();
    if (!QDir("/usr/lib").exists()) GTEST_SKIP() << "no /usr/lib to scan";
    // A pseudo-terminal: the child's standard error is opened on the slave side, and the test
    // reads what was shown from the master once the run is over.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    // A walk of /usr/lib lasts long enough for a few progress reports.
    const CliRun onTerminal = RunCli({"scan", "/usr/lib"}, [slave] {
        const int fd = ::open(slave.c_str(), O_RDWR);
        if (fd >= 0) ::dup2(fd, 2);
    });
    QByteArray shown;
    char buf[4096];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) shown.append(buf, int(n));
    ::close(master);
    ASSERT_EQ(onTerminal.exitCode, 0);
    EXPECT_TRUE(shown.contains("Subfolders found so far...")) << shown.toStdString();
    // Carriage return followed by erase to end of line must be the last bytes written, which
    // clears the progress line.
    EXPECT_TRUE(shown.endsWith("\r\033[K")) << "the line is cleared at the end";
    EXPECT_TRUE(onTerminal.out.startsWith("Total Size: "));

    const CliRun toFile = RunCli({"scan", "/usr/lib"});
    ASSERT_EQ(toFile.exitCode, 0);
    // Without a terminal on standard error, nothing reaches it at all.
    EXPECT_TRUE(toFile.err.isEmpty()) << toFile.err.toStdString();
}

namespace {

// A folder of files named by raw bytes, each holding `bytes` bytes.
bool MakeFiles(const std::string& folder, const std::vector<std::string>& names,
               std::size_t bytes = 1) {
    for (const std::string& name : names) {
        // O_EXCL turns a name that already exists into a failure instead of reusing the file.
        const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        // ftruncate sets the size without writing any data; the descriptor is closed before a
        // failure is returned.
        const bool sized = ::ftruncate(fd, off_t(bytes)) == 0;
        ::close(fd);
        if (!sized) return false;
    }
    return true;
}

// Every entry of a folder (raw names), hidden ones too.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    // The error_code form gives an empty set for a folder that cannot be opened instead of
    // throwing.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", which the tests compare against directly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// The command line sets no locale, the window runs under the user's: the
// same pattern must still list the same names, whatever LC_ALL says.
TEST(KestraneCli, NonAsciiPatternsMatchAlikeWhateverTheLocale) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string e = "\u00e9", u = "\u00fc"; // é, ü
    ASSERT_TRUE(MakeFiles(
        root, {e, e + ".txt", u + ".txt", "Stra\u00dfe", "plain.txt", "\xe9t\xe9", "\xe9"}));
    const struct {
        std::string pattern;
        std::set<std::string> names;
    } cases[] = {
        {"?", {e, "\xe9"}},           // é is one character; the Latin-1 byte E9 one byte
        {"\u00c9*", {e, e + ".txt"}}, // É*
        {"*.TXT", {e + ".txt", u + ".txt", "plain.txt"}},
        {"\u00dc.TXT", {u + ".txt"}},     // Ü.TXT
        {"STRA\u1e9eE", {"Stra\u00dfe"}}, // STRAẞE
        {"stra?e", {"Stra\u00dfe"}},
        {"strasse", {}},
        {"?t?", {"\xe9t\xe9"}}, // not UTF-8: byte by byte
        {"\xe9*", {"\xe9t\xe9", "\xe9"}},
    };
    QTemporaryDir out;
    const QString csv = out.filePath("found.csv");
    // Each locale is set in the child before exec, and the same names must come out under all
    // three.
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        for (const auto& c : cases) {
            // --no-subfolders because every file lies directly in the root; the CSV is overwritten
            // by each run.
            const CliRun run = RunCli(
                {"search", Arg(root), "--no-subfolders", "--pattern", Arg(c.pattern), "--csv", csv},
                [locale] { ::setenv("LC_ALL", locale, 1); });
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(CsvNames(csv), c.names) << "LC_ALL=" << locale << ", pattern " << c.pattern;
        }
    }
}

// ulimit -f: the limit makes a write fail with EFBIG like a full disk, rather
// than ending the program silently with SIGXFSZ and a temporary file left.
TEST(KestraneCli, AFileSizeLimitIsAWriteError) {
    REQUIRE_CLI();
    QTemporaryDir tree;
    std::vector<std::string> names;
    // The fixed part of each name is 59 bytes, so with the number and ".txt" a name is about 65
    // bytes, and 120 rows pass the 4096-byte limit several times over.
    for (int i = 0; i < 120; ++i)
        names.push_back("a file with a rather long name to make the CSV big, number " +
                        std::to_string(i) + ".txt");
    ASSERT_TRUE(MakeFiles(tree.path().toStdString(), names));
    // The soft and hard limits are both 4096 bytes, set in the child before exec so that they bind
    // the program.
    const auto limitFileSize = [] {
        struct rlimit limit {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    // Once with no CSV and once with an old one: afterwards the folder must hold only what was
    // there before, and the old file its old bytes.
    for (const bool oldFile : {false, true}) {
        QTemporaryDir dir;
        const QString csv = dir.filePath("out.csv");
        if (oldFile) {
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
        const CliRun run = RunCli({"search", tree.path(), "--csv", csv}, limitFileSize);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("cannot write '" + csv.toUtf8() + "': File too large"))
            << run.err.toStdString();
        EXPECT_EQ(Entries(dir.path().toStdString()),
                  oldFile ? std::set<std::string>{"out.csv"} : std::set<std::string>{});
        if (oldFile) {
            EXPECT_EQ(ReadBytes(csv), "old content");
        }
    }
    // The CSV on standard output, which is a file here.
    const CliRun run = RunCli({"search", tree.path(), "--csv", "-"}, limitFileSize);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("cannot write the CSV to standard output: File too large"))
        << run.err.toStdString();
}

TEST(KestraneCli, TheLongestLegalCsvNamesAreWritten) {
    REQUIRE_CLI();
    AwkwardTree tree;
    ASSERT_TRUE(tree.ok());
    for (const int length : {254, 255}) {
        QTemporaryDir dir;
        // Four bytes go to ".csv", so the names are 254 and 255 bytes long, 255 being NAME_MAX on
        // Linux.
        const std::string name = std::string(std::size_t(length) - 4, 'n') + ".csv";
        const QString csv = dir.filePath(QString::fromStdString(name));
        // The second round writes over the existing file; the folder must still hold that one
        // name, so no other file is left behind.
        for (const char* round : {"new", "replacing"}) {
            const CliRun run = RunCli({"search", Arg(tree.root()), "--csv", csv});
            EXPECT_EQ(run.exitCode, 0) << length << ' ' << round << ": " << run.err.toStdString();
            EXPECT_TRUE(ReadBytes(csv).startsWith("\"Name\",")) << length << ' ' << round;
            EXPECT_EQ(Entries(dir.path().toStdString()), std::set<std::string>{name});
        }
    }
}

// A signal that ends the program while the CSV is written (a second Ctrl+C,
// SIGTERM, SIGHUP) leaves no temporary file; the CSV is either not there
// (or the old one unchanged) or complete.
TEST(KestraneCli, ASignalWhileTheCsvIsWrittenLeavesNoTemporaryFile) {
    REQUIRE_CLI();
    AwkwardTree tree;
    ASSERT_TRUE(tree.ok());
    // A first Ctrl+C, pending from the start: the walk stops at once and the
    // program goes on to write what it found.
    const std::function<void()> firstCtrlC = [] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        raise(SIGINT);
    };
    struct Case {
        const char* command;
        bool ctrlCFirst;
        int signal;
        SignalPoint point;
        bool oldFile;
    } cases[] = {
        {"search", true, SIGINT, SignalPoint::FirstWriteInFolder, false},
        {"scan", true, SIGINT, SignalPoint::FirstWriteInFolder, true},
        {"search", false, SIGTERM, SignalPoint::FirstWriteInFolder, false},
        {"search", false, SIGHUP, SignalPoint::FirstWriteInFolder, true},
        // The moment the file got a name: a new file its own, an old file
        // first a temporary one before it is renamed over the old.
        {"search", true, SIGINT, SignalPoint::LinkDone, false},
        {"search", true, SIGINT, SignalPoint::LinkDone, true},
        {"scan", false, SIGTERM, SignalPoint::LinkDone, true},
    };
    // Each case gets its own folder, since the traced run watches writes into that folder.
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.command) + ", signal " + std::to_string(c.signal) +
            (c.point == SignalPoint::LinkDone ? " at the link" : " at a write") +
            (c.oldFile ? ", old file" : ", new file");
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const QString csv = dir.filePath("out.csv");
        if (c.oldFile) {
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
        const TracedRun run =
            RunCliSignalledAt({c.command, tree.root(), "--csv", csv.toStdString()}, c.point, folder,
                              c.signal, c.ctrlCFirst ? firstCtrlC : std::function<void()>());
        // A system where the program cannot be traced skips the test instead of failing it.
        if (!run.problem.empty()) GTEST_SKIP() << run.problem;
        ASSERT_TRUE(run.reached) << what << ": the program never got there, status " << run.status;
        // The program must die of the very signal that was sent, not exit on its own.
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal)
            << what << ": status " << run.status;
        // Any name other than out.csv left in the folder is a leftover file.
        std::set<std::string> others = Entries(folder);
        others.erase("out.csv");
        EXPECT_EQ(others, std::set<std::string>{}) << what << ": left behind";
        const QByteArray written = ReadBytes(csv);
        if (c.point == SignalPoint::LinkDone) {
            // The name came last: the file under it is whole.
            EXPECT_TRUE(written.startsWith("\"Name\",") && written.endsWith("\r\n"))
                << what << ": " << written.left(40).toStdString();
        } else {
            // At the first write the file has no name yet, so the folder shows either no CSV or
            // the old file untouched.
            EXPECT_EQ(written, c.oldFile ? QByteArray("old content") : QByteArray("<missing>"))
                << what;
        }
    }
}

// A summary that did not reach standard output is a failure, not success.
TEST(KestraneCli, OutputThatCannotBeWrittenFailsTheRun) {
    REQUIRE_CLI();
    // /dev/full can be opened, but every write to it fails with ENOSPC.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    AwkwardTree tree;
    ASSERT_TRUE(tree.ok());
    const QString root = Arg(tree.root());
    const QStringList cases[] = {
        {"scan", root},
        {"search", root},
        {"scan", root, "--csv", "-"}, // the CSV on standard output
        {"search", root, "--csv", "-"},
        {"--help"},
        {"--version"},
    };
    for (const QStringList& args : cases) {
        // Standard output is redirected in the child before exec; standard error stays captured
        // for the message.
        const CliRun run = RunCli(args, [] {
            const int full = ::open("/dev/full", O_WRONLY);
            if (full >= 0) ::dup2(full, 1);
        });
        // Even --help and --version must report the failed write and exit with 1.
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("No space left on device"))
            << args.join(' ').toStdString() << ": " << run.err.toStdString();
    }
}

// Names reach a terminal through the summary: escape sequences and line
// breaks are shown escaped, while the CSV keeps the file system's bytes.
TEST(KestraneCli, ControlCharactersOfNamesAreEscapedInTheSummaryOnly) {
    REQUIRE_CLI();
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/tree";
    // The folder name holds an escape sequence, a line break followed by a fake summary line, and
    // a tab.
    const std::string folderName = "evil\033[31m\nTotal Size: 0 bytes\tX";
    const std::string fileName = "big\033]0;title\a\r\\\x7f\xc2\x9b.bin";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/" + folderName).c_str(), 0755), 0);
    // At 5000 bytes this file is the largest, so the "Largest File:" line names it and the
    // location line names its folder.
    ASSERT_TRUE(MakeFiles(root + "/" + folderName, {fileName}, 5000));
    ASSERT_TRUE(MakeFiles(root, {"small"}, 10));

    const QString csv = dir.filePath("scan.csv");
    const CliRun run = RunCli({"scan", Arg(root), "--csv", csv});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // chopped(1) drops the final newline, so there must be exactly eight lines; a raw newline from
    // a name would make more.
    const QList<QByteArray> lines = run.out.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), kSummaryLabels.size()) << run.out.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(kSummaryLabels[i].toUtf8())) << lines[i].toStdString();
        // Each byte is checked for C0 controls and DEL; the two-byte C1 control is checked on its
        // own just after.
        for (const char byte : lines[i])
            EXPECT_FALSE((byte >= 0 && byte < 0x20) || byte == 0x7f)
                << "raw control byte " << int(byte) << " in " << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains("\xc2\x9b")) << "a raw C1 control";
    }
    // Index 4 is "Largest File:" and 7 "Largest File Location:": BEL and CR show as letters, a
    // backslash doubled, DEL and the C1 bytes in octal.
    EXPECT_TRUE(lines[4].endsWith(" - big\\033]0;title\\a\\r\\\\\\177\\302\\233.bin"))
        << lines[4].toStdString();
    EXPECT_TRUE(lines[7].endsWith("/evil\\033[31m\\nTotal Size: 0 bytes\\tX"))
        << lines[7].toStdString();

    // The CSVs hold the raw names: the folder's path (scan), the file's name (search).
    std::set<std::string> scanned;
    const auto rows = ReadCsvWithPython(csv);
    ASSERT_TRUE(rows.has_value());
    for (std::size_t i = 1; i < rows->size(); ++i)
        scanned.insert((*rows)[i][0]);
    // The scan CSV's first column is the folder's full path with its raw bytes.
    EXPECT_TRUE(scanned.count(root + "/" + folderName));
    // The search writes the same CSV path over the scan's; its first column holds bare names.
    ASSERT_EQ(RunCli({"search", Arg(root), "--csv", csv}).exitCode, 0);
    EXPECT_EQ(CsvNames(csv), (std::set<std::string>{fileName, "small"}));

    // Error messages quote what was given: also escaped, bytes that are not
    // UTF-8 in octal.
    const CliRun missing = RunCli({"scan", Arg(dir.path().toStdString() + "/gone\033[2J\xff")});
    EXPECT_EQ(missing.exitCode, 1);
    // The byte 0xff, not UTF-8, shows as \377 and the escape as \033; no raw ESC byte reaches
    // standard error.
    EXPECT_TRUE(missing.err.contains("/gone\\033[2J\\377'")) << missing.err.toStdString();
    EXPECT_FALSE(missing.err.contains('\033'));
}
