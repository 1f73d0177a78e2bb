#pragma once
#include "cli/CliOptions.h"
#include "results/ResultModel.h"
#include "search/mSearch.h"

namespace kes::cli {

// kestrane-cli search: the search of the Search tab; prints its summary line
// and, with --csv, writes the search list. Returns the exit code.
int RunSearchCommand(const CliRequest& request);

// The search of `request` (progress on the terminal, Ctrl+C stops it), its
// hits put into `list` as the Search tab lists them when a list is given.
mSearch::SearchState SearchIntoList(const CliRequest& request, ResultModel* list);

} // namespace kes::cli
