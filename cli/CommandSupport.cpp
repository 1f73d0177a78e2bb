/*
 * Gives the commands their shared output plumbing: error lines on standard error, text on the
 * chosen stream, the optional CSV and the exit code. PrintText does not stop on a failed write to
 * standard output; it keeps the first error in a file-local value. FinishStandardOutput, meant to
 * be called last, adds its own flush and close to that value and turns it into the exit code.
 */
#include "cli/CommandSupport.h"

#include "cli/CsvOutput.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "platform/FolderAccess.h"

#include <cerrno>
#include <cstring>

namespace kes::cli {
namespace {

// The first error met while writing to standard output (0: none yet).
int g_standardOutputError = 0;

// Unlike PrintError it leaves standard output alone, so FinishStandardOutput can still call it
// after standard output has been closed.
void WriteError(const std::string& message) {
    std::fprintf(stderr, "kestrane-cli: %s\n", EscapeForTerminal(message).c_str());
}

} // namespace

void PrintError(const std::string& message) {
    // Flushing first keeps the error after any buffered summary text when both streams end up on
    // the same terminal or file.
    std::fflush(stdout);
    WriteError(message);
}

bool CheckRoot(const std::string& root) {
    // A nonzero result is an errno value, which strerror turns into the reason.
    if (const int error = platform::FolderListError(root)) {
        PrintError("cannot read folder '" + root + "': " + std::strerror(error));
        return false;
    }
    return true;
}

std::FILE* SummaryStream(const CliRequest& request) {
    // With --csv - the summary goes to standard error; with --csv out.csv or no --csv at all it
    // goes to standard output.
    return request.csvPath && *request.csvPath == "-" ? stderr : stdout;
}

void PrintText(std::FILE* stream, const std::string& text) {
    // Flushed at once, so that a failure is seen with its reason.
    errno = 0;
    // Only the first failure on standard output is kept. A failed fputs may leave errno at 0, so
    // EIO is recorded then.
    if ((std::fputs(text.c_str(), stream) == EOF || std::fflush(stream) != 0) && stream == stdout &&
        !g_standardOutputError)
        g_standardOutputError = errno ? errno : EIO;
}

void PrintLine(std::FILE* stream, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    PrintText(stream,
              EscapeForTerminal(std::string_view(utf8.constData(), std::size_t(utf8.size()))) + '\n');
}

int FinishRun(const CliRequest& request, const ResultModel* list) {
    // An interrupt takes precedence. A failed CSV only turns a success into 1, so an interrupted
    // run still exits 130.
    int code = InterruptFlag().load() ? kExitInterrupted : kExitOk;
    // The CSV for "-" is written with write(2), which bypasses stdio, so buffered text must be out
    // first or it would land inside the CSV bytes.
    std::fflush(stdout);
    std::fflush(stderr);
    if (request.csvPath && list) {
        const std::string error = WriteListCsv(*list, *request.csvPath);
        if (!error.empty()) {
            PrintError(error);
            if (code == kExitOk) code = kExitFailure;
        }
    }
    return code;
}

int FinishStandardOutput(int code) {
    int error = g_standardOutputError;
    errno = 0;
    if (std::fflush(stdout) != 0 && !error) error = errno ? errno : EIO;
    if (std::ferror(stdout) && !error) error = EIO;
    // Closing shows what a file system reports only then (NFS, a quota).
    errno = 0;
    if (std::fclose(stdout) != 0 && !error) error = errno ? errno : EIO;
    if (!error) return code;
    WriteError(std::string("cannot write to standard output: ") + std::strerror(error));
    // A code that is already nonzero, such as 130 or 3, is kept.
    return code == kExitOk ? kExitFailure : code;
}

} // namespace kes::cli
