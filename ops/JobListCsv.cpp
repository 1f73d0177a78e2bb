/*
 * Appends the job list's CSV lines to a caller's buffer: the headers, then one line per row, with
 * CsvLine doing the field and line format.
 */
#include "ops/JobListCsv.h"

#include "export/CsvLine.h"

namespace kes::ops::JobListCsv {

void AppendHeaderLine(std::string& out) {
    for (std::string_view header : JobColumnHeaders())
        CsvLine::AppendField(out, header);
    CsvLine::EndLine(out);
}

void AppendRowLine(std::string& out, const KesJobRow& row) {
    for (const std::string& cell : JobColumnTexts(row))
        CsvLine::AppendField(out, cell);
    CsvLine::EndLine(out);
}

} // namespace kes::ops::JobListCsv
