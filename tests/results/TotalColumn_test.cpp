// The folder list's "Total (with subfolders)" column and tool tip: shown on
// demand after Size, sorted by its value, and never part of an export.
#include "export/ResultCsv.h"
#include "results/PrintQString.h"
#include "results/ResultModel.h"
#include "results/mLVSortDate.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kes;

namespace {

// Builds a folders list of three rows: /r holds 10 bytes of its own but 6,000 bytes in 3 files
// with its subfolders, and each of the two subfolders has a total equal to its own size.
class TotalColumn : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        Add("/r", 10, 6000, 3);
        Add("/r/big", 5000, 5000, 1);
        Add("/r/small", 990, 990, 1);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Adds a folder row with its own size, its total with subfolders and its file count.
    void Add(const char* path, std::uint64_t own, std::uint64_t total, std::uint64_t files) {
        ResultRowData d;
        d.name = path;
        d.type = QStringLiteral("File Folder");
        d.bytes = own;
        d.totalBytes = total;
        d.totalFiles = files;
        d.kind = RowKind::Folder;
        list.appendRow(d);
    }
    // Writes the CSV header line and then one line per row.
    std::string Export() const {
        std::string out;
        ResultCsv::AppendHeaderLine(out, list);
        for (int r = 0; r < list.rowCountAll(); ++r) ResultCsv::AppendRowLine(out, list, r);
        return out;
    }

    ResultModel list{ResultModel::ListKind::Folders};
};

TEST_F(TotalColumn, ShowsAfterSizeAndGoesAway) {
    const int typeBefore = list.columnOf(ResultColumn::Type);
    EXPECT_EQ(list.columnOf(ResultColumn::Total), -1);
    QSignalSpy inserted(&list, &QAbstractItemModel::columnsInserted);
    // Showing the column inserts it once, right after Size, which pushes Type one place to the
    // right.
    list.setTotalColumnShown(true);
    EXPECT_EQ(inserted.count(), 1);
    const int total = list.columnOf(ResultColumn::Total);
    EXPECT_EQ(total, list.columnOf(ResultColumn::Size) + 1);
    EXPECT_EQ(list.columnOf(ResultColumn::Type), typeBefore + 1);
    EXPECT_EQ(list.headerData(total, Qt::Horizontal).toString(),
              QString("Total (with subfolders)"));
    // 6,000 / 1024 = 5.86, shown rounded as 6 KB, while the row's own 10 bytes show 0 KB.
    EXPECT_EQ(list.text(0, total), QString("6 KB"));
    EXPECT_EQ(list.text(0, list.columnOf(ResultColumn::Size)), QString("0 KB"));
    EXPECT_EQ(list.text(0, list.columnOf(ResultColumn::Type)), QString("File Folder"));
    list.setTotalColumnShown(false);
    EXPECT_EQ(list.columnOf(ResultColumn::Total), -1);
    EXPECT_EQ(list.columnCount(), int(list.columns().size()));
}

TEST_F(TotalColumn, SortsByTheTotalNotTheOwnSize) {
    list.setTotalColumnShown(true);
    mLVSortDate::SortToggle = false; // the next sort is ascending
    // Sorted by total the order is small 990, big 5000, /r 6000; sorted by own size, /r with 10
    // bytes would come first.
    mLVSortDate::SortByColumn(list, list.columnOf(ResultColumn::Total));
    EXPECT_EQ(list.text(0, ResultColumn::Name), QString("/r/small"));
    EXPECT_EQ(list.text(1, ResultColumn::Name), QString("/r/big"));
    EXPECT_EQ(list.text(2, ResultColumn::Name), QString("/r"));
}

TEST_F(TotalColumn, KeptTextSortFollowsItsColumnWhenTotalComesAndGoes) {
    const int type = list.columnOf(ResultColumn::Type);
    // The list keeps this text sort by column position.
    mLVSortDate::SortByColumn(list, type);
    ASSERT_EQ(list.keptSortColumn(), type);
    // Inserting Total moves Type one place, and the kept position moves with it.
    list.setTotalColumnShown(true);
    EXPECT_EQ(list.columnAt(list.keptSortColumn()), ResultColumn::Type);
    list.setTotalColumnShown(false);
    EXPECT_EQ(list.columnAt(list.keptSortColumn()), ResultColumn::Type);
}

TEST_F(TotalColumn, ExportIsTheSameWithTheColumnShown) {
    const std::string before = Export();
    list.setTotalColumnShown(true);
    EXPECT_EQ(Export(), before);
    // The export header never names the Total column.
    EXPECT_EQ(before.find("Total"), std::string::npos);
}

TEST_F(TotalColumn, ToolTipGivesTheTotalOfEveryFolderRow) {
    // 6,000 / 1024 = 5.859, shown as 5.86 KB; a count of 1 says "file" rather than "files".
    EXPECT_EQ(list.data(list.index(0, 0), Qt::ToolTipRole).toString(),
              QString("With subfolders: 5.86 KB (6,000 bytes) in 3 files"));
    EXPECT_EQ(list.data(list.index(1, 3), Qt::ToolTipRole).toString(),
              QString("With subfolders: 4.88 KB (5,000 bytes) in 1 file"));
    ResultModel search(ResultModel::ListKind::Search);
    ResultRowData d;
    d.name = "a.txt";
    d.folder = "/r";
    search.appendRow(d);
    // Search rows get no tool tip, and a search list never shows the Total column.
    EXPECT_TRUE(search.data(search.index(0, 0), Qt::ToolTipRole).toString().isEmpty());
    search.setTotalColumnShown(true);
    EXPECT_EQ(search.columnOf(ResultColumn::Total), -1);
}

} // namespace
