#include "cli/CommandSupport.h"

#include "cli/CsvOutput.h"
#include "cli/Interrupt.h"
#include "platform/FolderAccess.h"

#include <cstring>

namespace kes::cli {

void PrintError(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "kestrane-cli: %s\n", message.c_str());
}

bool CheckRoot(const std::string& root) {
    if (const int error = platform::FolderListError(root)) {
        PrintError("cannot read folder '" + root + "': " + std::strerror(error));
        return false;
    }
    return true;
}

std::FILE* SummaryStream(const CliRequest& request) {
    return request.csvPath && *request.csvPath == "-" ? stderr : stdout;
}

void PrintLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

int FinishRun(const CliRequest& request, const ResultModel* list) {
    int code = InterruptFlag().load() ? kExitInterrupted : kExitOk;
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

} // namespace kes::cli
