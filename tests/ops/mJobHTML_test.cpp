/*
 * Checks the HTML the job writes: the log page for a run (a fixed head, thirteen lines per entry,
 * a fixed end), the info file left beside an original, the link and cell encodings of paths, the
 * log file name built from one clock reading, and writing the log to disk. Each expected page is
 * assembled line by line from the small helpers below and compared with the real output after
 * LinesOf splits it. A change to one row of markup therefore shows up as a single differing line.
 * Time-zone tests hold a ScopedTimeZone before pinning a zone. The permission test does its
 * writing in a child process after dropping privileges.
 */
#include "ops/OpsFixture.h"
#include "ops/mJobHTML.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace html = kes::ops::mJobHTML;
using html::KesLogEntry;
using kes::test::TempFolder;

namespace {

// Every page must open with these bytes; LinesOf always starts splitting at offset 3, past them.
constexpr const char* kBom = "\xEF\xBB\xBF";

// The lines of a page: checks the byte-order mark and that every line ends
// with CR LF (and that no lone CR or LF hides inside a line).
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    // EXPECT rather than ASSERT, so a missing mark is reported but the text is still split and
    // compared.
    EXPECT_EQ(text.substr(0, 3), kBom) << "the byte-order mark comes first";
    // Five bytes is the mark plus one CR LF; anything shorter cannot hold a line, and returning
    // early keeps the substr below from starting before the text.
    if (text.size() < 5) return lines;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line ends with CR LF too";
    std::size_t start = 3;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // A tail without a closing CR LF is reported and dropped, and the loop stops since no
        // further line can be cut.
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(start);
            break;
        }
        std::string line = text.substr(start, end - start);
        // Catches a bare CR or LF inside a line; for example, "a\nb" followed by CR LF is counted
        // as one line by the split but fails here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "lone CR or LF in: " << line;
        lines.push_back(std::move(line));
        // Steps past both terminator bytes; a page that ends in CR LF makes start equal the size
        // and ends the loop.
        start = end + 2;
    }
    return lines;
}

// Lines 1 to 16, naming `shown` (already as the cell shows it).
std::vector<std::string> Head16(const std::string& shown) {
    // Both the log page and the info file open with these lines. The last one splices `shown` into
    // the title unchanged, so callers pass it already escaped, e.g. "/l/a&amp;b &lt;x&gt;.htm" for
    // the path "/l/a&b <x>.htm".
    return {
        "<html>",
        "<head>",
        "<title>Kestrane\xE2\x84\xA2 Explorer Operation (KESAction)</title>",
        "</head>",
        "<body>",
        R"(<table border="0" width="100%" cellspacing="0" cellpadding="0">)",
        "  <tr>",
        R"(    <td width="2%" bgcolor="#000080">&nbsp;</td>)",
        R"(    <td width="8%" bgcolor="#000080">&nbsp;</td>)",
        R"(    <td width="101%" colspan="2" bgcolor="#000080" valign="middle">&nbsp;</td>)",
        "</tr>",
        "  <tr>",
        R"(    <td width="2%" bgcolor="#000080">&nbsp;</td>)",
        R"(    <td width="8%" bgcolor="#000080"><font face="Arial" size="2" color="#FFFFFF"></font>)",
        "    </td>",
        R"(    <td width="101%" colspan="2" bgcolor="#000080" valign="middle"><font face="Arial" color="#FFFFFF" size="4"><b>Kestrane™ Explorer Operation ()" +
            shown + ")</b></font></td>",
    };
}

// The log page head: the common sixteen lines, then the row close and the three column headings
// that the info file does not have.
std::vector<std::string> LogHead(const std::string& shown) {
    std::vector<std::string> lines = Head16(shown);
    for (
        const char* line : {
            "  </tr>",
            "  <tr>",
            R"(    <td width="10%" bgcolor="#000080" colspan="2"><font color="#FFFFFF" size="2" face="Arial"><b>Operation</b></font></td>)",
            R"(    <td width="20%" bgcolor="#000080"><font color="#FFFFFF" size="2" face="Arial"><b>Original Name</b></font></td>)",
            R"(    <td width="81%" bgcolor="#000080"><font color="#FFFFFF" size="2" face="Arial"><b>New Name and Location</b></font></td>)",
            "  </tr>",
        })
        lines.push_back(line);
    return lines;
}

// The first cell of an entry; `op` is inserted as given, so callers pass it already escaped.
std::string OpCell(const std::string& op) {
    return R"(    <td width="100%" colspan=" 3" bgcolor="#FFFFFF" colspan="2"><font color="#000080" size="1" face="Arial"><b>Operation: )" +
           op + "</b></font></td>";
}
std::string OrigCell(const std::string& orig) {
    return R"(    <td width="100%" colspan=" 3" bgcolor="#FFFFFF"><font color="#000080" size="1" face="Arial"><b>Original Name: </b>)" +
           orig + "</font></td>";
}
// `link` is the percent-encoded file URL and `shown` the escaped text; both are inserted
// unchanged.
std::string NewCell(const std::string& link, const std::string& shown) {
    return R"(    <td width="100%" colspan=" 3" bgcolor="#FFFFFF"><font color="#000080" size="1" face="Arial"><b>New Name and Location: </b><a href=")" +
           link + R"("target="_blank">)" + shown + "</a></font></td>";
}

// The thirteen lines of one entry, from the cells' expected contents.
std::vector<std::string> EntryLines(const std::string& op, const std::string& orig,
                                    const std::string& link, const std::string& shownNew) {
    // The rows in the order the writer emits them: operation, original name and new location, each
    // followed by a row close and open, then a blank spacer cell. These thirteen strings are what
    // the test names count.
    return {
        "  <tr>",  OpCell(op), "  <tr>",
        "  </tr>", "  <tr>",   OrigCell(orig),
        "  </tr>", "  <tr>",   NewCell(link, shownNew),
        "  </tr>", "  <tr>",   R"(    <td width="100%" colspan=" 3" bgcolor="#FFFFFF">&nbsp;</td>)",
        "  </tr>"};
}

// The closing lines after the last entry; with no entries they follow the head directly.
const std::vector<std::string> kLogEnd = {"  <tr>", "  </tr>", "</table>", "</body>", "</html>"};

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

} // namespace

// An empty entry list still yields a whole page: the head naming the log path, then the end.
TEST(JobLogText, WithoutEntriesIsTheHeadAndTheEnd) {
    std::vector<std::string> expected = LogHead("/home/u/logs/KESAction_20240101_000000.htm");
    Append(expected, kLogEnd);
    // The second argument is the log's own path, which appears only in the heading.
    EXPECT_EQ(LinesOf(html::LogText({}, "/home/u/logs/KESAction_20240101_000000.htm")), expected);
}

// Each case gives the entry fields in and the cell strings out. The link is percent-encoded from
// the new path, keeping raw bytes as %XX. The texts are HTML-escaped, and bytes that are not valid
// UTF-8 are replaced.
TEST(JobLogText, EachEntryIsThirteenLinesWithEscapedTextsAndEncodedLinks) {
    struct Case {
        const char* what;
        KesLogEntry entry;
        std::string op, orig, link, shownNew;
    };
    const Case cases[] = {
        {"a plain move",
         {"Moved", "/home/u/report.doc", "/home/u/new/report.doc"},
         "Moved",
         "/home/u/report.doc",
         "file:///home/u/new/report.doc",
         "/home/u/new/report.doc"},
        {"a delete: bare link, empty text",
         {"Deleted", "/home/u/old.txt", ""},
         "Deleted",
         "/home/u/old.txt",
         "file:///",
         ""},
        {"blanks: %20 in the link, kept in the text",
         {"Copied", "/home/a b/x.txt", "/home/a b/Copy (1) of x.txt"},
         "Copied",
         "/home/a b/x.txt",
         "file:///home/a%20b/Copy%20%281%29%20of%20x.txt",
         "/home/a b/Copy (1) of x.txt"},
        {"markup characters",
         {"Moved", "/t/<a&b>\"q\".txt", "/t/#1 %2 &<\">~-_.txt"},
         "Moved",
         "/t/&lt;a&amp;b&gt;&quot;q&quot;.txt",
         "file:///t/%231%20%252%20%26%3C%22%3E~-_.txt",
         "/t/#1 %2 &amp;&lt;&quot;&gt;~-_.txt"},
        {"invalid UTF-8 bytes",
         {"Moved", "/t/a\xFF.txt", "/t/\xC3\xBC\xFE\xC3.txt"},
         "Moved",
         "/t/a\xEF\xBF\xBD.txt",
         "file:///t/%C3%BC%FE%C3.txt",
         "/t/\xC3\xBC\xEF\xBF\xBD\xEF\xBF\xBD.txt"},
        {"an operation text is escaped too",
         {"Mo<v>ed", "/a", "/b"},
         "Mo&lt;v&gt;ed",
         "/a",
         "file:///b",
         "/b"},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the case name, since all cases share one
        // comparison.
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected = LogHead("/l/log.htm");
        Append(expected, EntryLines(c.op, c.orig, c.link, c.shownNew));
        Append(expected, kLogEnd);
        EXPECT_EQ(LinesOf(html::LogText({c.entry}, "/l/log.htm")), expected);
    }
}

// Two entries give two blocks in the same order; the heading path is escaped like the cell texts,
// so & < > become entities.
TEST(JobLogText, EntriesFollowInTheirOrderAndTheHeadingEscapesThePath) {
    const std::vector<KesLogEntry> entries = {{"Moved", "/a/1", "/b/1"}, {"Deleted", "/a/2", ""}};
    std::vector<std::string> expected = LogHead("/l/a&amp;b &lt;x&gt;.htm");
    Append(expected, EntryLines("Moved", "/a/1", "file:///b/1", "/b/1"));
    Append(expected, EntryLines("Deleted", "/a/2", "file:///", ""));
    Append(expected, kLogEnd);
    EXPECT_EQ(LinesOf(html::LogText(entries, "/l/a&b <x>.htm")), expected);
}

// LinkOf and CellText run on the same inputs to show where they differ. In the link, letters,
// digits, - . _ ~ and / stay literal, and everything else, space and the sub-delimiters included,
// becomes upper-case %XX. The cell keeps those characters and only escapes markup and replaces
// bytes that are not UTF-8.
TEST(JobLogText, LinksAndCellTexts) {
    const struct {
        std::string in, link, cell;
    } cases[] = {
        {"", "file:///", ""},
        {"/", "file:///", "/"},
        {"/AZaz09-._~/x", "file:///AZaz09-._~/x", "/AZaz09-._~/x"},
        {"/a b", "file:///a%20b", "/a b"},
        {"/'+=?;:@!$,*", "file:///%27%2B%3D%3F%3B%3A%40%21%24%2C%2A", "/'+=?;:@!$,*"},
        {"/\x01\x7F", "file:///%01%7F", "/\x01\x7F"},
        {"/\xE2\x84\xA2", "file:///%E2%84%A2", "/\xE2\x84\xA2"},
        {"/\xF0\x9F\x98\x80", "file:///%F0%9F%98%80", "/\xF0\x9F\x98\x80"},
        // An overlong form and a surrogate are not UTF-8: one U+FFFD a byte.
        {"/\xC0\xAF", "file:///%C0%AF", "/\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"/\xED\xA0\x80", "file:///%ED%A0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Plain runs between the bytes that change, at either end too.
        {"&ab<cd>e\"", "file://%26ab%3Ccd%3Ee%22", "&amp;ab&lt;cd&gt;e&quot;"},
        {"/x\xFFyy\xC3\xA9zz/", "file:///x%FFyy%C3%A9zz/", "/x\xEF\xBF\xBDyy\xC3\xA9zz/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(html::LinkOf(c.in), c.link);
        EXPECT_EQ(html::CellText(c.in), c.cell);
    }
}

// LogFileName formats one seconds value in the pinned zone and appends _n only when the counter is
// above 1 (_2 for 2, _17 for 17). For example, 1704067199 and 1704067200 are one second apart yet
// give different days in UTC0. In JST-9, 1704067199 reads nine hours later, 085959 on the next
// day.
TEST(JobLogFileName, OneClockReadingInLocalTime) {
    kes::test::ScopedTimeZone zone;
    const struct {
        const char* zone;
        std::int64_t seconds;
        unsigned counter;
        const char* name;
    } cases[] = {
        {"UTC0", 1700000000, 1, "KESAction_20231114_221320.htm"},
        {"UTC0", 1704067199, 1, "KESAction_20231231_235959.htm"},
        {"UTC0", 1704067200, 1, "KESAction_20240101_000000.htm"},
        {"UTC0", 1704067200, 2, "KESAction_20240101_000000_2.htm"},
        {"UTC0", 1704067200, 17, "KESAction_20240101_000000_17.htm"},
        // The local day, not the UTC one.
        {"JST-9", 1704067199, 1, "KESAction_20240101_085959.htm"},
        {"EST5", 1704067200, 1, "KESAction_20231231_190000.htm"},
        {"UTC0", 0, 1, "KESAction_19700101_000000.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
        // Pinned per case; the zone object above is declared once for the whole test.
        kes::test::ScopedTimeZone::Pin(c.zone);
        EXPECT_EQ(html::LogFileName(c.seconds, c.counter), c.name);
    }
}

// Writes twice with the same clock value into a folder two levels deep that does not exist yet;
// the second write must take the _2 name and leave the first file as it was.
TEST(WriteJobLog, CreatesTheFolderAndNeverOverwritesALogOfTheSameSecond) {
    kes::test::ScopedTimeZone zone;
    kes::test::ScopedTimeZone::Pin("UTC0");
    TempFolder temp;
    const std::string folder = temp / "logs/deeper"; // neither exists yet
    const std::vector<KesLogEntry> first = {{"Moved", "/a/b c", "/d/b c"}};
    const std::vector<KesLogEntry> second = {{"Deleted", "/a/x", ""}};

    std::vector<KesLogEntry> entries = first;
    // WriteJobLog takes the entries by reference and empties them, as the next checks show. That
    // is why the expected text is rendered from the separate copy `first`.
    const html::LogWriteResult one = html::WriteJobLog(entries, folder, 1704067199);
    ASSERT_TRUE(one.written) << one.errorText;
    EXPECT_EQ(one.path, folder + "/KESAction_20231231_235959.htm");
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(kes::test::ReadFile(one.path), html::LogText(first, one.path));

    entries = second;
    // A trailing slash on the folder must not double the separator in the returned path.
    const html::LogWriteResult two = html::WriteJobLog(entries, folder + "/", 1704067199);
    ASSERT_TRUE(two.written) << two.errorText;
    EXPECT_EQ(two.path, folder + "/KESAction_20231231_235959_2.htm");
    // Rendered with the returned path, since the heading names the file that was actually written.
    EXPECT_EQ(kes::test::ReadFile(two.path), html::LogText(second, two.path));
    EXPECT_EQ(kes::test::ReadFile(one.path), html::LogText(first, one.path)) << "first log kept";
    // Exactly these two names, so nothing else is left beside the two logs.
    EXPECT_EQ(kes::test::NamesIn(folder),
              (std::vector<std::string>{"KESAction_20231231_235959.htm",
                                        "KESAction_20231231_235959_2.htm"}));
}

// In a folder the process may not write to, the write must fail with EACCES and report strerror's
// text. It must also report the path it would have used, still clear the entries, and create
// nothing.
TEST(WriteJobLog, AFolderThatCannotBeWrittenLeavesNoFile) {
    kes::test::ScopedTimeZone zone;
    kes::test::ScopedTimeZone::Pin("UTC0");
    TempFolder temp;
    // Mode 0755 leaves writing to the owner only; the child below becomes another, unprivileged
    // user, for whom both folders are read-only.
    ASSERT_EQ(::mkdir((temp / "locked").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    const struct {
        const char* what;
        std::string folder;
    } cases[] = {
        {"an existing folder", temp / "locked"},
        {"a folder that would have to be made", temp / "locked/sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = c.folder;
        // InChild runs the lambda in a child process and returns its code, so only the child gives
        // up its privileges. Each failed check returns its own number, so rc tells which one
        // broke.
        const int rc = kes::test::InChild([&] {
            if (!kes::test::DropPrivileges()) return kes::test::kCannotDropPrivileges;
            std::vector<KesLogEntry> entries = {{"Moved", "/a", "/b"}};
            const html::LogWriteResult r = html::WriteJobLog(entries, folder, 1704067200);
            if (r.written) return 1;
            if (r.error != EACCES) return 2;
            if (r.errorText != std::strerror(EACCES)) return 3;
            // The path is reported even when nothing was written, built from the folder and the
            // clock value.
            if (r.path != folder + "/KESAction_20240101_000000.htm") return 4;
            if (!entries.empty()) return 5;
            return 0;
        });
        // Where no unprivileged user can be taken on, the case is skipped rather than failed.
        if (rc == kes::test::kCannotDropPrivileges)
            GTEST_SKIP() << "cannot become an unprivileged user here";
        EXPECT_EQ(rc, 0);
    }
    // Checked after both cases: neither the direct write nor the one needing "sub" left anything
    // inside "locked".
    EXPECT_TRUE(kes::test::NamesIn(temp / "locked").empty());
}

// The info file shares the first sixteen lines, titled with its own path, and holds one entry
// block without column headings or the blank spacer cell. The original is shown by its bare name,
// while the new place is linked and shown in full.
TEST(InfoFile, TextNamesTheOriginalAndLinksTheNewPlace) {
    std::vector<std::string> expected = Head16("/home/u/src/r&amp;d.doc.htm");
    Append(expected,
           {
               "  </tr>",
               "  <tr>",
               OpCell("Copied"),
               "  <tr>",
               "  </tr>",
               "  <tr>",
               OrigCell("r&amp;d.doc"),
               "  </tr>",
               "  <tr>",
               NewCell("file:///home/u/new%20place/r%26d.doc", "/home/u/new place/r&amp;d.doc"),
               "  </tr>",
               "  <tr>",
               "  </tr>",
               "</table>",
               "</body>",
               "</html>",
           });
    // Arguments: the original name, the new full path, the info file's own path and the operation
    // text.
    EXPECT_EQ(LinesOf(html::InfoFileText("r&d.doc", "/home/u/new place/r&d.doc",
                                         "/home/u/src/r&d.doc.htm", "Copied")),
              expected);
}

// The file is named after the original plus .htm, inside the given folder. The error starts at -1,
// so reading 0 afterwards shows that the call actually set it.
TEST(InfoFile, IsWrittenBesideTheOriginalUnderItsNamePlusHtm) {
    TempFolder temp;
    kes::ops::LeaveBehindLedger ledger;
    int error = -1;
    EXPECT_EQ(
        html::WriteInfoFile(ledger, "report.doc", "/new/report.doc", temp.Path(), "Copied", &error),
        kes::ops::LeaveOutcome::Created);
    EXPECT_EQ(error, 0);
    const std::string path = temp / "report.doc.htm";
    EXPECT_EQ(kes::test::ReadFile(path),
              html::InfoFileText("report.doc", "/new/report.doc", path, "Copied"));
    // Only that one file appears in the folder.
    EXPECT_EQ(kes::test::NamesIn(temp.Path()), std::vector<std::string>{"report.doc.htm"});
}
