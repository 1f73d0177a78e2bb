#pragma once
// Reads a CSV file back with Python's csv module, an independent reader, and
// returns every row's fields as the bytes they stand for (names that are not
// valid UTF-8 come back unchanged through surrogateescape).
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace kes::test {

using CsvRows = std::vector<std::vector<std::string>>;

inline std::optional<CsvRows> ReadCsvWithPython(const QString& file) {
    static const char* script = R"PY(
import csv, sys
with open(sys.argv[1], encoding='utf-8', errors='surrogateescape', newline='') as f:
    for row in csv.reader(f):
        print(','.join(x.encode('utf-8', 'surrogateescape').hex() for x in row))
)PY";
    QProcess py;
    py.start("python3", {"-c", script, file});
    if (!py.waitForFinished(30000) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        return std::nullopt;
    CsvRows rows;
    for (const QByteArray& line : py.readAllStandardOutput().split('\n')) {
        if (line.isEmpty()) continue;
        std::vector<std::string> fields;
        for (const QByteArray& hex : line.split(','))
            fields.push_back(QByteArray::fromHex(hex).toStdString());
        rows.push_back(std::move(fields));
    }
    return rows;
}

} // namespace kes::test
