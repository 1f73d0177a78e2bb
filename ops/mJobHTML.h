#pragma once
// The KESAction log of a run and the information file left in place of a
// moved file: one HTML layout, written line by line with CR LF, UTF-8 with a
// byte-order mark. Texts in cells are escaped (& < > "); links are "file://"
// and the percent-encoded absolute path. No Qt here.
#include "ops/LeaveBehinds.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes::ops::mJobHTML {

// One file handled by a run: "Moved", "Copied" or "Deleted", the original
// full path and the new one (empty for "Deleted"). Paths are raw bytes.
struct KesLogEntry {
    std::string Op;
    std::string Orig;
    std::string New;
};

// The link of a new path: "file://" followed by the path with every byte
// outside the unreserved set and "/" percent-encoded (a blank becomes
// "%20"). An empty path gives exactly "file:///".
[[nodiscard]] std::string LinkOf(std::string_view newPath);
void AppendLink(std::string& out, std::string_view newPath);

// A cell's text: & < > " escaped; bytes that are not valid UTF-8 shown as
// U+FFFD.
[[nodiscard]] std::string CellText(std::string_view bytes);
void AppendCellText(std::string& out, std::string_view bytes);

// The whole log file for `entries`, naming `logPath` in its heading.
[[nodiscard]] std::string LogText(const std::vector<KesLogEntry>& entries,
                                  std::string_view logPath);

// The whole information file for one moved file.
[[nodiscard]] std::string InfoFileText(std::string_view originalName, std::string_view newPath,
                                       std::string_view infoPath, std::string_view opText);

// "KESAction_yyyymmdd_HHMMSS.htm" from one reading of the clock (seconds
// since 1970, shown in local time); counter 2, 3, ... gives
// "KESAction_yyyymmdd_HHMMSS_2.htm" and so on, for runs in the same second.
[[nodiscard]] std::string LogFileName(std::int64_t nowSeconds, unsigned counter = 1);
// The journal beside that log: the same name with ".jsonl" for ".htm".
[[nodiscard]] std::string JournalFileName(std::int64_t nowSeconds, unsigned counter = 1);

// The names of a run's log and journal, chosen when the run starts: the first
// counter for which neither file exists. The journal is created there and
// then (O_EXCL), which claims the name against a run starting in the same
// second; the log gets the same counter at the end.
struct RunFiles {
    int journalFd = -1;      // open for appending; -1 when it could not be made
    std::string journalPath; // also the path that failed
    unsigned counter = 1;
    int error = 0;
};
[[nodiscard]] RunFiles ClaimRunFiles(const std::string& logFolder, std::int64_t nowSeconds);

struct LogWriteResult {
    bool written = false;
    std::string path;      // the log file's full path (also the one that failed)
    int error = 0;         // the error number of a failure
    std::string errorText; // its description
};

// Writes the log of `entries` into `logFolder` (created with its missing
// parents), whole or not at all, never over an existing file (a run in the
// same second takes the next counter, from `firstCounter` on), and empties
// `entries`.
LogWriteResult WriteJobLog(std::vector<KesLogEntry>& entries, const std::string& logFolder,
                           std::int64_t nowSeconds, unsigned firstCounter = 1);

// Writes "<original name>.htm" into `sourceFolder` (which ends with "/")
// through the ledger.
LeaveOutcome WriteInfoFile(LeaveBehindLedger& ledger, std::string_view originalName,
                           std::string_view newPath, const std::string& sourceFolder,
                           std::string_view opText, int* error = nullptr);

} // namespace kes::ops::mJobHTML
