// kestrane-cli job: the options, the dry run's job list, a real run with its
// summary and exit codes, and a run killed in the middle that loses nothing.
#include "cli/CliRunner.h"
#include "ops/JobFixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <csignal>
#include <map>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

namespace kes::test {
namespace {

// Looks for kestrane-cli beside the test program, where CliPath points.
bool JobCliBuilt() {
    return QFile::exists(CliPath());
}

// FAIL() records a failure and returns from the test, so a missing command line program fails
// these tests instead of skipping them.
#define REQUIRE_JOB_CLI() \
    if (!JobCliBuilt()) FAIL() << "kestrane-cli is not built beside the tests"

TEST(JobCli, BadOptionsAreExplainedAndExitWith2) {
    REQUIRE_JOB_CLI();
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString target = dir.filePath("t");
    // Each case pairs an argument list with a piece of the error text it must produce.
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"job", root, "--target", target}, "one of --move, --copy and --delete"},
        {{"job", root, "--move", "--copy", "--target", target}, "only one of --move, --copy"},
        {{"job", root, "--move"}, "--target is needed"},
        {{"job", root, "--copy", "--target", target, "--structure", "flat"},
         "--structure needs preserve, collapse or new"},
        {{"job", root, "--copy", "--target", target, "--levels", "Year"}, "--levels needs --structure new"},
        {{"job", root, "--copy", "--target", target, "--structure", "new", "--levels", "Year,Day"},
         "--levels needs one to three of Type, Year and Month"},
        {{"job", root, "--copy", "--target", target, "--structure", "new", "--levels", "Year,year"},
         "--levels names Year twice"},
        {{"job", root, "--copy", "--target", target, "--leave", "shortcut"}, "--leave is for --move only"},
        {{"job", root, "--move", "--target", target, "--leave", "link"}, "--leave needs none, shortcut or info"},
        {{"job", root, "--move", "--target", target, "--date-basis", "born"},
         "--date-basis needs created, modified or accessed"},
        {{"job", root, "--move", "--target", target, "--subfolders", "some"}, "--subfolders needs checked or all"},
        {{"job", root, "--delete", "--bogus"}, "unknown option '--bogus' for job"},
        {{"scan", root, "--move"}, "unknown option '--move' for scan"},
        {{"search", root, "--move"}, "unknown option '--move' for search"},
    };
    // Every case must exit with 2 and name its problem on standard error.
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.says))
            << c.args.join(' ').toStdString() << " said: " << run.err.toStdString();
    }
    // No case may create the target folder before rejecting its options.
    EXPECT_FALSE(QFile::exists(target));
}

TEST(JobCli, AnUnusableRootOrTargetExitsWith1) {
    REQUIRE_JOB_CLI();
    JobTempDir dir;
    WriteFile(dir / "src/a.txt", "a");
    WriteFile(dir / "file", "not a folder");
    const std::string src = dir / "src";
    // A target that is a file, or one that does not exist, ends the run with 1 and an error
    // mentioning the target. A missing root also exits with 1, and the source file stays as it
    // was.
    for (const std::string& target : {dir / "file", dir / "no/such/target"}) {
        const CliRun run = RunCli({"job", Arg(src), "--copy", "--target", Arg(target)});
        EXPECT_EQ(run.exitCode, 1) << target;
        EXPECT_TRUE(run.err.contains("target")) << run.err.toStdString();
    }
    const CliRun missing = RunCli({"job", Arg(dir / "nowhere"), "--delete"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "src/a.txt"), "a");
}

TEST(JobCli, DryRunWritesTheJobListAndChangesNothing) {
    REQUIRE_JOB_CLI();
    JobTempDir dir;
    const std::string src = dir / "src";
    WriteFile(src + "/a.txt", "a");
    WriteFile(src + "/sub/b \"q\".txt", "b");
    WriteFile(src + "/skip.doc", "d");
    const std::string target = dir / "target";
    // Only *.txt files are picked, so skip.doc is left out of the list.
    const CliRun run = RunCli({"job", Arg(src), "--pattern", "*.txt", "--move", "--target",
                               Arg(target), "--leave", "info", "--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The list is CSV with every field quoted, a comma after the last field and CR LF line ends.
    // The quote in the name is doubled, the target folder ends in a slash, and the file in sub
    // goes to target/sub because the existing structure is kept.
    const QByteArray expected =
        "\"Source Name\",\"Source Folder\",\"Target Folder\",\"Operation\",\"Notification\","
        "\"Existing\",\"Subfolders\",\"Structure\",\"Date\",\r\n"
        "\"a.txt\",\"" + QByteArray::fromStdString(src) + "\",\"" + QByteArray::fromStdString(target) +
        "/\",\"Move\",\"InfoFile\",\"Prefix with Copy (n) of <File Name>\",\"Only Checked Results\","
        "\"Preserve Existing\",\"Not Used\",\r\n"
        "\"b \"\"q\"\".txt\",\"" + QByteArray::fromStdString(src) + "/sub\",\"" +
        QByteArray::fromStdString(target) + "/sub/\",\"Move\",\"InfoFile\",\"Prefix with Copy (n) of "
        "<File Name>\",\"Only Checked Results\",\"Preserve Existing\",\"Not Used\",\r\n";
    EXPECT_EQ(run.out, expected);
    // A dry run creates no target and leaves every source file, skip.doc included, where it was.
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(NamesIn(src), (std::vector<std::string>{"a.txt", "skip.doc", "sub"}));
}

TEST(JobCli, ARunPrintsItsSummaryAndWritesTheLog) {
    REQUIRE_JOB_CLI();
    JobTempDir dir;
    const std::string src = dir / "src";
    WriteFile(src + "/x/report.doc", "1");
    WriteFile(src + "/y/report.doc", "2");
    const std::string target = dir / "target";
    const std::string logs = dir / "logs";
    // Collapse puts both report.doc files directly in the target, and the second one takes the
    // "Copy (1) of" name.
    const CliRun run = RunCli({"job", Arg(src), "--move", "--target", Arg(target), "--structure",
                               "collapse", "--log-dir", Arg(logs)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The log and, beside it, its journal of the same name.
    const std::vector<std::string> logNames = NamesIn(logs);
    // The test expects exactly two entries, with the .htm one first.
    ASSERT_EQ(logNames.size(), 2u);
    ASSERT_TRUE(logNames[0].ends_with(".htm"));
    EXPECT_EQ(logNames[1], logNames[0].substr(0, logNames[0].size() - 4) + ".jsonl");
    // The summary line counts the rows done and failed, then names the log file.
    EXPECT_EQ(run.out.toStdString(), "2 done, 0 failed, log: " + logs + "/" + logNames[0] + "\n");
    EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Copy (1) of report.doc", "report.doc"}));
    EXPECT_EQ(LogOperations(logs + "/" + logNames[0]).at("Moved"), 2);
}

TEST(JobCli, SomeFailedRowsExitWith3) {
    REQUIRE_JOB_CLI();
    JobTempDir dir;
    const std::string src = dir / "src";
    WriteFile(src + "/a.txt", "a");
    ASSERT_EQ(::mkfifo((src + "/pipe").c_str(), 0644), 0); // a pipe is never copied
    const std::string logs = dir / "logs";
    const CliRun run = RunCli({"job", Arg(src), "--copy", "--target", Arg(dir / "t"), "--log-dir", Arg(logs)});
    // One failed row makes the exit code 3. The summary is still printed, the error names the
    // pipe, and a.txt is still copied.
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("1 done, 1 failed, log: ")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("pipe")) << run.err.toStdString();
    EXPECT_EQ(NamesIn(dir / "t"), (std::vector<std::string>{"a.txt"}));
}

// Decodes each "%" followed by two hex digits into one byte, so "p%2520p" becomes "p%20p". A "%"
// with fewer than two characters after it is kept as it is.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(JobCli, TheLogsLinksOpenEachFileWhateverItsName) {
    REQUIRE_JOB_CLI();
    JobTempDir dir;
    const std::string src = dir / "src";
    // The names hold markup characters, a "#", a literal "%20", spaces and bytes that are not
    // valid UTF-8. Each must survive both the HTML text and the link.
    const std::vector<std::string> names{"a<b>.txt", "x&y.txt", "q\"q.txt", "h#h.txt",
                                         "p%20p.txt", "s p a c e.txt", "\xff\xfe.txt"};
    for (const std::string& name : names)
        WriteFile(src + "/" + name, "content of " + name);
    const std::string target = dir / "target";
    const std::string logs = dir / "logs";
    const CliRun run = RunCli({"job", Arg(src), "--copy", "--target", Arg(target), "--log-dir", Arg(logs)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The log and, beside it, its journal of the same name.
    const std::vector<std::string> logNames = NamesIn(logs);
    ASSERT_EQ(logNames.size(), 2u);
    ASSERT_TRUE(logNames[0].ends_with(".htm"));
    EXPECT_EQ(logNames[1], logNames[0].substr(0, logNames[0].size() - 4) + ".jsonl");
    const std::string log = ReadFile(logs + "/" + logNames[0]);
    // The log starts with the UTF-8 byte order mark and "<html>" on its own CR LF line.
    ASSERT_EQ(log.rfind("\xEF\xBB\xBF<html>\r\n", 0), 0u);
    std::vector<std::string> opened;
    const std::string key = "<a href=\"";
    for (auto at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const auto start = at + key.size();
        const std::string href = log.substr(start, log.find('"', start) - start);
        ASSERT_EQ(href.rfind("file:///", 0), 0u) << href;
        for (char c : href)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/%-._~:", c))
                << "unencoded " << c << " in " << href;
        const std::string path = PercentDecoded(href.substr(7));
        opened.push_back(ReadFile(path));
    }
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back("content of " + name);
    // Sorting both sides compares the files opened with the files expected, whatever the order of
    // the links.
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
    // No name's markup reaches the page.
    EXPECT_EQ(log.find("a<b>"), std::string::npos);
    EXPECT_NE(log.find("a&lt;b&gt;.txt"), std::string::npos);
    EXPECT_NE(log.find("q&quot;q.txt"), std::string::npos);
    EXPECT_NE(log.find("x&amp;y.txt"), std::string::npos);
}

TEST(JobCli, AKilledMoveLosesNoFile) {
    REQUIRE_JOB_CLI();
    // Across file systems where a tmpfs can be mounted (copy, flush, remove), else
    // renames within one.
    JobTempDir dir;
    const CrossSource source(dir);
    const std::string& src = source.path();
    // The 3000 files give the run enough time to be killed with about a third of them done.
    const int files = 3000;
    // Some names already taken at the target: those files take "Copy (1) of" names.
    const std::string target = dir / "target";
    // Some of the same names are also placed in the target and recorded in taken, so moved files
    // with those names get "Copy (1) of" names.
    MakeKillTestFiles(src, target, files);
    const auto before = Checksums(src);
    const auto taken = Checksums(target);

    // Kill it once it is well under way.
    const int status = KillCliWhen({"job", src, "--move", "--target", target, "--structure", "collapse",
                                    "--log-dir", dir / "logs"},
                                   [&] { return NamesIn(target).size() >= std::size_t(files / 3); });
    // A run that finished before the kill would prove nothing about an interrupted move.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    const auto left = Checksums(src);
    const auto arrived = Checksums(target);
    // Something has arrived and something is left, so the kill came in the middle of the move.
    ASSERT_GT(arrived.size(), taken.size());
    ASSERT_GT(left.size(), 0u);
    // Every file that arrived is whole: its content is that of the file of its name.
    for (const auto& [name, sum] : arrived) {
        // Files that were already at the target and are unchanged are skipped. Any other entry
        // must be a whole copy of the source file it came from.
        if (taken.count(name) && taken.at(name) == sum) continue;
        // "Copy (1) of " is 12 characters long, so substr(12) gives back the source name.
        const std::string original = name.rfind("Copy (1) of ", 0) == 0 ? name.substr(12) : name;
        ASSERT_TRUE(before.count(original)) << "unexpected entry " << name;
        EXPECT_EQ(sum, before.at(original)) << name << " is not whole";
    }
    // Every original still exists whole in at least one place.
    for (const auto& [name, sum] : before) {
        // Each source file must be whole either at the source, under its own name at the target,
        // or under its "Copy (1) of" name there.
        const bool atSource = left.count(name) && left.at(name) == sum;
        const bool atTarget = (arrived.count(name) && arrived.at(name) == sum) ||
                              (arrived.count("Copy (1) of " + name) && arrived.at("Copy (1) of " + name) == sum);
        EXPECT_TRUE(atSource || atTarget) << name << " was lost";
    }
    // The files that were at the target before the run must still hold their old content.
    for (const auto& [name, sum] : taken)
        EXPECT_EQ(arrived.at(name), sum) << name << " was overwritten";
}

} // namespace
} // namespace kes::test
