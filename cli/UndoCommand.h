#pragma once
#include "cli/CliOptions.h"

namespace kes::cli {

// kestrane-cli undo JOURNAL [--dry-run]: undoes the run the journal records,
// or (--dry-run) prints what would happen to each item. Returns the exit code.
int RunUndoCommand(const CliRequest& request);

} // namespace kes::cli
