// kestrane-cli: the folder scan and the search without a window, for
// scripts and benchmarks. Same engines, same texts and the same CSV as the
// program's window.
#include "common/ProgramVersion.h"
#include "cli/CliOptions.h"
#include "cli/CommandSupport.h"
#include "cli/JobCommand.h"
#include "cli/ScanCommand.h"
#include "cli/SearchCommand.h"
#include "cli/UndoCommand.h"
#include "platform/MemoryArenas.h"

#include <csignal>
#include <cstdio>

namespace {

int Run(const kes::cli::CliRequest& request) {
    using namespace kes::cli;
    switch (request.command) {
    case Command::Help:
        PrintText(stdout, UsageText());
        return kExitOk;
    case Command::Version:
        PrintText(stdout, "kestrane-cli " + kes::ProgramVersionText().toStdString() + "\n");
        return kExitOk;
    case Command::Scan:
        return RunScanCommand(request);
    case Command::Search:
        return RunSearchCommand(request);
    case Command::Job:
        return RunJobCommand(request);
    case Command::Undo:
        return RunUndoCommand(request);
    }
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kes::cli;
    kes::platform::LimitMemoryArenas();
    // Past a file size limit (ulimit -f) a write then fails with EFBIG, which
    // is reported like a full disk, instead of the signal ending the program
    // without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseOutcome parsed = ParseArguments(args);
    if (!parsed.request) {
        PrintError(parsed.error);
        std::fputs("Try 'kestrane-cli --help' for more information.\n", stderr);
        return kExitUsage;
    }
    return FinishStandardOutput(Run(*parsed.request));
}
