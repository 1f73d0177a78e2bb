#pragma once
// What the scan and search commands share: the root check, where the summary
// goes, the CSV and the exit code.
#include "cli/CliOptions.h"
#include "results/ResultModel.h"

#include <QString>
#include <cstdio>

namespace kes::cli {

// Prints "kestrane-cli: " and the message on standard error, control
// characters escaped.
void PrintError(const std::string& message);

// False (after saying why) when the root cannot be listed.
bool CheckRoot(const std::string& root);

// The summary goes to standard output, or to standard error when the CSV
// takes standard output.
std::FILE* SummaryStream(const CliRequest& request);
// Text as it is (help, version), flushed at once; a failure on standard
// output is kept for FinishStandardOutput.
void PrintText(std::FILE* stream, const std::string& text);
// One line of the summary, control characters escaped (a name may hold
// escape sequences or line breaks).
void PrintLine(std::FILE* stream, const QString& text);

// Writes the CSV when one was asked for and returns the exit code of the run.
int FinishRun(const CliRequest& request, const ResultModel* list);

// Flushes and closes standard output, the last thing before the program
// ends: a summary that could not be written (a full disk) is said on
// standard error and turns success into exit code 1.
int FinishStandardOutput(int code);

} // namespace kes::cli
