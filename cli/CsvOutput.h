#pragma once
// --csv: every row of a result list, written exactly as the window's export
// writes it, to a file (whole or not at all) or to standard output ("-").
#include "results/ResultModel.h"

#include <functional>
#include <string>
#include <string_view>

namespace kes::cli {

// Receives the bytes in pieces; false when a write failed.
using CsvByteWriter = std::function<bool(std::string_view)>;
// Runs `produce` into the file `path` (whole or not at all) or standard
// output ("-"). Empty on success, else what went wrong.
std::string WriteCsvBytes(const std::string& path,
                          const std::function<bool(const CsvByteWriter&)>& produce);

// Empty on success, else what went wrong (one line, with the system's reason).
std::string WriteListCsv(const ResultModel& list, const std::string& path);

} // namespace kes::cli
