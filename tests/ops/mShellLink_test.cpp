/*
 * Tests the shortcut left behind for a moved file. ShortcutName's naming rule is checked on its
 * own. A created shortcut is read both by the external lnkinfo tool and by the program's own
 * reader, which must agree on target, working folder, description, target size and show command. A
 * LeaveBehindLedger decides whether a later shortcut of the same name replaces the first. The
 * helpers find lnkinfo on PATH, run it in a child with its standard output piped back, and split
 * its report into named fields.
 */
#include "ops/OpsFixture.h"
#include "ops/mShellLink.h"
#include "platform/ShellLinkReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lnk = kes::ops::mShellLink;
using kes::ops::LeaveBehindLedger;
using kes::ops::LeaveOutcome;
using kes::test::TempFolder;

namespace {

// lnkinfo from PATH, or empty.
std::string FindOnPath(const std::string& program) {
    // Without PATH, /usr/bin:/bin is searched. Colon-separated segments are tried in order, and an
    // empty one, as in /a::/b, is skipped. start may equal the size, so a trailing empty segment
    // is visited before the loop ends.
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // find gives npos after the last colon; min turns that into the string's end, so the last
        // segment runs to it.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// The standard output of `program file` (no shell in between), and its exit code.
std::string RunOn(const std::string& program, const std::string& file, int& exitCode) {
    int pipeFds[2];
    exitCode = -1;
    if (::pipe(pipeFds) != 0) return {};
    // The parent closes its write end before reading; while it held that end open, read would
    // never see end of file.
    const pid_t pid = ::fork();
    // In the child, standard output goes to the pipe and execl runs the program without a shell,
    // so a file name with blanks stays one argument. 127 is the exit code when exec fails.
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    // exitCode stays -1 when fork or the wait failed, or when the child did not exit normally,
    // e.g. was killed by a signal.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    return out;
}

// "\tLocal path\t\t\t: /x" lines as {"Local path", "/x"}.
std::map<std::string, std::string> FieldsOf(const std::string& report) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        const auto first = key.find_first_not_of(" \t");
        const auto last = key.find_last_not_of(" \t");
        if (first == std::string::npos) continue;
        key = key.substr(first, last - first + 1);
        fields.emplace(key, line.substr(colon + 2));
    }
    return fields;
}

} // namespace

// The shortcut name is Shortcut to, then the name up to its last dot, then .lnk. .profile has
// nothing before its dot and gives an empty base, a trailing dot is dropped, and an empty name
// still gives Shortcut to .lnk.
TEST(ShortcutName, IsTheNameWithoutItsLastExtension) {
    const struct {
        const char* name;
        const char* base;
        const char* shortcut;
    } cases[] = {
        {"report.doc", "report", "Shortcut to report.lnk"},
        {"README", "README", "Shortcut to README.lnk"},
        {".profile", "", "Shortcut to .lnk"},
        {"archive.tar.gz", "archive.tar", "Shortcut to archive.tar.lnk"},
        {"Copy (1) of report.doc", "Copy (1) of report", "Shortcut to Copy (1) of report.lnk"},
        {"ends with dot.", "ends with dot", "Shortcut to ends with dot.lnk"},
        {"Grüße ü.txt", "Grüße ü", "Shortcut to Grüße ü.lnk"},
        {"", "", "Shortcut to .lnk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lnk::NameWithoutExtension(c.name), c.base);
        EXPECT_EQ(lnk::ShortcutName(c.name), c.shortcut);
    }
}

TEST(LeaveShortcut, AShortcutParserReadsTargetFolderDescriptionAndShowCommand) {
    const std::string lnkinfo = FindOnPath("lnkinfo");
    // A missing lnkinfo skips the test, but fails it when the CI variable is exactly true.
    if (lnkinfo.empty()) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "lnkinfo (liblnk-utils) is missing on CI";
        GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    }
    const struct {
        const char* originalName;
        const char* newName;
        const char* destFolder; // below the temporary folder
    } cases[] = {
        {"plain.txt", "plain.txt", "dest/"},
        {"with blanks.txt", "with blanks.txt", "dest with blanks/"},
        {"Grüße ü.txt", "Grüße ü.txt", "Zielordner äö/"},
        {"report.doc", "Copy (1) of report.doc", "dest/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName);
        // Each case gets a fresh folder. The shortcut takes its name from the original name but
        // points at the new one, so the last case leaves Shortcut to report.lnk aimed at Copy (1)
        // of report.doc.
        TempFolder temp;
        const std::string source = temp / "source/";
        const std::string dest = temp / c.destFolder;
        ASSERT_EQ(::mkdir(source.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dest.c_str(), 0755), 0);
        kes::test::WriteFile(dest + c.newName, "moved content");

        LeaveBehindLedger ledger;
        int error = -1;
        ASSERT_EQ(lnk::LeaveShortcut(ledger, source, c.originalName, c.newName, dest, &error),
                  LeaveOutcome::Created);
        EXPECT_EQ(error, 0);
        const std::string shortcut = source + lnk::ShortcutName(c.originalName);
        EXPECT_EQ(kes::test::NamesIn(source),
                  std::vector<std::string>{lnk::ShortcutName(c.originalName)});

        int exitCode = -1;
        const std::string report = RunOn(lnkinfo, shortcut, exitCode);
        ASSERT_EQ(exitCode, 0) << report;
        const auto fields = FieldsOf(report);
        const auto field = [&](const std::string& key) {
            const auto it = fields.find(key);
            // A missing field reads as <no key>, so a failure names the field.
            return it == fields.end() ? "<no " + key + ">" : it->second;
        };
        EXPECT_EQ(field("Local path"), dest + c.newName) << report;
        // The program's own reader agrees with lnkinfo on the same file.
        EXPECT_EQ(kes::platform::ReadShellLink(shortcut).path, dest + c.newName);
        EXPECT_EQ(field("Working directory"), dest) << report;
        EXPECT_EQ(field("Description"), "Kestrane Generated Shortcut") << report;
        // 13 bytes is the length of "moved content", the text written to the target.
        EXPECT_EQ(field("File size"), "13 bytes") << report;
        // lnkinfo 20181227 (Debian 12) prints the target's size as the show
        // window value and the hot key; the target here is 13 bytes, so such
        // a report is told apart from a show command of 5, and the header
        // field is then read from the file itself.
        if (field("Show Window value") == "0x0000000d" && field("Hot Key value") == "13") {
            const std::string bytes = kes::test::ReadFile(shortcut);
            ASSERT_GE(bytes.size(), 0x40u);
            EXPECT_EQ(bytes.substr(0x3C, 4), std::string("\x05\0\0\0", 4))
                << "ShowCommand, at 0x3C of the header";
        } else {
            EXPECT_EQ(field("Show Window value"), "0x00000005") << report;
        }
    }
}

// The first shortcut is Created. a.doc maps to the same Shortcut to a.lnk, which the ledger
// recorded as this run's, so it is ReplacedOwn. Shortcut to mine.lnk existed before, so it comes
// back as UsersFileKept and stays untouched.
TEST(LeaveShortcut, ASecondShortcutOfTheRunReplacesTheFirstButNotTheUsers) {
    TempFolder temp;
    const std::string dest = temp / "dest/";
    ASSERT_EQ(::mkdir(dest.c_str(), 0755), 0);
    kes::test::WriteFile(dest + "a.txt", "a");
    kes::test::WriteFile(dest + "a.doc", "aa");
    kes::test::WriteFile(temp / "Shortcut to mine.lnk", "user's");

    LeaveBehindLedger ledger;
    EXPECT_EQ(lnk::LeaveShortcut(ledger, temp.Path(), "a.txt", "a.txt", dest),
              LeaveOutcome::Created);
    const std::string first = kes::test::ReadFile(temp / "Shortcut to a.lnk");
    // a.doc gives the same shortcut name.
    EXPECT_EQ(lnk::LeaveShortcut(ledger, temp.Path(), "a.doc", "a.doc", dest),
              LeaveOutcome::ReplacedOwn);
    const std::string second = kes::test::ReadFile(temp / "Shortcut to a.lnk");
    EXPECT_NE(second, first);
    EXPECT_NE(second.find("a.doc"), std::string::npos) << "now points at a.doc";
    EXPECT_EQ(lnk::LeaveShortcut(ledger, temp.Path(), "mine.txt", "mine.txt", dest),
              LeaveOutcome::UsersFileKept);
    EXPECT_EQ(kes::test::ReadFile(temp / "Shortcut to mine.lnk"), "user's");
}
