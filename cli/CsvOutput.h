#pragma once
// --csv: every row of a result list, written exactly as the window's export
// writes it, to a file (whole or not at all) or to standard output ("-").
#include "results/ResultModel.h"

#include <string>

namespace kes::cli {

// Empty on success, else what went wrong (one line, with the system's reason).
std::string WriteListCsv(const ResultModel& list, const std::string& path);

} // namespace kes::cli
