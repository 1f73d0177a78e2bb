#pragma once
#include "cli/CliOptions.h"

namespace kes::cli {

// kestrane-cli scan: the folder scan of the Folders tab; prints its eight
// summary fields and, with --csv, writes the folder list. Returns the exit code.
int RunScanCommand(const CliRequest& request);

} // namespace kes::cli
