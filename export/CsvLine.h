#pragma once
// The line format of an export file: every value between double quotes and
// followed by a comma (so a line ends with ","), a double quote inside a value
// written twice, CR LF after every line. Values are bytes: a name that is not
// valid UTF-8 is written exactly as the file system holds it.
#include <string>
#include <string_view>

namespace kes::CsvLine {

// Appends `"value",` to the line, doubling every double quote in the value.
void AppendField(std::string& line, std::string_view value);

// Ends the line with CR LF.
void EndLine(std::string& line);

} // namespace kes::CsvLine
