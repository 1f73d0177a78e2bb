// Where each item of a job goes: the three structures, the level orders, the
// date folders and the type folders, from the values a result row keeps.
#include "ops/mKesJobs.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace kes::ops::mKesJobs {
namespace {

// Month names are passed in rather than taken from a locale, so a test can swap in other names, as
// the German case does.
MonthNames TestMonths() {
    return {"January", "February", "March",     "April",   "May",      "June",
            "July",    "August",   "September", "October", "November", "December"};
}

// 14 May 2002 12:00 UTC.
constexpr std::int64_t kMay2002 = 1021377600;
// 31 Dec 1999 23:30 UTC: still 1999 in UTC, already 2000 east of it.
constexpr std::int64_t kNewYearsEve = 946683000;

// A result row with only the fields the destination depends on; both times default to kNoTime,
// which the cases below expect to give No Year and No Month.
struct Fixture {
    std::string name;
    std::string folder;
    std::string type;
    platform::FileTime modified = platform::kNoTime;
    platform::FileTime created = platform::kNoTime;
    bool isFolder = false;

    SourceRow Row() const {
        SourceRow r;
        r.name = name;
        r.folder = folder;
        r.type = type;
        r.modified = modified;
        r.created = created;
        r.isFolder = isFolder;
        return r;
    }
};

// A search-results context rooted at `root`. typeOf echoes the path it was given, so a test can
// see which path a type was looked up for.
BuildContext SearchContext(std::string root) {
    BuildContext c;
    c.kind = SourceKind::SearchFilesOnly;
    c.sourceRoot = std::move(root);
    c.months = TestMonths();
    c.typeOf = [](const std::string& path) { return "looked up for " + path; };
    return c;
}

// A copy to /archive with the given structure, level names and date basis; an empty level string
// adds no folder.
KesOptions Options(StructureKind structure, std::array<std::string, 3> levels = {},
                   DateBasisKind basis = DateBasisKind::Modified) {
    KesOptions o;
    o.Operation = OperationKind::Copy;
    o.Target = "/archive";
    o.Structure = structure;
    o.Levels = std::move(levels);
    o.DateBasis = basis;
    o.Cancelled = false;
    return o;
}

// Builds a single row and returns its target folder, or "<no row>" when the builder produced none.
std::string TargetOf(const Fixture& f, const KesOptions& o, const BuildContext& c) {
    const SourceRow row = f.Row();
    const BuildOutcome out = LoadJobItems(std::span(&row, 1), o, c);
    return out.rows.empty() ? std::string("<no row>") : out.rows[0].TargetFolder;
}

// Preserve appends the source folder's part below /data. Collapse, and CreateNew with no levels,
// give /archive/. Each named level adds one folder in the order given.
TEST(JobDestination, EachStructureAndLevelOrder) {
    test::ScopedTimeZone zone;
    // UTC, so kMay2002 yields 2002 and May wherever the test runs.
    test::ScopedTimeZone::Pin("UTC");
    const Fixture doc{"report.doc", "/data/projects/2002", "Word Document", platform::AtSeconds(kMay2002)};
    const Fixture rootFile{"top.txt", "/data", "Text", platform::AtSeconds(kMay2002)};
    const Fixture undated{"old.txt", "/data/x", "Text"};
    const Fixture noType{"a.bin", "/data/x", "", platform::AtSeconds(kMay2002)};
    const Fixture slashType{"setup.exe", "/data", "DOS/Windows executable", platform::AtSeconds(kMay2002)};
    // For the untyped row the lookup gets "/data/x/a.bin" and echoes it; every / in the folder
    // name becomes -, hence "-data-x-a.bin" in that case.
    const auto ctx = SearchContext("/data");
    using S = StructureKind;
    struct Case {
        const char* what;
        const Fixture& row;
        KesOptions options;
        std::string expected;
    } cases[] = {
        {"preserve keeps the folders below the root", doc, Options(S::PreserveExisting),
         "/archive/projects/2002/"},
        {"preserve: a file in the root goes to the target itself", rootFile,
         Options(S::PreserveExisting), "/archive/"},
        {"collapse: always the target", doc, Options(S::CollapseSubfolders), "/archive/"},
        {"new, no level checked: the target", doc, Options(S::CreateNew), "/archive/"},
        {"new, Year | Type | Month", doc, Options(S::CreateNew, {"Year", "Type", "Month"}),
         "/archive/2002/Word Document/May/"},
        {"new, Month | Year | Type", doc, Options(S::CreateNew, {"Month", "Year", "Type"}),
         "/archive/May/2002/Word Document/"},
        {"new, Type | Month | Year", doc, Options(S::CreateNew, {"Type", "Month", "Year"}),
         "/archive/Word Document/May/2002/"},
        {"new, one level only", doc, Options(S::CreateNew, {"Year", "", ""}), "/archive/2002/"},
        {"new, an empty level in the middle adds nothing", doc,
         Options(S::CreateNew, {"Year", "", "Month"}), "/archive/2002/May/"},
        {"new, no date: No Year and No Month", undated,
         Options(S::CreateNew, {"Year", "Month", ""}), "/archive/No Year/No Month/"},
        {"new, the date basis picks the column (created unset)", doc,
         Options(S::CreateNew, {"Year", "", ""}, DateBasisKind::Created), "/archive/No Year/"},
        {"new, an empty type is looked up from the full path", noType,
         Options(S::CreateNew, {"Type", "", ""}), "/archive/looked up for -data-x-a.bin/"},
        {"new, a / in a type name never adds a level", slashType,
         Options(S::CreateNew, {"Type", "", ""}), "/archive/DOS-Windows executable/"},
    };
    // The message names the case, since every case shares this one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(TargetOf(c.row, c.options, ctx), c.expected) << c.what;
}

// The same instant in two zones: the names follow the pinned zone's calendar, and the month text
// is read from the given array by index (11 in UTC, 0 in Berlin).
TEST(JobDestination, DateFoldersUseTheLocalCalendarAndTheGivenMonthNames) {
    test::ScopedTimeZone zone;
    MonthNames german = TestMonths();
    german[11] = "Dezember";
    german[0] = "Januar";
    const auto eve = platform::AtSeconds(kNewYearsEve);
    test::ScopedTimeZone::Pin("UTC");
    EXPECT_EQ(DatePartFolderName(eve, DatePart::Year, german), "1999");
    EXPECT_EQ(DatePartFolderName(eve, DatePart::Month, german), "Dezember");
    test::ScopedTimeZone::Pin("Europe/Berlin");
    EXPECT_EQ(DatePartFolderName(eve, DatePart::Year, german), "2000");
    EXPECT_EQ(DatePartFolderName(eve, DatePart::Month, german), "Januar");
    // Four digits, also for early years.
    test::ScopedTimeZone::Pin("UTC");
    // This many seconds before the epoch falls in year 36, which is zero-padded to four digits.
    EXPECT_EQ(DatePartFolderName(platform::AtSeconds(-61000000000), DatePart::Year, german), "0036");
}

// The comparison goes by path components, not characters. Repeated and trailing slashes are
// ignored, the root itself gives an empty rest, any other rest ends in /, and nullopt means the
// folder is not under the root.
TEST(JobDestination, PreserveTakesThePartBelowTheRootByComponents) {
    struct Case {
        const char* root;
        const char* folder;
        std::optional<std::string> rest;
    } cases[] = {
        {"/data", "/data", ""},
        {"/data/", "/data", ""},
        {"/data", "/data/a/b", "a/b/"},
        {"/data//", "/data/a//b/", "a/b/"},
        {"/", "/etc", "etc/"},
        {"/", "/", ""},
        // A name that merely starts like the root is not below it.
        {"/data", "/database/x", std::nullopt},
        {"/data/a", "/data", std::nullopt},
        {"/data", "/other", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativeBelow(c.root, c.folder), c.rest) << c.root << " / " << c.folder;
}

// A row outside the root is counted in outsideRoot and never built; /database shares its first
// characters with /data but not its first component.
TEST(JobDestination, RowsOutsideTheRootAreNeverBuilt) {
    const auto ctx = SearchContext("/data");
    const Fixture inside{"a.txt", "/data/x", "Text"};
    const Fixture outside{"b.txt", "/database", "Text"};
    const SourceRow rows[] = {inside.Row(), outside.Row()};
    const BuildOutcome out = LoadJobItems(rows, Options(StructureKind::PreserveExisting), ctx);
    ASSERT_EQ(out.rows.size(), 1u);
    EXPECT_EQ(out.rows[0].Name, "a.txt");
    EXPECT_EQ(out.outsideRoot, 1u);
}

// In a folders list the row's name holds the full folder path and its folder field is empty; the
// column texts then mark the source as a folder.
TEST(JobList, RowsCarryTheirOwnSettingsAndTheTabsTexts) {
    BuildContext folders = SearchContext("/data");
    folders.kind = SourceKind::FoldersList;
    const Fixture folderRow{"/data/sub", "", "File Folder", platform::kNoTime, platform::kNoTime, true};
    KesOptions o = Options(StructureKind::PreserveExisting);
    o.Operation = OperationKind::Move;
    o.LeaveBehind = LeaveBehindKind::Shortcut;
    o.AllSubfolders = true;
    const SourceRow row = folderRow.Row();
    const BuildOutcome out = LoadJobItems(std::span(&row, 1), o, folders);
    ASSERT_EQ(out.rows.size(), 1u);
    const KesJobRow& job = out.rows[0];
    EXPECT_TRUE(job.SourceIsFolder);
    EXPECT_TRUE(job.FolderIcon);
    EXPECT_EQ(job.TargetRoot, "/archive/");
    const auto texts = JobColumnTexts(job);
    // The texts in the order JobColumnTexts returns them. As the file case below reads them, index
    // 1 is the source folder, 3 the operation, 4 what is left behind, 6 the subfolder scope, 7 the
    // structure and 8 the date basis.
    const std::array<std::string, kJobColumnCount> expected{
        "/data/sub", "<Is Source Folder>", "/archive/sub/", "Move", "Shortcut",
        "Prefix with Copy (n) of <File Name>", "All Subfolders (Ignore Checks)",
        "Preserve Existing", "Not Used"};
    EXPECT_EQ(texts, expected);

    // A search row of a Create New copy: its own source folder, the date column shown.
    const Fixture file{"x.txt", "/data/a", "Text"};
    const SourceRow fileRow = file.Row();
    KesOptions n = Options(StructureKind::CreateNew, {"Year", "", ""}, DateBasisKind::Accessed);
    n.LeaveBehind = LeaveBehindKind::InfoFile; // only a move leaves something behind
    // at(0) throws if the builder produced no row, rather than reading past an empty vector.
    const auto fileJob = LoadJobItems(std::span(&fileRow, 1), n, SearchContext("/data")).rows.at(0);
    const auto fileTexts = JobColumnTexts(fileJob);
    EXPECT_EQ(fileTexts[1], "/data/a");
    EXPECT_EQ(fileTexts[3], "Copy");
    EXPECT_EQ(fileTexts[4], "None");
    EXPECT_EQ(fileTexts[6], "Only Checked Results");
    EXPECT_EQ(fileTexts[7], "Create New");
    // A Create New job shows its date basis; the Preserve job above shows "Not Used" in that
    // column.
    EXPECT_EQ(fileTexts[8], "Use Accessed");
    // A file row from a search gets no folder icon.
    EXPECT_FALSE(fileJob.FolderIcon);
}

} // namespace
} // namespace kes::ops::mKesJobs
