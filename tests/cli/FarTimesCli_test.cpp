// kestrane-cli on files with times far before and after today: the date
// options pick the right files and the CSV shows each one's own date.
#include "cli/CliRunner.h"
#include "support/FarTimes.h"
#include "support/PythonCsv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

using namespace kes::test;

namespace {

// The search as the command line runs it, in UTC; the rows of its CSV by name.
std::map<std::string, std::vector<std::string>> CsvRowsOf(const FarTimeTree& tree,
                                                          const QStringList& options,
                                                          std::string& header) {
    // The CSV goes into a temporary folder that is removed when this function returns, after the
    // file has been read.
    QTemporaryDir out;
    const QString csv = out.filePath("found.csv");
    // The child sets TZ to UTC0 before the program starts, so the printed dates do not depend on
    // the machine's time zone.
    const CliRun run = RunCli(QStringList{"search", Arg(tree.root()), "--csv", csv} + options,
                              [] { setenv("TZ", "UTC0", 1); });
    std::map<std::string, std::vector<std::string>> rows;
    EXPECT_EQ(run.exitCode, 0) << options.join(' ').toStdString() << ": " << run.err.toStdString();
    const auto read = ReadCsvWithPython(csv);
    EXPECT_TRUE(read.has_value());
    // On a failed run or an empty CSV, the map comes back empty and header keeps its previous
    // text.
    if (!read || read->empty()) return rows;
    header.clear();
    // Each header field is followed by a comma, so "Name," and "Modified," can be matched as whole
    // fields.
    for (const auto& h : read->front()) header += h + ",";
    // Rows are keyed by their first column, the name.
    for (std::size_t i = 1; i < read->size(); ++i) rows[(*read)[i][0]] = (*read)[i];
    return rows;
}

} // namespace

TEST(KestraneCliFarTimes, DateOptionsAndCsvTextsHoldForEveryStoredTime) {
    ASSERT_TRUE(QFile::exists(CliPath())) << CliPath().toStdString();
    FarTimeTree tree;
    ASSERT_FALSE(tree.kept().empty());
    if (!tree.skipped().empty())
        std::printf("[ note ] not stored as asked by the file system of %s, left out: %s\n",
                    tree.root().c_str(), tree.skipped().c_str());

    // Every row's Modified text.
    std::string header;
    const auto all = CsvRowsOf(tree, {}, header);
    ASSERT_EQ(header.substr(0, 5), "Name,");
    const std::size_t modified = [&] {
        std::size_t col = 0, at = 0;
        // Counts fields up to "Modified,". For "Name,Size,Modified," the loop steps to offset 5,
        // then 10, and returns 2. If no comma follows, find gives npos and npos + 1 wraps to 0,
        // which ends the search with npos meaning "not found".
        while (header.compare(at, 9, "Modified,") != 0) {
            at = header.find(',', at) + 1;
            ++col;
            if (at == 0 || at >= header.size()) return std::size_t(-1);
        }
        return col;
    }();
    ASSERT_NE(modified, std::size_t(-1)) << header;
    for (const FarTime& c : tree.kept()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(all.count(c.name));
        EXPECT_EQ(all.at(c.name).at(modified), c.text);
    }

    // --before, --after and --between against the dates of the cases.
    for (const PickedDate& d : PickedDates()) {
        std::set<std::string> before, after, onDay;
        for (const FarTime& c : tree.kept()) {
            // A file on the picked date counts for both --before and --after, while --between with
            // the same date twice gives only that day's files.
            const int cmp = CompareDate(c, d);
            if (cmp <= 0) before.insert(c.name);
            if (cmp >= 0) after.insert(c.name);
            if (cmp == 0) onDay.insert(c.name);
        }
        const QString date = QString::fromStdString(DateText(d));
        // Each option set is a separate run of the command line program over the same tree.
        const auto names = [&](const QStringList& options) {
            std::set<std::string> n;
            for (const auto& [name, row] : CsvRowsOf(tree, options, header)) n.insert(name);
            return n;
        };
        SCOPED_TRACE(DateText(d));
        EXPECT_EQ(names({"--before", date}), before);
        EXPECT_EQ(names({"--date", "modified", "--after", date}), after);
        EXPECT_EQ(names({"--between", date, date}), onDay);
    }
}
