// kestrane-cli undo: its options and exit codes, the dry run, a move across
// file systems undone, a damaged journal, and an undo killed in the middle
// and run again that loses nothing.
#include "cli/CliRunner.h"
#include "ops/JobFixture.h"


namespace kes::test {
namespace {

// Ends the test with a failure rather than a skip when the binary is missing, so a build without
// the program cannot pass unnoticed; the macro is a bare if statement and is only ever used as a
// statement of its own.
#define REQUIRE_CLI() \
    if (!QFile::exists(CliPath())) FAIL() << "kestrane-cli is not built beside the tests"

// The journal of the only run in `logs`.
std::string JournalIn(const std::string& logs) {
    // Takes the first name that ends in ".jsonl" and is not an ".undo.jsonl", so an undo journal
    // written into the same folder is never mistaken for the job's journal; the length check keeps
    // a name that is only ".jsonl" out.
    for (const std::string& name : NamesIn(logs))
        if (name.size() > 6 && name.ends_with(".jsonl") && !name.ends_with(".undo.jsonl"))
            return logs + "/" + name;
    // An empty path means no journal was found; the move test asserts it is not empty before going
    // on.
    return {};
}

QString Out(const CliRun& run) {
    return QString::fromUtf8(run.out);
}
QString Err(const CliRun& run) {
    return QString::fromUtf8(run.err);
}

// Usage mistakes (no journal, an unknown option, two journals) exit with 2, while a journal that
// is missing or is not a job journal exits with 1; each case also names a piece of the message
// expected on standard error.
TEST(UndoCli, BadOptionsExitWith2AndAnUnusableJournalWith1) {
    REQUIRE_CLI();
    JobTempDir dir;
    WriteFile(dir / "not-a-journal.jsonl", "hello\n");
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"undo"}, 2, "no journal given"},
        {{"undo", "a.jsonl", "--bogus"}, 2, "unknown option '--bogus' for undo"},
        {{"undo", "a.jsonl", "b.jsonl"}, 2, "more than one journal"},
        {{"undo", Arg(dir / "missing.jsonl")}, 1, "No such file"},
        {{"undo", Arg(dir / "not-a-journal.jsonl")}, 1, "not a Kestrane job journal"},
    };
    for (const auto& c : cases) {
        // Labels every failure with the arguments of its case, since all the cases report under
        // one test.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_TRUE(Err(run).contains(c.says)) << Err(run).toStdString();
    }
    const CliRun help = RunCli({"--help"});
    EXPECT_TRUE(Out(help).contains("kestrane-cli undo JOURNAL [--dry-run]"));
}

// A move from a tmpfs of its own to the disk where one can be mounted (copy
// back, flush, remove), else within one file system.
TEST(UndoCli, AMoveAcrossFileSystemsIsUndoneAfterADryRun) {
    REQUIRE_CLI();
    JobTempDir dir;
    const CrossSource source(dir);
    const std::string& src = source.path();
    // Fifty files of 1000 to 1049 bytes, each filled with one letter cycling through a to z, so no
    // two files are alike; for example i = 27 gives 1027 bytes of 'b'.
    for (int i = 0; i < 50; ++i)
        WriteFile(src + "/f" + std::to_string(i), std::string(1000 + i, char('a' + i % 26)));
    const auto before = Checksums(src);
    const std::string target = dir / "target";
    const CliRun job = RunCli({"job", Arg(src), "--move", "--target", Arg(target), "--structure",
                               "collapse", "--log-dir", Arg(dir / "logs")});
    ASSERT_EQ(job.exitCode, 0) << Err(job).toStdString();
    // A move leaves the source empty, which is what the undo must refill.
    ASSERT_EQ(NamesIn(src).size(), 0u);
    const std::string journal = JournalIn(dir / "logs");
    ASSERT_FALSE(journal.empty());

    const CliRun dry = RunCli({"undo", Arg(journal), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << Err(dry).toStdString();
    // The dry run prints one "move back to" line per file, 50 in all, and must leave both folders
    // exactly as the job left them.
    EXPECT_EQ(Out(dry).count("move back to"), 50) << Out(dry).toStdString();
    EXPECT_EQ(NamesIn(src).size(), 0u) << "a dry run changes nothing";
    EXPECT_EQ(NamesIn(target).size(), 50u);

    const CliRun undo = RunCli({"undo", Arg(journal)});
    EXPECT_EQ(undo.exitCode, 0) << Err(undo).toStdString();
    // The undo counts 51 steps: the 50 moved files and the target folder the job created, which is
    // why the target no longer exists afterwards.
    EXPECT_TRUE(Out(undo).startsWith("51 undone, 0 already undone, 0 left, undo journal: "))
        << Out(undo).toStdString(); // 50 files and the target folder
    EXPECT_EQ(Checksums(src), before);
    EXPECT_FALSE(Exists(target));

    // Running the same undo again finds every step already done (0 undone, 51 already undone) and
    // still exits with 0.
    const CliRun again = RunCli({"undo", Arg(journal)});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(Out(again).startsWith("0 undone, 51 already undone, 0 left")) << Out(again).toStdString();
}

TEST(UndoCli, ADamagedJournalIsUndoneAsFarAsItGoesAndTheUserIsTold) {
    REQUIRE_CLI();
    JobTempDir dir;
    // More files than a run names ahead in one write, so that the cut falls
    // between confirmed and unconfirmed copies.
    const std::size_t files = 100;
    // Each file holds "x" followed by its number, so every copy is small and different.
    for (std::size_t i = 0; i < files; ++i) WriteFile(dir / "src/f" + std::to_string(i), "x" + std::to_string(i));
    const CliRun job = RunCli({"job", Arg(dir / "src"), "--copy", "--target", Arg(dir / "t"),
                               "--log-dir", Arg(dir / "logs")});
    ASSERT_EQ(job.exitCode, 0);
    const std::string journal = JournalIn(dir / "logs");
    const std::string text = ReadFile(journal);
    // Cutting the journal to half its bytes lands in the middle of its lines; for a 9000-byte
    // journal, 4500 bytes remain, and the undo must report the rest as damaged yet still exit with
    // 0.
    ASSERT_EQ(::truncate(journal.c_str(), off_t(text.size() / 2)), 0);
    const CliRun undo = RunCli({"undo", Arg(journal)});
    EXPECT_EQ(undo.exitCode, 0) << Err(undo).toStdString();
    EXPECT_TRUE(Err(undo).contains("damaged or cut short")) << Err(undo).toStdString();
    // A copy job leaves the source untouched, so all 100 files are still there after the undo.
    EXPECT_EQ(NamesIn(dir / "src").size(), files);
    EXPECT_GT(NamesIn(dir / "t").size(), 0u) << "the copies the cut lines do not name stay";
    // Copies named in the kept half are removed and the others stay, so the target ends with more
    // than 0 and fewer than 100 files.
    EXPECT_LT(NamesIn(dir / "t").size(), files);
}

TEST(UndoCli, AnUndoKilledInTheMiddleIsRunAgainAndLosesNothing) {
    REQUIRE_CLI();
    JobTempDir dir;
    const CrossSource source(dir);
    const std::string& src = source.path();
    const int files = 3000;
    const std::string target = dir / "target";
    // Fills both the source and the target; `taken` records what the target held before the job so
    // the end state can be compared with it.
    MakeKillTestFiles(src, target, files);
    const auto before = Checksums(src);
    const auto taken = Checksums(target);
    const CliRun job = RunCli({"job", Arg(src), "--move", "--target", Arg(target), "--structure",
                               "collapse", "--log-dir", Arg(dir / "logs")});
    ASSERT_EQ(job.exitCode, 0) << Err(job).toStdString();
    const std::string journal = JournalIn(dir / "logs");

    // Kills the undo once a third of the files, 1000 of 3000, are back in the source; the returned
    // status tells whether it was killed or finished on its own.
    const int status = KillCliWhen({"undo", journal},
                                   [&] { return NamesIn(src).size() >= std::size_t(files / 3); });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the undo ended before it was killed";
    const std::size_t backWhenKilled = NamesIn(src).size();
    EXPECT_GT(backWhenKilled, 0u);
    // The count at the kill must lie strictly between 0 and 3000, or the test would not be
    // checking a half-done undo.
    EXPECT_LT(backWhenKilled, std::size_t(files));

    // A second undo of the same journal finishes the interrupted one and must exit with 0.
    const CliRun again = RunCli({"undo", Arg(journal)});
    EXPECT_EQ(again.exitCode, 0) << Err(again).toStdString();
    EXPECT_EQ(Checksums(src), before) << "every file is back, whole";
    // The target must hold exactly the files it had before the job, nothing more and nothing
    // missing.
    EXPECT_EQ(Checksums(target), taken) << "only the files that were there before the job remain";
}

} // namespace
} // namespace kes::test
