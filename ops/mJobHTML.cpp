/*
 * Builds the HTML pages of a run's log and of the information files left in place of moved files,
 * and picks and creates the file names for these pages and the run's journal. A Page holds the
 * whole text in one string, with each line indented and ended by CR LF. HeadAndTitle, the cell
 * writers and FileEnd append fixed markup around texts escaped by AppendCellText and links built
 * by AppendLink. ClaimRunFiles creates the journal under the first free counter when a run starts;
 * WriteJobLog later writes the log from that counter on, moving past names already taken. All
 * names come from LogFileName, in local time.
 */
#include "ops/mJobHTML.h"

#include "platform/FileTime.h"
#include "platform/Utf8.h"
#include "platform/WholeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::ops::mJobHTML {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kProduct = "Kestrane\xE2\x84\xA2 Explorer Operation";
// Runs in the same second take the next free counter; this many are tried.
constexpr unsigned kMaxLogCounter = 1000;

// Lines of the page, each with its indent and CR LF.
class Page {
public:
    // The byte-order mark is written first, so every page starts with it; reserving the expected
    // size up front lets a large log grow without repeated reallocation.
    explicit Page(std::size_t expectedBytes = 0) {
        text_.reserve(expectedBytes);
        text_ += kByteOrderMark;
    }
    void Line(int indent, std::string_view line) {
        Open(indent) += line;
        Close();
    }
    // A line written in parts: Open gives the text to append them to.
    std::string& Open(int indent) {
        // The page's own text is returned, so whatever the caller appends lands after the indent;
        // each Open needs a matching Close to end the line.
        text_.append(static_cast<std::size_t>(indent), ' ');
        return text_;
    }
    void Close() { text_ += kLineEnd; }
    // The text is moved out, so this is called once, after the last line.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// Lines 1 to 16: the page head and the title row, naming `shownPath`.
void HeadAndTitle(Page& page, std::string_view shownPath) {
    page.Line(0, "<html>");
    page.Line(0, "<head>");
    page.Line(0, std::string("<title>").append(kProduct).append(" (KESAction)</title>"));
    page.Line(0, "</head>");
    page.Line(0, "<body>");
    page.Line(0, R"(<table border="0" width="100%" cellspacing="0" cellpadding="0">)");
    page.Line(2, "<tr>");
    page.Line(4, R"(<td width="2%" bgcolor="#000080">&nbsp;</td>)");
    page.Line(4, R"(<td width="8%" bgcolor="#000080">&nbsp;</td>)");
    page.Line(4, R"(<td width="101%" colspan="2" bgcolor="#000080" valign="middle">&nbsp;</td>)");
    page.Line(0, "</tr>");
    page.Line(2, "<tr>");
    page.Line(4, R"(<td width="2%" bgcolor="#000080">&nbsp;</td>)");
    page.Line(
        4,
        R"(<td width="8%" bgcolor="#000080"><font face="Arial" size="2" color="#FFFFFF"></font>)");
    page.Line(4, "</td>");
    // The path in the title row goes through CellText, so an & or < in it cannot break the markup.
    page.Line(4, std::string(R"(<td width="101%" colspan="2" bgcolor="#000080" valign="middle">)"
                             R"(<font face="Arial" color="#FFFFFF" size="4"><b>)")
                     .append(kProduct)
                     .append(" (")
                     .append(CellText(shownPath))
                     .append(")</b></font></td>"));
}

constexpr std::string_view kOperationCellHead =
    R"(<td width="100%" colspan=" 3" bgcolor="#FFFFFF" colspan="2"><font color="#000080" size="1" face="Arial"><b>Operation: )";
constexpr std::string_view kOriginalNameCellHead =
    R"(<td width="100%" colspan=" 3" bgcolor="#FFFFFF"><font color="#000080" size="1" face="Arial"><b>Original Name: </b>)";
constexpr std::string_view kNewNameCellHead =
    R"(<td width="100%" colspan=" 3" bgcolor="#FFFFFF"><font color="#000080" size="1" face="Arial"><b>New Name and Location: </b><a href=")";

// A cell's line: its head, the escaped text, its tail.
void TextCell(Page& page, std::string_view head, std::string_view text, std::string_view tail) {
    // The reference from Open is the page's text itself, so the cell is built and closed before
    // any other line is added.
    std::string& line = page.Open(4);
    line += head;
    AppendCellText(line, text);
    line += tail;
    page.Close();
}

void OperationCell(Page& page, std::string_view op) {
    TextCell(page, kOperationCellHead, op, "</b></font></td>");
}

void OriginalNameCell(Page& page, std::string_view orig) {
    TextCell(page, kOriginalNameCellHead, orig, "</font></td>");
}

void NewNameCell(Page& page, std::string_view newPath) {
    std::string& line = page.Open(4);
    line += kNewNameCellHead;
    // The new path appears twice: percent-encoded in the href, and escaped as the link's text.
    AppendLink(line, newPath);
    line += R"("target="_blank">)";
    AppendCellText(line, newPath);
    line += "</a></font></td>";
    page.Close();
}

std::string TwoDigits(int value) {
    char text[8];
    // The %02d format pads one-digit values, so 7 gives "07" and 12 stays "12".
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The folder as an absolute path without a trailing "/" (the root stays "/").
std::string AbsoluteFolder(const std::string& folder) {
    std::string path = folder;
    // An empty or relative folder is taken below the working directory.
    if (path.empty() || path[0] != '/') {
        std::string cwd(4096, '\0');
        // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles from 4096
        // until the path fits; any other failure returns the folder unchanged and still relative.
        while (!::getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) return path;
            cwd.resize(cwd.size() * 2);
        }
        // Trims the string to the NUL that getcwd wrote.
        cwd.resize(std::strlen(cwd.c_str()));
        // With working directory "/" and folder "logs" the result is "/logs", not "//logs"; an
        // empty folder becomes the working directory itself.
        path = path.empty() ? cwd : (cwd == "/" ? "" : cwd) + "/" + path;
    }
    // "/var/log//" becomes "/var/log"; "/" stays, because a size of 1 stops the loop.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// mkdir -p: every missing folder of the absolute `folder`. 0 or an error number.
int MakeFolders(const std::string& folder) {
    // Each prefix that ends before a "/", and then the whole path, is made in turn; for "/a/b" it
    // tries "/a" and then "/a/b". Starting at 1 skips the root.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        const std::string part = folder.substr(0, pos);
        // The 0777 mode is further narrowed by the process umask.
        if (::mkdir(part.c_str(), 0777) == 0) continue;
        const int error = errno;
        struct stat st;
        // A folder that already exists is accepted; an existing non-folder of that name is
        // reported as ENOTDIR.
        if (error == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        return error == EEXIST ? ENOTDIR : error;
    }
    return 0;
}

} // namespace

void AppendLink(std::string& link, std::string_view newPath) {
    if (newPath.empty()) {
        link += "file:///";
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto keep = [](unsigned char byte) {
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
               (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
               byte == '~' || byte == '/';
    };
    link += "file://";
    while (!newPath.empty()) {
        // A run of bytes that stay as they are goes in one piece.
        std::size_t run = 0;
        while (run < newPath.size() && keep(static_cast<unsigned char>(newPath[run]))) ++run;
        link.append(newPath.substr(0, run));
        if (run == newPath.size()) break;
        const auto byte = static_cast<unsigned char>(newPath[run]);
        link += '%';
        // The high nibble comes first, then the low one, in upper-case hex, so a blank (0x20)
        // becomes "%20"; each byte of a multibyte UTF-8 character is encoded on its own.
        link += kHex[byte >> 4];
        link += kHex[byte & 0xF];
        newPath.remove_prefix(run + 1);
    }
}

std::string LinkOf(std::string_view newPath) {
    std::string link;
    AppendLink(link, newPath);
    return link;
}

void AppendCellText(std::string& text, std::string_view bytes) {
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte of 0x80 or more counts as not plain, so all non-ASCII text goes through the
        // UTF-8 check below.
        return byte < 0x80 && c != '&' && c != '<' && c != '>' && c != '"';
    };
    while (!bytes.empty()) {
        // A run of plain ASCII goes in one piece.
        std::size_t run = 0;
        while (run < bytes.size() && plain(bytes[run])) ++run;
        text.append(bytes.substr(0, run));
        bytes.remove_prefix(run);
        if (bytes.empty()) break;
        char32_t cp;
        const std::size_t n = platform::Utf8SequenceAt(bytes, cp);
        // Only the one offending byte is replaced and dropped, so decoding resumes at the next
        // byte; a lone 0xFF followed by "a" gives U+FFFD and then "a".
        if (n == 0) {
            text += "\xEF\xBF\xBD"; // U+FFFD for the byte that starts no valid sequence
            bytes.remove_prefix(1);
            continue;
        }
        // Only a sequence that starts with one of & < > " is rewritten; any valid multibyte
        // sequence is copied unchanged.
        switch (bytes[0]) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        default:
            text.append(bytes.substr(0, n));
        }
        bytes.remove_prefix(n);
    }
}

std::string CellText(std::string_view bytes) {
    std::string text;
    // Reserving the input size covers text with nothing to escape; escapes and replacements only
    // make it longer.
    text.reserve(bytes.size());
    AppendCellText(text, bytes);
    return text;
}

namespace {

// The last lines of the log and of the information file alike.
void FileEnd(Page& page) {
    page.Line(2, "<tr>");
    page.Line(2, "</tr>");
    page.Line(0, "</table>");
    page.Line(0, "</body>");
    page.Line(0, "</html>");
}

} // namespace

std::string LogText(const std::vector<KesLogEntry>& entries, std::string_view logPath) {
    // Room for the whole page at once: the lines of an entry take some 900
    // bytes beside its two paths (the new one twice, as text and link).
    std::size_t expected = 4096;
    // For example, 2 entries with 40-byte original paths and 50-byte new paths reserve 4096 + 2 ×
    // (900 + 40 + 150) = 6276 bytes.
    for (const KesLogEntry& entry : entries) expected += 900 + entry.Orig.size() + 3 * entry.New.size();
    Page page(expected);
    HeadAndTitle(page, logPath);
    page.Line(2, "</tr>");
    page.Line(2, "<tr>");
    page.Line(
        4,
        R"(<td width="10%" bgcolor="#000080" colspan="2"><font color="#FFFFFF" size="2" face="Arial"><b>Operation</b></font></td>)");
    page.Line(
        4,
        R"(<td width="20%" bgcolor="#000080"><font color="#FFFFFF" size="2" face="Arial"><b>Original Name</b></font></td>)");
    page.Line(
        4,
        R"(<td width="81%" bgcolor="#000080"><font color="#FFFFFF" size="2" face="Arial"><b>New Name and Location</b></font></td>)");
    page.Line(2, "</tr>");
    // Each entry writes its operation, original-name and new-name cells, then a blank spacer row.
    for (const KesLogEntry& entry : entries) {
        page.Line(2, "<tr>");
        OperationCell(page, entry.Op);
        page.Line(2, "<tr>");
        page.Line(2, "</tr>");
        page.Line(2, "<tr>");
        OriginalNameCell(page, entry.Orig);
        page.Line(2, "</tr>");
        page.Line(2, "<tr>");
        NewNameCell(page, entry.New);
        page.Line(2, "</tr>");
        page.Line(2, "<tr>");
        page.Line(4, R"(<td width="100%" colspan=" 3" bgcolor="#FFFFFF">&nbsp;</td>)");
        page.Line(2, "</tr>");
    }
    FileEnd(page);
    return page.Take();
}

std::string InfoFileText(std::string_view originalName, std::string_view newPath,
                         std::string_view infoPath, std::string_view opText) {
    Page page;
    // The heading names the information file's own path, not the moved file.
    HeadAndTitle(page, infoPath);
    page.Line(2, "</tr>");
    page.Line(2, "<tr>");
    OperationCell(page, opText);
    page.Line(2, "<tr>");
    page.Line(2, "</tr>");
    page.Line(2, "<tr>");
    OriginalNameCell(page, originalName);
    page.Line(2, "</tr>");
    page.Line(2, "<tr>");
    NewNameCell(page, newPath);
    page.Line(2, "</tr>");
    FileEnd(page);
    return page.Take();
}

std::string LogFileName(std::int64_t nowSeconds, unsigned counter) {
    const platform::LocalTimeParts t = platform::LocalTimeOf(nowSeconds);
    std::string year = std::to_string(t.year);
    // Years below 1000 are padded to four digits, so 987 gives "0987"; a negative year is left as
    // to_string gives it.
    if (t.year >= 0 && year.size() < 4) year.insert(0, 4 - year.size(), '0');
    std::string name = "KESAction_" + year + TwoDigits(t.month) + TwoDigits(t.day) + "_" +
                       TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second);
    // Counter 1 adds no suffix; counter 3 adds "_3" before ".htm".
    if (counter > 1) name += "_" + std::to_string(counter);
    return name + ".htm";
}

std::string JournalFileName(std::int64_t nowSeconds, unsigned counter) {
    std::string name = LogFileName(nowSeconds, counter);
    // Dropping the 4 bytes of ".htm" keeps any counter suffix, so the log and journal of one
    // counter share a base name.
    name.resize(name.size() - 4); // ".htm"
    return name + ".jsonl";
}

RunFiles ClaimRunFiles(const std::string& logFolder, std::int64_t nowSeconds) {
    RunFiles files;
    const std::string folder = AbsoluteFolder(logFolder);
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // The path is set before MakeFolders, so a folder error still names a path (with counter 1).
    files.journalPath = prefix + JournalFileName(nowSeconds);
    if ((files.error = MakeFolders(folder)) != 0) return files;
    // Counters 1 to 1000 are tried, and a name is free only when neither the log nor the journal
    // of that counter exists.
    for (unsigned counter = 1; counter <= kMaxLogCounter; ++counter) {
        files.counter = counter;
        files.journalPath = prefix + JournalFileName(nowSeconds, counter);
        struct stat st;
        // A log of this name from a run that kept no journal also takes the name.
        if (::lstat((prefix + LogFileName(nowSeconds, counter)).c_str(), &st) == 0) continue;
        // O_EXCL makes the create fail with EEXIST when the journal already exists, for instance
        // when another run took it first; only that error moves on to the next counter.
        files.journalFd = ::open(files.journalPath.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (files.journalFd >= 0) {
            files.error = 0;
            return files;
        }
        files.error = errno;
        if (files.error != EEXIST) return files;
    }
    // When all 1000 names are taken, the result holds journalFd -1, counter 1000 and error EEXIST.
    return files;
}

LogWriteResult WriteJobLog(std::vector<KesLogEntry>& entries, const std::string& logFolder,
                           std::int64_t nowSeconds, unsigned firstCounter) {
    LogWriteResult result;
    const std::string folder = AbsoluteFolder(logFolder);
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // A failure empties entries just as success does, so the caller's list is cleared whatever the
    // outcome.
    const auto failWith = [&](int error) {
        result.written = false;
        result.error = error;
        result.errorText = std::strerror(error);
        entries.clear();
        return result;
    };
    // The path is set before MakeFolders, so a folder error still reports the path with
    // firstCounter.
    result.path = prefix + LogFileName(nowSeconds, firstCounter);
    if (const int error = MakeFolders(folder)) return failWith(error);
    for (unsigned counter = firstCounter; counter <= kMaxLogCounter; ++counter) {
        result.path = prefix + LogFileName(nowSeconds, counter);
        platform::WholeFileWriter writer(result.path);
        // The text is rebuilt for each counter because its heading names the path being tried.
        if (writer.OpenNew() && writer.Write(LogText(entries, result.path)) && writer.CommitNew()) {
            result.written = true;
            entries.clear();
            return result;
        }
        const int error = writer.Error().number;
        // Only EEXIST moves on to the next counter; a failure without an error number is reported
        // as EIO.
        if (error != EEXIST) return failWith(error != 0 ? error : EIO);
    }
    // When every counter up to 1000 is taken, the result is EEXIST.
    return failWith(EEXIST);
}

LeaveOutcome WriteInfoFile(LeaveBehindLedger& ledger, std::string_view originalName,
                           std::string_view newPath, const std::string& sourceFolder,
                           std::string_view opText, int* error) {
    // The name is appended directly to the folder, so "/src/" and "a.txt" give "/src/a.txt.htm".
    const std::string path = sourceFolder + std::string(originalName) + ".htm";
    return ledger.Write(path, InfoFileText(originalName, newPath, path, opText), error);
}

} // namespace kes::ops::mJobHTML
