// The journal a run keeps beside its log, and undo from it: a table of runs,
// each undone on real files, with what undo must put back, remove, leave and
// report; a journal cut short at many places; names that are not UTF-8.
#include "ops/JobFixture.h"
#include "ops/JobJournal.h"
#include "ops/JobUndo.h"

#include <functional>
#include <set>

namespace kes::test {
namespace {

using ops::JobUndo::Step;
using ops::OperationKind;

// An undo host that ignores status text and keeps every item undo reports as left, meaning not
// undone. Steps() reduces them to a multiset, so cases compare how many of each step there were,
// in any order.
class UndoRecorder : public ops::JobUndo::UndoHost {
public:
    std::vector<ops::JobUndo::Item> left;
    void SetStatus(std::string_view) override {}
    void ItemLeft(const ops::JobUndo::Item& item) override { left.push_back(item); }
    [[nodiscard]] std::multiset<Step> Steps() const {
        std::multiset<Step> steps;
        for (const auto& item : left) steps.insert(item.step);
        return steps;
    }
};

// What a run gives back: its summary and the rows as they stand after RunKesJob.
struct JobRunResult {
    ops::RunSummary summary;
    std::vector<ops::KesJobRow> rows;
};

// Runs the rows to completion with a fixed clock and a cancel flag that is never set. A fixed
// clock makes the log and journal names predictable from `when`. RecordingHost is used only to
// satisfy the call.
JobRunResult RunJob(std::vector<ops::KesJobRow> rows, const std::string& logs,
                    std::int64_t when = 1'700'000'000) {
    ops::RunSettings settings;
    settings.logFolder = logs;
    settings.clock = [when] { return when; };
    std::atomic<bool> cancel{false};
    RecordingHost host;
    JobRunResult result;
    result.summary = ops::RunKesJob(rows, settings, cancel, host);
    result.rows = std::move(rows);
    return result;
}

// Reads the journal, expects Unusable() to give no reasons, then runs the undo. EXPECT rather than
// ASSERT lets the undo still run and report when the journal is refused.
ops::JobUndo::Summary Undo(const std::string& journalPath, UndoRecorder& host) {
    const ops::JobJournal::Journal journal = ops::JobJournal::Read(journalPath);
    EXPECT_TRUE(ops::JobUndo::Unusable(journal).empty()) << journalPath;
    std::atomic<bool> cancel{false};
    return ops::JobUndo::RunUndo(journalPath, journal, cancel, host);
}

// Each file of `folder` (direct entries) with its content.
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : NamesIn(folder)) {
        struct stat st;
        // lstat does not follow symbolic links, and S_ISREG keeps only regular files. Folders and
        // links left in `folder` are therefore not compared.
        if (::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            contents[name] = ReadFile(folder + "/" + name);
    }
    return contents;
}

TEST(JobJournal, TheJournalIsBesideTheLogAndPairedWithIt) {
    JobTempDir dir;
    WriteFile(dir / "src/a.txt", "a");
    WriteFile(dir / "src/b.txt", "b");
    // A log of the first name left by a run that kept no journal: both files take the next counter.
    WriteFile(dir / "logs/KESAction_20231114_221320.htm", "old");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    auto first = RunJob({FileRow(dir / "src", "a.txt", dir / "t/", OperationKind::Move)}, dir / "logs");
    auto second = RunJob({FileRow(dir / "src", "b.txt", dir / "t/", OperationKind::Move)}, dir / "logs");
    ASSERT_TRUE(first.summary.log.written);
    // The plain name is taken by a log without a journal, so the first run takes the _2 counter
    // and the second run takes _3. Each journal carries its log's name with .jsonl.
    EXPECT_EQ(first.summary.log.path, dir / "logs/KESAction_20231114_221320_2.htm");
    EXPECT_EQ(first.summary.journalPath, dir / "logs/KESAction_20231114_221320_2.jsonl");
    EXPECT_EQ(second.summary.log.path, dir / "logs/KESAction_20231114_221320_3.htm");
    EXPECT_EQ(second.summary.journalPath, dir / "logs/KESAction_20231114_221320_3.jsonl");
    // The earlier log is not overwritten or renamed.
    EXPECT_EQ(ReadFile(dir / "logs/KESAction_20231114_221320.htm"), "old");

    const auto journal = ops::JobJournal::Read(first.summary.journalPath);
    EXPECT_TRUE(journal.finished);
    EXPECT_FALSE(journal.damaged);
    EXPECT_EQ(journal.kind, "job");
    EXPECT_FALSE(journal.version.empty());
    EXPECT_EQ(journal.started, 1'700'000'000);
    EXPECT_EQ(journal.logPath, first.summary.log.path);
    EXPECT_EQ(journal.operations, "Move");
    // The file's line, then the target folder it made on the way.
    ASSERT_EQ(journal.records.size(), 2u);
    // The folder record comes after the move record that needed the folder.
    EXPECT_EQ(journal.records[1].action, ops::JobJournal::Action::MakeFolder);
    EXPECT_EQ(journal.records[1].result, dir / "t/");
    const auto& move = journal.records[0];
    EXPECT_EQ(move.action, ops::JobJournal::Action::Move);
    EXPECT_TRUE(move.done);
    EXPECT_EQ(move.source, dir / "src/a.txt");
    EXPECT_EQ(move.result, dir / "t/a.txt");
    const auto now = ops::JobJournal::IdentityAt(dir / "t/a.txt");
    // The identity recorded after the move must match the file now at its target.
    EXPECT_TRUE(ops::JobJournal::SameFile(move.after, now));
    EXPECT_TRUE(ops::JobJournal::SameFile(move.before, now)); // a rename keeps the inode
    // The header carries the options of the run.
    const std::string text = ReadFile(first.summary.journalPath);
    // Checks the raw header text, since the parsed journal gives the operations only as a joined
    // string.
    EXPECT_NE(text.find("\"options\":[{\"operation\":\"Move\""), std::string::npos) << text;
}

TEST(JobJournal, PathsOfAnyBytesRoundTrip) {
    // Covers quotes, backslashes, newlines, tabs, CR, control bytes, invalid UTF-8, valid
    // multibyte text and an empty name, which gives the path "/x/".
    const std::vector<std::string> names = {
        "plain.txt", "quote\"d", "back\\slash", "new\nline", "tab\tand\rcr", "bad\xff\xfe utf8",
        "\xc3\x28", "caf\xc3\xa9", "\x01\x1f\x7f", "emoji \xf0\x9f\x98\x80", ""};
    for (const std::string& name : names) {
        // Wrapping the single field in braces makes a line that ParseLine can read. The field must
        // escape any newline so the record stays on one line.
        const std::string line = "{" + ops::JobJournal::PathField("src", "/x/" + name) + "}";
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line per record";
        const auto fields = ops::JobJournal::ParseLine(line);
        ASSERT_TRUE(fields) << line;
        // The parsed path must match byte for byte, including the bytes that are not UTF-8.
        EXPECT_EQ(ops::JobJournal::PathValue(*fields, "src"), "/x/" + name) << line;
    }
}

// One run of the table: what is there before, the rows, what happens between
// the job and the undo, and what must hold after the undo.
struct UndoCase {
    std::string name;
    // Writes the files the run starts from and returns its rows, which RunJob then runs in the
    // same folder.
    std::function<std::vector<ops::KesJobRow>(const JobTempDir&)> prepare;
    std::function<void(const JobTempDir&)> afterJob; // may be empty
    std::multiset<Step> left; // the items undo reports as not undone
    // Runs twice: after the first undo and again after the second, which must change nothing.
    std::function<void(const JobTempDir&)> check;
};

std::vector<UndoCase> UndoCases() {
    std::vector<UndoCase> cases;
    // t/a.txt is taken before the run. Whatever name the run gives the moved a.txt, after undo t
    // holds only the earlier file, and both originals are back in src.
    cases.push_back({"a move within one file system, a taken name among them",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         WriteFile(d / "src/b.txt", "B");
                         WriteFile(d / "t/a.txt", "theirs");
                         return std::vector{
                             FileRow(d / "src", "a.txt", d / "t/", OperationKind::Move),
                             FileRow(d / "src", "b.txt", d / "t/", OperationKind::Move)};
                     },
                     {},
                     {},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(Contents(d / "src"),
                                   (std::map<std::string, std::string>{{"a.txt", "A"}, {"b.txt", "B"}}));
                         EXPECT_EQ(Contents(d / "t"),
                                   (std::map<std::string, std::string>{{"a.txt", "theirs"}}));
                     }});
    cases.push_back({"a copy, into a target the run created",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         // The target folder new/t/ does not exist, and its root is new/. Undo
                         // must remove the copy and both folders the run created.
                         return std::vector{FileRow(d / "src", "a.txt", d / "new/t/", OperationKind::Copy,
                                                    d / "new/")};
                     },
                     {},
                     {},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(Contents(d / "src"), (std::map<std::string, std::string>{{"a.txt", "A"}}));
                         EXPECT_FALSE(Exists(d / "new")) << "the folders the run made are gone";
                     }});
    // Target t exists beforehand, and the run creates 2024/Doc and 2023/Doc under it. The user's
    // file put in 2023 keeps that folder, while the now empty Doc below it and all of 2024 are
    // removed.
    cases.push_back({"Create New folders: removed when empty, kept when the user put a file in one",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.doc", "A");
                         WriteFile(d / "src/b.doc", "B");
                         MakeFolders(d / "t");
                         return std::vector{
                             FileRow(d / "src", "a.doc", d / "t/2024/Doc/", OperationKind::Move, d / "t/"),
                             FileRow(d / "src", "b.doc", d / "t/2023/Doc/", OperationKind::Move, d / "t/")};
                     },
                     [](const JobTempDir& d) { WriteFile(d / "t/2023/mine.txt", "mine"); },
                     {},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(Contents(d / "src"),
                                   (std::map<std::string, std::string>{{"a.doc", "A"}, {"b.doc", "B"}}));
                         EXPECT_FALSE(Exists(d / "t/2024"));
                         EXPECT_FALSE(Exists(d / "t/2023/Doc"));
                         EXPECT_EQ(NamesIn(d / "t"), std::vector<std::string>{"2023"});
                         EXPECT_EQ(ReadFile(d / "t/2023/mine.txt"), "mine");
                     }});
    // a.txt leaves a shortcut and b.txt an information file. c.txt.htm already belongs to the
    // user, in the place c's information file would use. Afterwards src must hold exactly the four
    // files it started with.
    cases.push_back({"leave-behinds (a shortcut and an information file) removed, the user's own kept",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         WriteFile(d / "src/b.txt", "B");
                         WriteFile(d / "src/c.txt", "C");
                         WriteFile(d / "src/c.txt.htm", "the user's page");
                         auto a = FileRow(d / "src", "a.txt", d / "t/", OperationKind::Move);
                         a.LeaveBehind = ops::LeaveBehindKind::Shortcut;
                         auto b = FileRow(d / "src", "b.txt", d / "t/", OperationKind::Move);
                         b.LeaveBehind = ops::LeaveBehindKind::InfoFile;
                         auto c = FileRow(d / "src", "c.txt", d / "t/", OperationKind::Move);
                         c.LeaveBehind = ops::LeaveBehindKind::InfoFile;
                         return std::vector{a, b, c};
                     },
                     [](const JobTempDir& d) {
                         EXPECT_TRUE(Exists(d / "src/Shortcut to a.lnk"));
                         EXPECT_TRUE(Exists(d / "src/b.txt.htm"));
                     },
                     {},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(Contents(d / "src"),
                                   (std::map<std::string, std::string>{{"a.txt", "A"},
                                                                       {"b.txt", "B"},
                                                                       {"c.txt", "C"},
                                                                       {"c.txt.htm", "the user's page"}}));
                     }});
    // a.txt is edited after the run, so undo reports it as Changed and leaves it in t. b.txt is
    // moved back.
    cases.push_back({"a file changed after the job stays where it is",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         WriteFile(d / "src/b.txt", "B");
                         return std::vector{FileRow(d / "src", "a.txt", d / "t/", OperationKind::Move),
                                            FileRow(d / "src", "b.txt", d / "t/", OperationKind::Move)};
                     },
                     [](const JobTempDir& d) { WriteFile(d / "t/a.txt", "edited since"); },
                     {Step::Changed},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(Contents(d / "src"), (std::map<std::string, std::string>{{"b.txt", "B"}}));
                         EXPECT_EQ(ReadFile(d / "t/a.txt"), "edited since");
                     }});
    // A new file takes the original path, so undo reports Blocked and neither file is touched.
    cases.push_back({"an original path taken again: nothing overwritten",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         return std::vector{FileRow(d / "src", "a.txt", d / "t/", OperationKind::Move)};
                     },
                     [](const JobTempDir& d) { WriteFile(d / "src/a.txt", "a new file"); },
                     {Step::Blocked},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(ReadFile(d / "src/a.txt"), "a new file");
                         EXPECT_EQ(ReadFile(d / "t/a.txt"), "A");
                     }});
    // The copy's original is deleted after the run, so undo reports OriginalGone and keeps the
    // copy.
    cases.push_back({"a copy whose original is gone is kept: it may be the only one left",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         return std::vector{FileRow(d / "src", "a.txt", d / "t/", OperationKind::Copy)};
                     },
                     [](const JobTempDir& d) { ::unlink((d / "src/a.txt").c_str()); },
                     {Step::OriginalGone},
                     [](const JobTempDir& d) { EXPECT_EQ(ReadFile(d / "t/a.txt"), "A"); }});
    cases.push_back({"a move that failed: its line has no confirmation, and undo skips it",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         WriteFile(d / "src/b.txt", "B");
                         // A file named blocker stands where a.txt's target folder would be made,
                         // so that move fails. afterJob confirms a.txt is still in src, and undo
                         // reports nothing for it.
                         WriteFile(d / "blocker", "a file where the target folder would be");
                         return std::vector{
                             FileRow(d / "src", "a.txt", d / "blocker/", OperationKind::Move, d / "blocker/"),
                             FileRow(d / "src", "b.txt", d / "t/", OperationKind::Move)};
                     },
                     [](const JobTempDir& d) { EXPECT_EQ(ReadFile(d / "src/a.txt"), "A"); },
                     {},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(Contents(d / "src"),
                                   (std::map<std::string, std::string>{{"a.txt", "A"}, {"b.txt", "B"}}));
                         EXPECT_EQ(ReadFile(d / "blocker"), "a file where the target folder would be");
                     }});
    // The deleted file stays gone, and undo reports one CannotUndo.
    cases.push_back({"a delete cannot be undone, and says so",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/a.txt", "A");
                         return std::vector{FileRow(d / "src", "a.txt", "", OperationKind::Delete)};
                     },
                     {},
                     {Step::CannotUndo},
                     [](const JobTempDir& d) { EXPECT_FALSE(Exists(d / "src/a.txt")); }});
    // Moving the folder with all subfolders empties and removes src/sub. Undo must rebuild sub and
    // deeper with their files and remove t.
    cases.push_back({"a folder row: its emptied source folder comes back with its files",
                     [](const JobTempDir& d) {
                         WriteFile(d / "src/sub/a.txt", "A");
                         WriteFile(d / "src/sub/deeper/b.txt", "B");
                         return std::vector{FolderRow(d / "src/sub", d / "t/", OperationKind::Move, true)};
                     },
                     [](const JobTempDir& d) { EXPECT_FALSE(Exists(d / "src/sub")); },
                     {},
                     [](const JobTempDir& d) {
                         EXPECT_EQ(ReadFile(d / "src/sub/a.txt"), "A");
                         EXPECT_EQ(ReadFile(d / "src/sub/deeper/b.txt"), "B");
                         EXPECT_FALSE(Exists(d / "t"));
                     }});
    cases.push_back({"names with invalid UTF-8, newlines and quotes",
                     [](const JobTempDir& d) {
                         std::vector<ops::KesJobRow> rows;
                         // Each name is copied into a std::string, so the \xff and \xfe bytes and
                         // the newline reach the file system unchanged.
                         for (const std::string name : {"bad\xff\xfe.txt", "new\nline.txt", "q\"uo'te.txt",
                                                        "back\\slash.txt"}) {
                             WriteFile(d / "src/" + name, "content of " + name);
                             rows.push_back(FileRow(d / "src", name, d / "t/", OperationKind::Move));
                         }
                         return rows;
                     },
                     [](const JobTempDir& d) { EXPECT_EQ(NamesIn(d / "src").size(), 0u); },
                     {},
                     [](const JobTempDir& d) {
                         const auto contents = Contents(d / "src");
                         ASSERT_EQ(contents.size(), 4u);
                         for (const auto& [name, content] : contents) EXPECT_EQ(content, "content of " + name);
                         EXPECT_FALSE(Exists(d / "t"));
                     }});
    return cases;
}

// Each case runs in a fresh folder, so files left by one case cannot affect the next.
TEST(JobUndo, UndoesEachKindOfRunAndLeavesWhatItMustNotTouch) {
    for (const UndoCase& c : UndoCases()) {
        SCOPED_TRACE(c.name);
        JobTempDir dir;
        auto job = RunJob(c.prepare(dir), dir / "logs");
        ASSERT_FALSE(job.summary.journalPath.empty());
        ASSERT_EQ(job.summary.journalError, 0);
        if (c.afterJob) c.afterJob(dir);

        // The preview tells the same as the run, and changes nothing.
        const auto journal = ops::JobJournal::Read(job.summary.journalPath);
        std::multiset<Step> previewLeft;
        // PlanUndo is the preview. Only its steps for which IsFine gives false are gathered, and
        // they must match what the undo itself then reports.
        for (const auto& item : ops::JobUndo::PlanUndo(job.summary.journalPath, journal))
            if (!ops::JobUndo::IsFine(item.step)) previewLeft.insert(item.step);
        EXPECT_EQ(previewLeft, c.left);

        UndoRecorder host;
        const auto summary = Undo(job.summary.journalPath, host);
        EXPECT_EQ(host.Steps(), c.left);
        EXPECT_EQ(summary.left, c.left.size());
        EXPECT_FALSE(summary.cancelled);
        c.check(dir);
        // Undo leaves a journal of its own beside the run's journal.
        EXPECT_TRUE(Exists(ops::JobUndo::UndoJournalPath(job.summary.journalPath)));

        // Run again: nothing more to do, nothing changes.
        UndoRecorder again;
        const auto second = Undo(job.summary.journalPath, again);
        EXPECT_EQ(second.undone, 0u);
        EXPECT_EQ(again.Steps(), c.left);
        c.check(dir);
    }
}

// The journal of a run of 20 moves, cut at many places (the run done afresh
// for each): undo reads the whole lines before the cut and puts back every
// file those lines (or the disk) show it moved; the rest stays where the job
// put it, and every file is in exactly one place.
std::vector<std::size_t> CutsOf(const std::string& text) {
    // Just before the last confirming line: the last move's line has no confirmation.
    const std::size_t lastOk = text.rfind("{\"n\":", text.rfind("\"ok\":true"));
    // Gives eight cuts. The cuts 1 and, when the header is longer, 10 fall inside the header line.
    // find('\n')+1 keeps exactly the header. A third and a half cut mid-journal. lastOk and
    // lastOk+5 cut at and within the last confirmation. size-1 drops only the final newline.
    return {1, 10, text.find('\n') + 1, text.size() / 3, text.size() / 2, lastOk, lastOk + 5,
            text.size() - 1};
}

TEST(JobUndo, AJournalCutShortIsReadToItsLastWholeLine) {
    // Must equal the number of cuts CutsOf returns.
    constexpr std::size_t kCuts = 8; // as many as CutsOf gives
    for (std::size_t k = 0; k < kCuts; ++k) {
        // A new folder and a new run for every cut, since each undo changes the files.
        JobTempDir dir;
        std::vector<ops::KesJobRow> rows;
        for (int i = 0; i < 20; ++i) {
            WriteFile(dir / "src/f" + std::to_string(i), "content " + std::to_string(i));
            rows.push_back(FileRow(dir / "src", "f" + std::to_string(i), dir / "t/", OperationKind::Move));
        }
        const auto job = RunJob(rows, dir / "logs");
        const std::string path = job.summary.journalPath;
        const std::string text = ReadFile(path);
        const std::size_t cut = CutsOf(text)[k];
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(text.size()));
        // truncate shortens the journal in place to the cut length.
        ASSERT_EQ(::truncate(path.c_str(), off_t(cut)), 0);
        const std::string cutText = text.substr(0, cut);
        const auto journal = ops::JobJournal::Read(path);
        // Each newline in the kept text ends one whole line. A cut inside the header therefore
        // leaves 0 lines, and Unusable must then give a reason.
        const std::size_t lines = std::size_t(std::count(cutText.begin(), cutText.end(), '\n'));
        if (lines == 0) {
            EXPECT_FALSE(ops::JobUndo::Unusable(journal).empty()) << "no header: nothing to undo";
            continue;
        }
        // The journal is damaged exactly when the cut falls mid-line, that is, when the last kept
        // byte is not a newline.
        EXPECT_EQ(journal.damaged, text[cut - 1] != '\n');
        EXPECT_EQ(journal.wholeLines, lines);
        std::set<std::string> named; // the files whose move the whole lines name
        for (const auto& r : journal.records)
            if (r.action == ops::JobJournal::Action::Move) named.insert(r.source.substr(r.source.rfind('/') + 1));
        UndoRecorder host;
        const auto summary = Undo(path, host);
        // A journal cut short still reports nothing as left.
        EXPECT_EQ(summary.left, 0u);
        EXPECT_TRUE(host.left.empty());
        for (int i = 0; i < 20; ++i) {
            const std::string name = "f" + std::to_string(i);
            const bool back = Exists(dir / "src/" + name);
            // A file is back in src exactly when a whole Move line named it. It is never in both
            // places, never in neither, and its content is unchanged.
            EXPECT_EQ(back, named.contains(name)) << name;
            EXPECT_NE(back, Exists(dir / "t/" + name)) << name << " is in exactly one place";
            EXPECT_EQ(ReadFile(back ? dir / "src/" + name : dir / "t/" + name), "content " + std::to_string(i));
        }
    }
}

TEST(JobUndo, OnlyTheRunsJournalsAreListedNewestFirst) {
    JobTempDir dir;
    WriteFile(dir / "src/a", "a");
    WriteFile(dir / "src/b", "b");
    // Two runs with clocks of 1.6e9 and 1.7e9 seconds. The older journal's access and modification
    // times are then set to 1.6e9 as well.
    auto older = RunJob({FileRow(dir / "src", "a", dir / "t/", OperationKind::Copy)}, dir / "logs", 1'600'000'000);
    auto newer = RunJob({FileRow(dir / "src", "b", dir / "t/", OperationKind::Copy)}, dir / "logs", 1'700'000'000);
    const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ::utimensat(AT_FDCWD, older.summary.journalPath.c_str(), times, 0);
    UndoRecorder host;
    (void)Undo(older.summary.journalPath, host); // leaves an undo journal beside it
    // Only the two run journals are listed, the newer run first.
    const auto listed = ops::JobUndo::ListJournals(dir / "logs");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, newer.summary.journalPath);
    EXPECT_EQ(listed[1].path, older.summary.journalPath);
}

} // namespace
} // namespace kes::test
