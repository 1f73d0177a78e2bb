/*
 * Sends a producer's CSV bytes either to a file through WholeFileWriter or straight to standard
 * output. Any failure is returned as one line of text.
 */
#include "cli/CsvOutput.h"

#include "export/ResultCsv.h"
#include "platform/WholeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kes::cli {
namespace {

bool WriteToStdout(std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        // A write cut short by a signal is retried. A write of zero bytes counts as EIO, so the
        // loop cannot spin forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

std::string WriteCsvBytes(const std::string& path,
                          const std::function<bool(const CsvByteWriter&)>& produce) {
    if (path == "-") {
        int error = 0;
        if (produce([&](std::string_view b) { return WriteToStdout(b, error); })) return {};
        return std::string("cannot write the CSV to standard output: ") + std::strerror(error);
    }
    platform::WholeFileWriter file(path);
    // The && chain means Commit runs only after Open and every piece have succeeded; any earlier
    // failure is explained by the file's Error() text.
    if (file.Open() && produce([&](std::string_view b) { return file.Write(b); }) && file.Commit())
        return {};
    return "cannot write '" + path + "': " + file.Error().text;
}

std::string WriteListCsv(const ResultModel& list, const std::string& path) {
    const std::vector<int> rows = ResultCsv::IncludedRows(list, ResultCsv::Rows::All);
    return WriteCsvBytes(path, [&](const CsvByteWriter& write) {
        return ResultCsv::Write(list, rows, write);
    });
}

} // namespace kes::cli
