#pragma once
// A result list as the export file holds it: a line of the column headers,
// then one line per row in the list's current order. The Name field is the
// raw bytes of the name (or of the folder's path), the Size field the exact
// byte count, the In Folder field the raw bytes of the folder; every other
// field is the text the list shows. The window's export and the command line
// both write through here, so their files are byte-identical.
#include "results/ResultModel.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::ResultCsv {

enum class Rows { All, CheckedOnly };

// The display positions of the rows to write, first to last.
std::vector<int> IncludedRows(const ResultModel& list, Rows rows);

void AppendHeaderLine(std::string& out, const ResultModel& list);
void AppendRowLine(std::string& out, const ResultModel& list, int row);

// Receives the file's bytes in pieces; returns false to stop (a write failed).
using ByteWriter = std::function<bool(std::string_view)>;
// Called after each row line is made, with the number of rows made so far.
using RowProgress = std::function<void(std::size_t rowsDone)>;

// Writes the header and the given rows. False when the writer failed.
bool Write(const ResultModel& list, const std::vector<int>& rows, const ByteWriter& write,
           const RowProgress& progress = {});

} // namespace kes::ResultCsv
