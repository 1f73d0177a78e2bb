/*
 * Checks that a LeaveBehindLedger writes a leave-behind file only where the name is free or where
 * that same ledger made the file earlier in the run, reporting Created, ReplacedOwn, UsersFileKept
 * or Failed. Ownership belongs to the ledger object and not to the file on disk, so a second
 * ledger treats the first one's file as the user's. User files, links to files, dangling links and
 * folders at the name are all expected to stay untouched, with no stray file left beside them.
 * mJobHTML::WriteInfoFile is checked through the same ledger, and failures must report the error
 * number.
 */
#include "ops/LeaveBehinds.h"
#include "ops/OpsFixture.h"
#include "ops/mJobHTML.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using kes::ops::LeaveBehindLedger;
using kes::ops::LeaveOutcome;
using kes::test::NamesIn;
using kes::test::ReadFile;
using kes::test::TempFolder;
using kes::test::WriteFile;

namespace {

// Uses lstat, so it reports the inode of a link itself rather than of its target. It gives 0 when
// the path cannot be read.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Uses lstat, which does not follow the link, so a dangling link still counts; a missing path
// gives false.
bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

TEST(LeaveBehindLedger, CreatesANewFileAndReplacesOnlyItsOwn) {
    TempFolder temp;
    const std::string path = temp / "Shortcut to a.lnk";
    LeaveBehindLedger ledger;
    int error = -1;
    // error starts at -1 so that the next check shows Write really stored 0 on success.
    EXPECT_EQ(ledger.Write(path, "first", &error), LeaveOutcome::Created);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFile(path), "first");

    // A second leave-behind of the same name in the same run replaces the
    // first, and the replacement is again the run's own.
    const ino_t before = InodeOf(path);
    EXPECT_EQ(ledger.Write(path, "second", &error), LeaveOutcome::ReplacedOwn);
    EXPECT_EQ(ReadFile(path), "second");
    // A different inode means a new file took the name; an in-place rewrite would have kept the
    // old inode.
    EXPECT_NE(InodeOf(path), before) << "replaced by a new file, not rewritten in place";
    EXPECT_EQ(ledger.Write(path, "third", &error), LeaveOutcome::ReplacedOwn);
    EXPECT_EQ(ReadFile(path), "third");

    // Another run did not make it: to that run it is a user's file.
    LeaveBehindLedger otherRun;
    // otherRun never recorded this file, so it must treat "third" as the user's file even though
    // it is identical to what a ledger would write.
    EXPECT_EQ(otherRun.Write(path, "other run", &error), LeaveOutcome::UsersFileKept);
    EXPECT_EQ(ReadFile(path), "third");
    // A single name after three writes shows that no temporary file was left behind by any
    // replacement.
    EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::string>{"Shortcut to a.lnk"});
}

TEST(LeaveBehindLedger, ANameTakenByTheUserIsLeftAlone) {
    // Each case puts something at the target name, and check then confirms that the thing is still
    // unchanged after two writes.
    const struct {
        const char* what;
        std::function<void(const TempFolder&, const std::string&)> prepare;
        std::function<void(const TempFolder&, const std::string&)> check;
    } cases[] = {
        {"the user's own file",
         [](const TempFolder&, const std::string& path) { WriteFile(path, "mine\r\n\xFF"); },
         [](const TempFolder&, const std::string& path) {
             // The CR LF and 0xFF bytes must come back exactly, so the user's file was neither
             // rewritten nor re-encoded.
             EXPECT_EQ(ReadFile(path), "mine\r\n\xFF");
         }},
        {"a link to a file",
         [](const TempFolder& t, const std::string& path) {
             WriteFile(t / "target.txt", "target");
             ASSERT_EQ(::symlink((t / "target.txt").c_str(), path.c_str()), 0);
         },
         [](const TempFolder& t, const std::string& path) {
             EXPECT_TRUE(IsLink(path));
             EXPECT_EQ(ReadFile(t / "target.txt"), "target");
         }},
        {"a link to nowhere",
         [](const TempFolder& t, const std::string& path) {
             ASSERT_EQ(::symlink((t / "absent.txt").c_str(), path.c_str()), 0);
         },
         [](const TempFolder& t, const std::string& path) {
             EXPECT_TRUE(IsLink(path));
             // ReadFile gives "<missing>" when it cannot open the file, so this shows Write did
             // not create the link's target by writing through it.
             EXPECT_EQ(ReadFile(t / "absent.txt"), "<missing>") << "no file made at the link's end";
         }},
        {"a folder",
         [](const TempFolder&, const std::string& path) {
             ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
         },
         [](const TempFolder&, const std::string& path) { EXPECT_TRUE(NamesIn(path).empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string path = temp / "a.txt.htm";
        c.prepare(temp, path);
        // Taking the listing before writing lets the comparison at the end catch any new or
        // removed name.
        const auto namesBefore = NamesIn(temp.Path());
        LeaveBehindLedger ledger;
        int error = -1;
        EXPECT_EQ(ledger.Write(path, "leave-behind", &error), LeaveOutcome::UsersFileKept);
        // Not even a second try replaces it: the ledger never made it.
        EXPECT_EQ(ledger.Write(path, "leave-behind", &error), LeaveOutcome::UsersFileKept);
        c.check(temp, path);
        EXPECT_EQ(NamesIn(temp.Path()), namesBefore) << "no temporary file left";
    }
}

// The ledger made this file, but a link now stands at the name. Write must not trust the name
// alone: it keeps the link and leaves elsewhere.txt as "keep". Passing nullptr for the error
// number is also accepted.
TEST(LeaveBehindLedger, ALinkPutInPlaceOfItsOwnFileIsNotWrittenThrough) {
    TempFolder temp;
    const std::string path = temp / "report.doc.htm";
    WriteFile(temp / "elsewhere.txt", "keep");
    LeaveBehindLedger ledger;
    ASSERT_EQ(ledger.Write(path, "own", nullptr), LeaveOutcome::Created);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink((temp / "elsewhere.txt").c_str(), path.c_str()), 0);
    EXPECT_EQ(ledger.Write(path, "again", nullptr), LeaveOutcome::UsersFileKept);
    EXPECT_EQ(ReadFile(temp / "elsewhere.txt"), "keep");
    EXPECT_TRUE(IsLink(path));
}

TEST(LeaveBehindLedger, InformationFilesOfOneRun) {
    // The user keeps a.txt.htm of their own; the run's second information
    // file for b.txt replaces its first.
    TempFolder temp;
    const std::string users = temp / "a.txt.htm";
    WriteFile(users, "<p>my notes</p>");
    // c.txt.htm becomes a dangling link that points at a.txt, which does not exist yet.
    ASSERT_EQ(::symlink((temp / "a.txt").c_str(), (temp / "c.txt.htm").c_str()), 0);
    LeaveBehindLedger ledger;
    namespace html = kes::ops::mJobHTML;
    EXPECT_EQ(html::WriteInfoFile(ledger, "a.txt", "/n/a.txt", temp.Path(), "Copied"),
              LeaveOutcome::UsersFileKept);
    EXPECT_EQ(ReadFile(users), "<p>my notes</p>");
    EXPECT_EQ(html::WriteInfoFile(ledger, "c.txt", "/n/c.txt", temp.Path(), "Copied"),
              LeaveOutcome::UsersFileKept);
    // a.txt still being absent shows that the information file was not written through the
    // dangling link.
    EXPECT_EQ(ReadFile(temp / "a.txt"), "<missing>");
    EXPECT_EQ(html::WriteInfoFile(ledger, "b.txt", "/n/1/b.txt", temp.Path(), "Copied"),
              LeaveOutcome::Created);
    // The second b.txt in the run replaces the first, so the file holds the text for /n/2/b.txt.
    EXPECT_EQ(html::WriteInfoFile(ledger, "b.txt", "/n/2/b.txt", temp.Path(), "Copied"),
              LeaveOutcome::ReplacedOwn);
    EXPECT_EQ(ReadFile(temp / "b.txt.htm"),
              html::InfoFileText("b.txt", "/n/2/b.txt", temp / "b.txt.htm", "Copied"));
    EXPECT_EQ(NamesIn(temp.Path()),
              (std::vector<std::string>{"a.txt.htm", "b.txt.htm", "c.txt.htm"}));
}

TEST(LeaveBehindLedger, FailuresGiveTheErrorNumber) {
    TempFolder temp;
    LeaveBehindLedger ledger;
    int error = 0;
    // The missing parent folder is not created, and ENOENT comes back through the out parameter.
    EXPECT_EQ(ledger.Write(temp / "missing/x.lnk", "x", &error), LeaveOutcome::Failed);
    EXPECT_EQ(error, ENOENT);

    // 0755 lets others enter the folder but not create files in it, so an unprivileged child
    // should get EACCES.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    const std::string path = temp / "x.lnk";
    // The child returns 0 on pass, 1 when Write does not fail, 2 when the errno is wrong, and
    // kCannotDropPrivileges when it cannot leave root.
    const int rc = kes::test::InChild([&] {
        if (!kes::test::DropPrivileges()) return kes::test::kCannotDropPrivileges;
        LeaveBehindLedger unprivileged;
        int number = 0;
        if (unprivileged.Write(path, "x", &number) != LeaveOutcome::Failed) return 1;
        return number == EACCES ? 0 : 2;
    });
    if (rc == kes::test::kCannotDropPrivileges)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(rc, 0);
    // The failed write must leave the folder empty.
    EXPECT_TRUE(NamesIn(temp.Path()).empty());
}
