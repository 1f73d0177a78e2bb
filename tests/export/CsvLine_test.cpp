#include "export/CsvLine.h"
#include "support/PythonCsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kes;

TEST(CsvLine, FieldsAreQuotedWithQuotesDoubledAndEndWithAComma) {
    struct Case {
        std::string value;
        std::string written;
    } cases[] = {
        {"", "\"\","},
        {"plain.txt", "\"plain.txt\","},
        {"say \"hi\".txt", "\"say \"\"hi\"\".txt\","},
        {"\"", "\"\"\"\","},
        {"\"\"", "\"\"\"\"\"\","},
        {"a,b", "\"a,b\","},
        {"two\r\nlines", "\"two\r\nlines\","},
        {std::string("bad\xff\xfe", 5), std::string("\"bad\xff\xfe\",", 8)},
        {std::string("nul\0in", 6), std::string("\"nul\0in\",", 9)},
    };
    for (const Case& c : cases) {
        std::string line;
        CsvLine::AppendField(line, c.value);
        EXPECT_EQ(line, c.written) << c.value;
    }
}

TEST(CsvLine, LinesEndWithCommaThenCrLf) {
    std::string text;
    CsvLine::AppendField(text, "Name");
    CsvLine::AppendField(text, "Size");
    CsvLine::EndLine(text);
    CsvLine::AppendField(text, "x");
    CsvLine::EndLine(text);
    EXPECT_EQ(text, "\"Name\",\"Size\",\r\n\"x\",\r\n");
}

// What matters is that another program reads every value back unchanged.
TEST(CsvLine, PythonCsvReadsAwkwardValuesBackByteForByte) {
    const std::vector<std::string> values = {
        "say \"hi\".txt",
        "a,b",
        "line\nbreak",
        "cr\rlf\r\n",
        std::string("bad\xff\xfe name", 10),
        "",
        "\"",
        "trailing space ",
        "ünïcødé 名前",
        ",\",\"\r\n,",
    };
    std::string text;
    CsvLine::AppendField(text, "Name");
    CsvLine::AppendField(text, "Other");
    CsvLine::EndLine(text);
    for (const std::string& v : values) {
        CsvLine::AppendField(text, v);
        CsvLine::AppendField(text, "after");
        CsvLine::EndLine(text);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("t.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
    f.close();

    const auto rows = test::ReadCsvWithPython(f.fileName());
    ASSERT_TRUE(rows.has_value()) << "python3 could not read the file";
    ASSERT_EQ(rows->size(), values.size() + 1);
    // The trailing comma reads as one more, empty, field.
    EXPECT_EQ((*rows)[0], (std::vector<std::string>{"Name", "Other", ""}));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ((*rows)[i + 1], (std::vector<std::string>{values[i], "after", ""})) << i;
}
