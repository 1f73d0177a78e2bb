#pragma once
#include "cli/CliOptions.h"

namespace kes::cli {

// kestrane-cli search: the search of the Search tab; prints its summary line
// and, with --csv, writes the search list. Returns the exit code.
int RunSearchCommand(const CliRequest& request);

} // namespace kes::cli
