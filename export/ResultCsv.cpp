/*
 * Turns a result list into the bytes of an export file. IncludedRows picks display positions,
 * AppendHeaderLine and AppendRowLine each format one line through CsvLine, and Write strings the
 * lines into chunks for the caller's writer. Qt text is converted to UTF-8 before quoting, while
 * name and folder fields go in as the list's own bytes.
 */
#include "export/ResultCsv.h"

#include "export/CsvLine.h"

namespace kes::ResultCsv {
namespace {

// Lines are collected up to this size before they are handed on.
constexpr std::size_t kChunkBytes = 1 << 20;

void AppendText(std::string& line, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    CsvLine::AppendField(line, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void AppendBytes(std::string& line, const QByteArray& bytes) {
    CsvLine::AppendField(line, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

std::vector<int> IncludedRows(const ResultModel& list, Rows rows) {
    std::vector<int> out;
    const int n = list.rowCountAll();
    // Reserves the full count only for All; how many rows are checked is not known until the scan
    // ends.
    out.reserve(rows == Rows::All ? std::size_t(n) : 0);
    for (int r = 0; r < n; ++r)
        if (rows == Rows::All || list.isChecked(r)) out.push_back(r);
    return out;
}

void AppendHeaderLine(std::string& out, const ResultModel& list) {
    for (const ResultColumn c : list.columns())
        AppendText(out, ResultModel::columnTitle(c));
    CsvLine::EndLine(out);
}

void AppendRowLine(std::string& out, const ResultModel& list, int row) {
    const auto& columns = list.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Name and In Folder take byte fields, and Size takes the row's tag rather than the text
        // the column shows.
        switch (columns[i]) {
        case ResultColumn::Name:
            AppendBytes(out, list.nameBytes(row));
            break;
        case ResultColumn::Size:
            AppendText(out, list.tag(row));
            break;
        case ResultColumn::InFolder:
            AppendBytes(out, list.folderBytes(row));
            break;
        default:
            AppendText(out, list.text(row, columns[i]));
            break;
        }
    }
    CsvLine::EndLine(out);
}

bool Write(const ResultModel& list, const std::vector<int>& rows, const ByteWriter& write,
           const RowProgress& progress) {
    std::string chunk;
    // The extra 4096 bytes give room for the row line that pushes the chunk past the limit, so the
    // buffer seldom has to grow.
    chunk.reserve(kChunkBytes + 4096);
    AppendHeaderLine(chunk, list);
    std::size_t done = 0;
    for (const int row : rows) {
        AppendRowLine(chunk, list, row);
        ++done;
        if (progress) progress(done);
        // A chunk is handed on once it holds at least 1 << 20 bytes. A row line is therefore never
        // split across two writes, and memory stays at one chunk plus one line.
        if (chunk.size() >= kChunkBytes) {
            if (!write(chunk)) return false;
            chunk.clear();
        }
    }
    // This final write always runs, even with no rows or an empty chunk, so a file with no rows
    // still gets its header line. Its result is the function's result.
    return write(chunk);
}

} // namespace kes::ResultCsv
