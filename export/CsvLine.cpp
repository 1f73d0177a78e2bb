/*
 * Writes export lines into a buffer the caller owns: AppendField adds one quoted field and EndLine
 * closes the line.
 */
#include "export/CsvLine.h"

namespace kes::CsvLine {

void AppendField(std::string& line, std::string_view value) {
    line.push_back('"');
    for (;;) {
        const auto quote = value.find('"');
        if (quote == std::string_view::npos) break;
        // Copies up to and including the quote, then adds a second one: a"b becomes "a""b",.
        line.append(value.substr(0, quote + 1));
        line.push_back('"');
        value.remove_prefix(quote + 1);
    }
    line.append(value);
    line.append("\",");
}

void EndLine(std::string& line) {
    line.append("\r\n");
}

} // namespace kes::CsvLine
