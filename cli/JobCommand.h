#pragma once
#include "cli/CliOptions.h"

namespace kes::cli {

// kestrane-cli job: every hit of the search is a checked row; the job list is
// built as the Kestrane Jobs tab builds it, then written (--dry-run) or run.
// Returns the exit code.
int RunJobCommand(const CliRequest& request);

} // namespace kes::cli
