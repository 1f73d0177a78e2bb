// Running a job list on real files: the new-name rule, the row states, the
// cancel question, folder creation, leave-behinds, folder rows, moves across
// file systems, and nothing lost or replaced on the way.
#include "JobFixture.h"
#include "ops/JobJournal.h"
#include "ops/JobTexts.h"

#include <sys/statvfs.h>
#include <sys/wait.h>

namespace kes::ops {
namespace {

using test::Exists;
using test::FileRow;
using test::JobTempDir;
using test::NamesIn;
using test::ReadFile;
using test::RecordingHost;
using test::WriteFile;

// Holds one run's temp folder, recording host, cancel flag and settings. Calling it passes the
// rows to RunKesJob by reference, so each row's State can be checked afterwards. A test changes
// host or settings fields before the call to shape the run.
struct Runner {
    JobTempDir dir;
    RecordingHost host;
    std::atomic<bool> cancel{false};
    RunSettings settings;

    Runner() {
        settings.logFolder = dir / "logs";
        // A fixed clock gives every run the same time value, whatever the real time is.
        settings.clock = [] { return std::int64_t(1038737700); }; // 1 Dec 2002 10:15:00 UTC
    }
    RunSummary operator()(std::vector<KesJobRow>& rows) {
        return RunKesJob(rows, settings, cancel, host);
    }
};

// Three report.doc files go to one folder: the first keeps its name, the second becomes Copy (1)
// and the third Copy (2), so the counter climbs while the name stays taken. notes.txt is already
// in dest, so the fourth row's file becomes Copy (1) of notes.txt.
TEST(JobRun, ThreeFilesOfOneNameAndTheCounterPerRow) {
    Runner run;
    ASSERT_TRUE(run.dir.valid());
    const std::string dest = run.dir / "dest/";
    WriteFile(run.dir / "a/report.doc", "first");
    WriteFile(run.dir / "b/report.doc", "second");
    WriteFile(run.dir / "c/report.doc", "third");
    WriteFile(dest + "notes.txt", "already there");
    WriteFile(run.dir / "d/notes.txt", "new notes");
    std::vector<KesJobRow> rows{
        FileRow(run.dir / "a", "report.doc", dest, OperationKind::Move),
        FileRow(run.dir / "b", "report.doc", dest, OperationKind::Move),
        FileRow(run.dir / "c", "report.doc", dest, OperationKind::Copy),
        // A later row's collision counts from 1 again.
        FileRow(run.dir / "d", "notes.txt", dest, OperationKind::Move),
    };
    const RunSummary summary = run(rows);
    // done counts moves and copies alike: three moves plus one copy make 4, which the log tallies
    // as Moved 3 and Copied 1.
    EXPECT_EQ(summary.done, 4u);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(ReadFile(dest + "report.doc"), "first");
    EXPECT_EQ(ReadFile(dest + "Copy (1) of report.doc"), "second");
    EXPECT_EQ(ReadFile(dest + "Copy (2) of report.doc"), "third");
    EXPECT_EQ(ReadFile(dest + "notes.txt"), "already there");
    EXPECT_EQ(ReadFile(dest + "Copy (1) of notes.txt"), "new notes");
    EXPECT_FALSE(Exists(run.dir / "a/report.doc"));
    EXPECT_EQ(ReadFile(run.dir / "c/report.doc"), "third"); // a copy keeps its source
    for (const KesJobRow& row : rows)
        EXPECT_EQ(row.State, RowState::Done);
    ASSERT_FALSE(run.host.logPath.empty());
    EXPECT_TRUE(run.host.logAsked);
    const auto ops = test::LogOperations(run.host.logPath);
    EXPECT_EQ(ops.at("Moved"), 3);
    EXPECT_EQ(ops.at("Copied"), 1);
    // The first row is a move, so the clip list opens with the moving clip. It ends with the clip
    // shown while the log is written.
    EXPECT_EQ(run.host.clips.front(), kClipMoving);
    EXPECT_EQ(run.host.clips.back(), kClipWritingLog);
}

// Rows keep their State between runs. A second RunKesJob on the same vector passes over the Done
// row and redoes only the Failed one, and the summary counts only that second run's rows.
TEST(JobRun, SecondStartRetriesOnlyTheFailedRows) {
    Runner run;
    const std::string dest = run.dir / "dest/";
    WriteFile(run.dir / "src/one.txt", "1");
    std::vector<KesJobRow> rows{
        FileRow(run.dir / "src", "one.txt", dest, OperationKind::Copy),
        FileRow(run.dir / "src", "two.txt", dest, OperationKind::Copy), // not there yet
    };
    RunSummary first = run(rows);
    EXPECT_EQ(first.done, 1u);
    EXPECT_EQ(first.failed, 1u);
    EXPECT_EQ(rows[0].State, RowState::Done);
    EXPECT_EQ(rows[1].State, RowState::Failed);

    WriteFile(run.dir / "src/two.txt", "2");
    // finished collects finished rows across runs, so it is emptied to see only the second run;
    // index 1 is the row of two.txt.
    run.host.finished.clear();
    RunSummary second = run(rows);
    EXPECT_EQ(second.done, 1u);
    EXPECT_EQ(second.failed, 0u);
    ASSERT_EQ(run.host.finished.size(), 1u);
    EXPECT_EQ(run.host.finished[0].first, 1u);
    // The done row was not copied a second time.
    EXPECT_EQ(NamesIn(dest), (std::vector<std::string>{"one.txt", "two.txt"}));
}

// A delete needs no target. The row names a folder that does not exist, and the run must not make
// it. The file is read-only (0444) and starts with a dot, yet the delete is counted done.
TEST(JobRun, DeleteResetsAReadOnlyHiddenFileAndCreatesNoFolder) {
    Runner run;
    const std::string file = run.dir / "src/.secret";
    WriteFile(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string unused = run.dir / "never/made/";
    std::vector<KesJobRow> rows{FileRow(run.dir / "src", ".secret", unused, OperationKind::Delete)};
    const RunSummary summary = run(rows);
    EXPECT_EQ(summary.done, 1u);
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(run.dir / "never"));
    EXPECT_EQ(test::LogOperations(run.host.logPath).at("Deleted"), 1);
    EXPECT_NE(ReadFile(run.host.logPath).find("<a href=\"file:///\"target=\"_blank\"></a>"),
              std::string::npos);
}

// The sixth FileRow argument is the row's own target. Only the levels from that target down to the
// destination are made, each announced by its own Creating status: t1 takes four statuses (t1,
// 2002/, Text/, May/) and t2 takes one.
TEST(JobRun, FoldersAreCreatedOneLevelAtATimeFromEachRowsOwnTarget) {
    Runner run;
    WriteFile(run.dir / "src/a.txt", "a");
    WriteFile(run.dir / "src/b.txt", "b");
    // Two preparations with two targets, neither of which exists yet.
    const std::string t1 = run.dir / "archive/";
    const std::string t2 = run.dir / "store/";
    std::vector<KesJobRow> rows{
        FileRow(run.dir / "src", "a.txt", t1 + "2002/Text/May/", OperationKind::Copy, t1),
        FileRow(run.dir / "src", "b.txt", t2, OperationKind::Copy, t2),
    };
    const RunSummary summary = run(rows);
    EXPECT_EQ(summary.done, 2u);
    EXPECT_EQ(ReadFile(t1 + "2002/Text/May/a.txt"), "a");
    EXPECT_EQ(ReadFile(t2 + "b.txt"), "b");
    std::vector<std::string> creating;
    for (const std::string& s : run.host.statuses)
        if (s.rfind("Creating ", 0) == 0 && s != JobTexts::kCreatingFolders) creating.push_back(s);
    EXPECT_EQ(creating, (std::vector<std::string>{"Creating " + t1, "Creating " + t1 + "2002/",
                                                  "Creating " + t1 + "2002/Text/",
                                                  "Creating " + t1 + "2002/Text/May/",
                                                  "Creating " + t2}));
}

TEST(JobRun, FoldersAreNeverCreatedAboveTheTarget) {
    Runner run;
    WriteFile(run.dir / "src/a.txt", "a");
    // The target's parent is missing: nothing is made, the row fails, the source stays.
    const std::string target = run.dir / "missing/target/";
    std::vector<KesJobRow> rows{FileRow(run.dir / "src", "a.txt", target, OperationKind::Move)};
    const RunSummary summary = run(rows);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_FALSE(Exists(run.dir / "missing"));
    EXPECT_EQ(ReadFile(run.dir / "src/a.txt"), "a");
}

// Runs twice: endAtCancel set to true makes the host answer OK to the cancel question, and false
// makes it answer Cancel.
TEST(JobRun, CancelQuestionBetweenRows) {
    for (const bool end : {true, false}) {
        SCOPED_TRACE(end ? "OK ends the run" : "Cancel goes on");
        Runner run;
        const std::string dest = run.dir / "dest/";
        std::vector<KesJobRow> rows;
        for (int i = 0; i < 10; ++i) {
            WriteFile(run.dir / ("src/f" + std::to_string(i)), "x");
            rows.push_back(FileRow(run.dir / "src", "f" + std::to_string(i), dest, OperationKind::Move));
        }
        run.host.endAtCancel = end;
        // The flag is raised once row 2 has finished, so the question comes before row 3. With OK,
        // rows 0 to 2 make 3 done and row 3 stays Pending; with Cancel, all 10 rows are done.
        // Either way the question is asked once.
        run.host.onRowFinished = [&](std::size_t row) {
            if (row == 2) run.cancel = true;
        };
        const RunSummary summary = run(rows);
        ASSERT_EQ(run.host.cancelQuestions.size(), 1u);
        EXPECT_EQ(run.host.cancelQuestions[0], "Cancel Moving Operation");
        EXPECT_EQ(summary.cancelled, end);
        EXPECT_EQ(summary.done, end ? 3u : 10u);
        EXPECT_EQ(rows[3].State, end ? RowState::Pending : RowState::Done);
        EXPECT_EQ(NamesIn(dest).size(), end ? 3u : 10u);
        // The files already moved are in a log, but the user is not asked to open it.
        ASSERT_FALSE(run.host.logPath.empty());
        EXPECT_EQ(run.host.logAsked, !end);
        EXPECT_EQ(test::LogOperations(run.host.logPath).at("Moved"), end ? 3 : 10);
        // The journal names the next files before their turn; those the run
        // ended before are withdrawn, so that undo sees only what was done.
        const ops::JobJournal::Journal journal = ops::JobJournal::Read(summary.journalPath);
        EXPECT_TRUE(journal.finished);
        EXPECT_FALSE(journal.damaged);
        std::size_t moves = 0;
        // Every record left in the journal is marked done. The Move records match the files moved:
        // 3 when OK ends the run, 10 otherwise.
        for (const auto& record : journal.records) {
            EXPECT_TRUE(record.done) << record.source;
            moves += record.action == ops::JobJournal::Action::Move;
        }
        EXPECT_EQ(moves, end ? 3u : 10u);
        // Cancel clears the flag and the run goes on; OK leaves it to the caller.
        EXPECT_EQ(run.cancel.load(), end);
    }
}

TEST(JobRun, LeaveBehindsNeverReplaceAUsersFile) {
    Runner run;
    const std::string src = run.dir / "src/";
    const std::string dest = run.dir / "dest/";
    WriteFile(src + "a.txt", "a");
    WriteFile(src + "a.txt.htm", "the user's own page");
    WriteFile(src + "report.doc", "doc");
    WriteFile(src + "report.xls", "xls");
    std::vector<KesJobRow> rows{
        FileRow(src, "a.txt", dest, OperationKind::Move),
        FileRow(src, "report.doc", dest, OperationKind::Move),
        FileRow(src, "report.xls", dest, OperationKind::Move),
    };
    // a.txt.htm is the name an info file for a.txt takes (compare f0.bin.htm below), but the
    // user's own page is already there. It is kept, and the log notes kInfoFileNotLeft once.
    rows[0].LeaveBehind = LeaveBehindKind::InfoFile;
    // Both this row and the next map to Shortcut to report.lnk, since the shortcut name drops only
    // the last extension.
    rows[1].LeaveBehind = LeaveBehindKind::Shortcut;
    rows[2].LeaveBehind = LeaveBehindKind::Shortcut;
    const RunSummary summary = run(rows);
    EXPECT_EQ(summary.done, 3u);
    EXPECT_EQ(ReadFile(src + "a.txt.htm"), "the user's own page");
    // The second shortcut of the run replaces the first: it points at the .xls.
    const std::string lnk = ReadFile(src + "Shortcut to report.lnk");
    EXPECT_NE(lnk.find("report.xls"), std::string::npos);
    EXPECT_EQ(lnk.find("report.doc"), std::string::npos);
    EXPECT_EQ(test::LogOperations(run.host.logPath).at(std::string(JobTexts::kInfoFileNotLeft)), 1);
}

// Runs twice, with the FolderRow subfolder flag off and then on. Off, only top.txt moves and tree
// keeps its sub folder. On, the whole tree moves with its layout kept under dest, and the emptied
// tree is removed. done is 1 either way, as the folder is one row.
TEST(JobRun, FolderRowsMoveTheirFilesAndRemoveOnlyEmptiedFolders) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all subfolders" : "only the folder's own files");
        Runner run;
        const std::string src = run.dir / "tree";
        const std::string dest = run.dir / "dest/";
        WriteFile(src + "/top.txt", "top");
        WriteFile(src + "/sub/inner.txt", "inner");
        WriteFile(src + "/sub/deeper/deep.txt", "deep");
        std::vector<KesJobRow> rows{test::FolderRow(src, dest, OperationKind::Move, all)};
        const RunSummary summary = run(rows);
        EXPECT_EQ(summary.done, 1u);
        EXPECT_EQ(ReadFile(dest + "top.txt"), "top");
        if (all) {
            EXPECT_EQ(ReadFile(dest + "sub/inner.txt"), "inner");
            EXPECT_EQ(ReadFile(dest + "sub/deeper/deep.txt"), "deep");
            EXPECT_FALSE(Exists(src)); // emptied, so removed
        } else {
            EXPECT_FALSE(Exists(dest + "sub"));
            EXPECT_EQ(ReadFile(src + "/sub/inner.txt"), "inner");
            EXPECT_TRUE(Exists(src)); // still holds its subfolder
        }
    }
}

// Runs only when /dev/shm and the run's temp folder report different st_dev values, that is two
// file systems. The move then cannot be a rename and has to copy.
TEST(JobRun, MoveAcrossFileSystemsRemovesSourcesOnlyAfterTheCopies) {
    JobTempDir shm("/dev/shm");
    Runner run;
    struct stat a{}, b{};
    if (!shm.valid() || ::stat(shm.path().c_str(), &a) != 0 ||
        ::stat(run.dir.path().c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const std::string dest = run.dir / "dest/";
    std::vector<KesJobRow> rows;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        // Each file has its own length and letter, e.g. f3.bin holds 1003 'd's, so a mixed-up copy
        // shows in the compare.
        WriteFile(shm / name, std::string(1000 + i, char('a' + i % 26)));
        rows.push_back(FileRow(shm.path(), name, dest, OperationKind::Move));
    }
    rows[0].LeaveBehind = LeaveBehindKind::InfoFile;
    // With 7 files a batch, the 30 files make five batches, the last holding two.
    run.settings.batchFiles = 7; // several batches
    // utimensat takes the access time, then the modification time. f1.bin gets a modification time
    // with 123456789 nanoseconds, which the moved file must still carry.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (shm / "f1.bin").c_str(), times, 0), 0);
    const RunSummary summary = run(rows);
    EXPECT_EQ(summary.done, 30u);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        EXPECT_EQ(ReadFile(dest + name), std::string(1000 + i, char('a' + i % 26)));
        EXPECT_FALSE(Exists(shm / name));
    }
    struct stat moved{};
    ASSERT_EQ(::stat((dest + "f1.bin").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mtim.tv_nsec, 123456789);
    // The info file left for f0.bin stays in the source folder after every source file is gone,
    // and it names f0.bin.
    EXPECT_NE(ReadFile(shm / "f0.bin.htm").find("f0.bin"), std::string::npos);
    EXPECT_EQ(test::LogOperations(run.host.logPath).at("Moved"), 30);
}

// (5 << 30) + 7 is 5368709127 bytes, more than 32 bits can count, made sparse by truncate after a
// 4-byte head. Every progress value must stay within 0 to 100, and the last must be 100.
TEST(JobRun, ProgressOfAFileAboveFourGigabytesStaysAPercentage) {
    Runner run;
    const std::string big = run.dir / "src/big.img";
    WriteFile(big, "head");
    ASSERT_EQ(::truncate(big.c_str(), (std::int64_t(5) << 30) + 7), 0);
    std::vector<KesJobRow> rows{FileRow(run.dir / "src", "big.img", run.dir / "dest/", OperationKind::Copy)};
    const RunSummary summary = run(rows);
    ASSERT_EQ(summary.done, 1u);
    ASSERT_FALSE(run.host.progress.empty());
    for (int p : run.host.progress) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    EXPECT_EQ(run.host.progress.back(), 100);
    struct stat st{};
    ASSERT_EQ(::stat((run.dir / "dest/big.img").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, (std::int64_t(5) << 30) + 7);
    // st_blocks counts 512-byte units, so under 1 MiB allocated for a 5 GiB size shows the holes
    // were kept.
    EXPECT_LT(st.st_blocks * 512, std::int64_t(1) << 20); // still sparse
}

TEST(JobRun, CancelDuringTheCopyOfALargeFileLeavesNoPartialFile) {
    Runner run;
    const std::string src = run.dir / "src/";
    // 48 MiB is 12288 pages of 4096 bytes. Each page's first byte is its page number cut to a
    // char, so the data is not all zeros and the final compare catches a damaged source.
    std::string data(48 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); i += 4096)
        data[i] = char(i / 4096);
    WriteFile(src + "large.bin", data);
    WriteFile(src + "next.txt", "next");
    const std::string dest = run.dir / "dest/";
    std::vector<KesJobRow> rows{FileRow(src, "large.bin", dest, OperationKind::Move),
                                FileRow(src, "next.txt", dest, OperationKind::Move)};
    // The user cancels while the first file is copied, then ends the run.
    run.host.onProgress = [&](int percent) {
        // The flag goes up at the first percentage strictly between 0 and 100, that is while the
        // copy is under way.
        if (percent > 0 && percent < 100) run.cancel = true;
    };
    // Across file systems the move copies; within one it is a rename, which
    // has no progress. Copy, then, to see the cancel inside a copy.
    rows[0].Operation = OperationKind::Copy;
    const RunSummary summary = run(rows);
    // The cut-short copy leaves its row Failed and dest empty. The second row never starts and
    // stays Pending, and the question names copying because row 0 is now a copy.
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(rows[0].State, RowState::Failed);
    EXPECT_EQ(rows[1].State, RowState::Pending);
    EXPECT_TRUE(NamesIn(dest).empty());
    EXPECT_EQ(ReadFile(src + "large.bin"), data);
    EXPECT_EQ(run.host.cancelQuestions, (std::vector<std::string>{"Cancel Copying Operation"}));
}

// Needs root: root sets up the owners and modes, the job runs in a child that drops privileges,
// and the parent then checks the files.
TEST(JobRun, WithoutPermissionRowsFailAndNothingIsLost) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as the unprivileged user";
    Runner run;
    const std::string locked = run.dir / "locked";
    const std::string open = run.dir / "open/";
    WriteFile(locked + "/keep.txt", "keep");
    WriteFile(open + "x.txt", "x");
    // Other users may enter the temp folder. open and x.txt go to owner 65534, while locked stays
    // root's with mode 0755, readable but not writable for other users.
    ASSERT_EQ(::chmod(run.dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(open.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((open + "x.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0); // readable, not writable by nobody
    // nobody's own read-only file: the permission comes back, the unlink still fails.
    ASSERT_EQ(::chown((locked + "/keep.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((locked + "/keep.txt").c_str(), 0444), 0);
    const std::string logs = open + "logs";
    // The child reports through its exit code: 99 when dropping privileges fails, otherwise one
    // bit per failed check, so 0 means all held. For example, 6 means the unable-to-delete list
    // differed and the move out of locked did not fail.
    const int code = test::InChild([&] {
        if (!test::DropPrivileges()) return 99;
        RecordingHost host;
        std::atomic<bool> cancel{false};
        RunSettings settings;
        settings.logFolder = logs;
        std::vector<KesJobRow> rows{
            // A delete in a folder the user cannot write.
            FileRow(locked, "keep.txt", "", OperationKind::Delete),
            // A move out of it.
            FileRow(locked, "keep.txt", open + "dest/", OperationKind::Move, open),
            // A move into it.
            FileRow(open, "x.txt", locked + "/", OperationKind::Move, locked + "/"),
        };
        const RunSummary summary = RunKesJob(rows, settings, cancel, host);
        int bits = 0;
        if (rows[0].State != RowState::Failed) bits |= 1;
        if (host.unableToDelete != std::vector<std::string>{locked + "/keep.txt"}) bits |= 2;
        if (rows[1].State != RowState::Failed) bits |= 4;
        if (rows[2].State != RowState::Failed) bits |= 8;
        if (summary.failed != 3 || host.failedItems.size() != 3) bits |= 16;
        return bits;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(locked + "/keep.txt"), "keep");
    EXPECT_EQ(ReadFile(open + "x.txt"), "x");
    EXPECT_EQ(NamesIn(locked), (std::vector<std::string>{"keep.txt"}));
    struct stat kept{};
    ASSERT_EQ(::stat((locked + "/keep.txt").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0444u); // the mode is put back
}

// The log folder lies under a regular file, so it cannot be made. The copy is still done, but the
// summary marks the log unwritten, the host is told once and no log path is offered.
TEST(JobRun, ALogThatCannotBeWrittenIsReported) {
    Runner run;
    WriteFile(run.dir / "src/a", "a");
    WriteFile(run.dir / "not-a-folder", "file");
    run.settings.logFolder = run.dir / "not-a-folder/logs";
    std::vector<KesJobRow> rows{FileRow(run.dir / "src", "a", run.dir / "dest/", OperationKind::Copy)};
    const RunSummary summary = run(rows);
    EXPECT_EQ(summary.done, 1u);
    EXPECT_FALSE(summary.log.written);
    EXPECT_EQ(run.host.logNotWritten, 1);
    EXPECT_TRUE(run.host.logPath.empty());
}

} // namespace
} // namespace kes::ops
