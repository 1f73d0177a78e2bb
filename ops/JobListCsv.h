#pragma once
// The job list as CSV, in the export's line format: the nine column headers,
// then one line per row with the raw bytes of its paths.
#include "ops/KesJob.h"

#include <string>
#include <vector>

namespace kes::ops::JobListCsv {

void AppendHeaderLine(std::string& out);
void AppendRowLine(std::string& out, const KesJobRow& row);

} // namespace kes::ops::JobListCsv
