/*
 * Checks how a result list turns rows into shown texts, tags, icons and check states, how appended
 * batches grow it, and how it sorts and keeps its order. Rows are built either through the folder
 * and search list helpers or directly as ResultRowData, then read back by column or through the
 * view roles. Sorting goes through mLVSortDate, whose static SortToggle and SortColumn are shared
 * by every list, so the sorting fixture resets the toggle before each test. The expected texts are
 * fixed strings, which hold only while the fixture pins the C locale and the UTC zone.
 */
#include "results/PrintQString.h"
#include "results/ResultModel.h"
#include "scan/mFldrList.h"
#include "results/mLVSortDate.h"
#include "search/mSrchList.h"

#include <QLocale>
#include <QSignalSpy>
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace kes;
using platform::FileTime;
using platform::kNoTime;

namespace {

constexpr std::int64_t kMinute = 60;
// 2024-03-05 14:07:00 UTC, in seconds
constexpr std::int64_t kMarch5Seconds = 1709647620LL;
// The instant every row gets unless a test gives another; under the pinned zone it shows as "5 Mar
// 2024 14:07".
constexpr FileTime kMarch5 = platform::AtSeconds(kMarch5Seconds);
// Offsets from kMarch5 in seconds: March5Plus(61 * kMinute) shows 15:08, while March5Plus(5) still
// shows 14:07 because only the minute is shown.
constexpr FileTime March5Plus(std::int64_t seconds) {
    return platform::AtSeconds(kMarch5Seconds + seconds);
}

// Pins the locale and the time zone, so texts read as in the tables.
class ResultListFixture : public ::testing::Test {
protected:
    // The C locale gives the "," thousands separator and the English month abbreviations the
    // expected texts use.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        test::ScopedTimeZone::Pin("UTC0");
    }
    // Puts the system locale back so later tests in the same process do not inherit the C locale.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

private:
    test::ScopedTimeZone zone_;
};

// Builds a plain file row with only name, folder, size, date and kind set; every other field keeps
// its default.
ResultRowData File(const char* name, std::uint64_t bytes, FileTime modified = kMarch5,
                   const char* folder = "/data") {
    ResultRowData r;
    r.name = name;
    r.folder = folder;
    r.bytes = bytes;
    r.modified = modified;
    r.kind = RowKind::File;
    return r;
}

// Reads the Name column of every row in the list's current order; the sort tests compare this with
// the expected order.
std::vector<std::string> Names(const ResultModel& m) {
    std::vector<std::string> out;
    for (int row = 0; row < m.rowCountAll(); ++row)
        out.push_back(m.text(row, ResultColumn::Name).toStdString());
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

// ---- Row texts --------------------------------------------------------------

TEST_F(ResultListFixture, FolderRowShowsItsPathSizeTypeAndDates) {
    // A folders list has six columns and no "In Folder" column.
    ResultModel list(ResultModel::ListKind::Folders);
    // 1,234,567,890 bytes / 1024 = 1,205,632.7, shown rounded as 1,205,633 KB, while the tag keeps
    // the exact byte count as text; created is unset and shows as an empty cell, and accessed, 61
    // minutes later, shows 15:08.
    mFldrList::AddFolderRow(list, "/home/ann/Documents", 1234567890, QStringLiteral("Folder"),
                            kMarch5, kNoTime, March5Plus(61 * kMinute));
    mFldrList::AddFolderRow(list, "/", 1, QString(), kNoTime, kNoTime, kNoTime);

    ASSERT_EQ(list.columnCount(), 6);
    const QStringList expected = {
        "/home/ann/Documents", "1,205,633 KB", "Folder", "5 Mar 2024 14:07", "",
        "5 Mar 2024 15:08"};
    EXPECT_EQ(mLVSortDate::CopyRowTexts(list, 0), expected);
    EXPECT_EQ(list.tag(0), QStringLiteral("1234567890"));
    EXPECT_EQ(list.iconKey(0), QStringLiteral("Fldr"));
    EXPECT_EQ(list.nameBytes(0), QByteArray("/home/ann/Documents"));
    // The root keeps its separator; a 1-byte folder shows 0 KB and keeps 1 in its tag.
    EXPECT_EQ(mLVSortDate::CopyRowTexts(list, 1), QStringList({"/", "0 KB", "", "", "", ""}));
    EXPECT_EQ(list.tag(1), QStringLiteral("1"));
}

TEST_F(ResultListFixture, SearchRowsForFilesAndFolders) {
    // The provider records every path it is asked for, so the test can count the calls.
    ResultModel list(ResultModel::ListKind::Search);
    std::vector<QString> asked;
    list.setTypeNameProvider([&](const QString& path) {
        asked.push_back(path);
        return QStringLiteral("TXT File");
    });
    // report.txt is given no type, so its Type cell has to come from the provider.
    mSrchList::AddSearchRow(list, "report.txt", 1, "/data/", QString(), kMarch5, kMarch5, kMarch5,
                            RowKind::File);
    mSrchList::AddSearchRow(list, "photos", 0, "/data/", QString(), kMarch5, kNoTime, kMarch5,
                            RowKind::Folder);
    mSrchList::AddSearchRow(list, "notes.md", 2048, "/data/sub", QStringLiteral("Markdown"),
                            kNoTime, kNoTime, kNoTime, RowKind::File);

    ASSERT_EQ(list.columnCount(), 7);
    // 1 byte rounds down to 0 KB, and the folder is shown exactly as given, trailing slash
    // included.
    EXPECT_EQ(mLVSortDate::CopyRowTexts(list, 0),
              QStringList({"report.txt", "0 KB", "/data/", "TXT File", "5 Mar 2024 14:07",
                           "5 Mar 2024 14:07", "5 Mar 2024 14:07"}));
    EXPECT_EQ(list.tag(0), QStringLiteral("1"));
    EXPECT_EQ(list.iconKey(0), QStringLiteral("File"));

    // A folder found by a search: tag "0", 0 KB, "File Folder", the folder icon.
    EXPECT_EQ(mLVSortDate::CopyRowTexts(list, 1),
              QStringList({"photos", "0 KB", "/data/", "File Folder", "5 Mar 2024 14:07", "",
                           "5 Mar 2024 14:07"}));
    EXPECT_EQ(list.tag(1), QStringLiteral("0"));
    EXPECT_EQ(list.iconKey(1), QStringLiteral("Fldr"));

    // A given type is shown as given; the provider is not asked for it.
    EXPECT_EQ(list.text(2, ResultColumn::Type), QStringLiteral("Markdown"));
    // This folder has no trailing slash, so one is put between folder and name; for "/data/" none
    // is added, giving "/data/report.txt".
    EXPECT_EQ(list.fullPathBytes(2), QByteArray("/data/sub/notes.md"));

    // The provider is asked once for the file without a type, with its full path.
    (void)list.text(0, ResultColumn::Type);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("/data/report.txt"));
}

TEST_F(ResultListFixture, NamesKeepTheirRawBytes) {
    ResultModel list(ResultModel::ListKind::Search);
    // A name with a byte that is not valid UTF-8, followed by quotes, a pipe and other
    // punctuation.
    const std::string latin1Name = "caf\xe9 \"x\" | #%&<-.txt";
    mSrchList::AddSearchRow(list, latin1Name, 5, "/d\xffir", QString(), kNoTime, kNoTime, kNoTime,
                            RowKind::File);
    // The stored bytes are kept exactly; only the shown text is converted.
    EXPECT_EQ(list.nameBytes(0), QByteArray::fromStdString(latin1Name));
    EXPECT_EQ(list.fullPathBytes(0),
              QByteArray("/d\xffir/") + QByteArray::fromStdString(latin1Name));
    // Shown with a replacement character, never cut short.
    EXPECT_TRUE(list.text(0, ResultColumn::Name).endsWith(QStringLiteral(" \"x\" | #%&<-.txt")));
}

TEST_F(ResultListFixture, HeadersTagsAlignmentAndCheckBoxes) {
    ResultModel search(ResultModel::ListKind::Search);
    QStringList titles;
    QStringList tags;
    for (int c = 0; c < search.columnCount(); ++c) {
        titles << search.headerData(c, Qt::Horizontal).toString();
        // ColumnTagRole marks the columns sorted by value: "Size" for the size column and "Date"
        // for the three dates, while the text columns carry an empty tag.
        tags << search.headerData(c, Qt::Horizontal, ResultModel::ColumnTagRole).toString();
    }
    EXPECT_EQ(titles, QStringList({"Name", "Size", "In Folder", "Type", "Modified", "Created",
                                   "Accessed"}));
    EXPECT_EQ(tags, QStringList({"", "Size", "", "", "Date", "Date", "Date"}));

    ResultModel folders(ResultModel::ListKind::Folders);
    titles.clear();
    for (int c = 0; c < folders.columnCount(); ++c)
        titles << folders.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Name", "Size", "Type", "Modified", "Created", "Accessed"}));

    search.appendRow(File("a", 1));
    const auto align = [&](int c) {
        return search.data(search.index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_TRUE(align(1) & Qt::AlignRight);
    EXPECT_FALSE(align(0) & Qt::AlignRight);
    // Only the first column carries a check box.
    EXPECT_TRUE(search.flags(search.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(search.flags(search.index(0, 1)) & Qt::ItemIsUserCheckable);

    EXPECT_EQ(search.data(search.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(search.setData(search.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(mLVSortDate::IsRowChecked(search, 0));
    // A check state set on any other column is refused and returns false.
    EXPECT_FALSE(search.setData(search.index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

// ---- Filling ----------------------------------------------------------------

TEST_F(ResultListFixture, BatchIsOneInsertionAndClearEmptiesEverything) {
    ResultModel list(ResultModel::ListKind::Search);
    // Each rowsInserted emission carries parent, first and last row, so the second one can be
    // checked for its range.
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("f" + std::to_string(i));
    std::vector<ResultRowData> batch;
    for (int i = 0; i < 5000; ++i)
        batch.push_back(
            File(names[std::size_t(i)].c_str(), std::uint64_t(i), kMarch5, i % 2 ? "/a" : "/b"));
    list.appendRows(batch);
    list.appendRows(batch);
    // Two appendRows calls give two signals, however many rows each holds; the second one spans
    // rows 5000 to 9999.
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 5000);
    EXPECT_EQ(inserted[1][2].toInt(), 9999);
    EXPECT_EQ(list.rowCount(), 10000);
    EXPECT_EQ(list.text(9999, ResultColumn::Name), QStringLiteral("f4999"));
    EXPECT_EQ(list.text(9999, ResultColumn::InFolder), QStringLiteral("/a"));

    // A flat list: an index inside it, none outside it or below a row.
    const int columns = list.columnCount();
    EXPECT_TRUE(list.index(9999, columns - 1).isValid());
    EXPECT_EQ(list.index(9999, 0).row(), 9999);
    EXPECT_EQ(list.data(list.index(9999, 0)).toString(), QStringLiteral("f4999"));
    // Each pair lies just outside the list: one past the last row, a negative row, one past the
    // last column and a negative column.
    for (const auto& [row, column] : {std::pair{10000, 0}, {-1, 0}, {0, columns}, {0, -1}})
        EXPECT_FALSE(list.index(row, column).isValid()) << row << ' ' << column;
    // Rows have no children, so an index under a row is invalid.
    EXPECT_FALSE(list.index(0, 0, list.index(0, 0)).isValid());

    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.index(0, 0).isValid());
    list.appendRow(File("again", 7, kMarch5, "/c"));
    EXPECT_EQ(list.text(0, ResultColumn::InFolder), QStringLiteral("/c"));
}

TEST_F(ResultListFixture, EveryRowKeepsItsFolderAsFoldersComeAndComeBack) {
    // Enough folders for the folder table to grow many times; each batch
    // lists some folders again after others, as a second batch of a big
    // folder does, and the given strings die before the next batch.
    ResultModel list(ResultModel::ListKind::Search);
    constexpr int kFolders = 20000;
    auto folderOf = [](int i) {
        // The run of 'd's varies with i % 37, so folder names come in many lengths, and the
        // trailing number keeps each name distinct.
        return "/t/" + std::string(std::size_t(i % 37), 'd') + "/f" + std::to_string(i);
    };
    std::vector<std::string> expected;
    // Checks every row's full path against the list of expected paths kept alongside.
    auto expectListed = [&] {
        ASSERT_EQ(list.rowCountAll(), int(expected.size()));
        for (int row = 0; row < list.rowCountAll(); ++row)
            ASSERT_EQ(list.fullPathBytes(row),
                      QByteArray::fromStdString(expected[std::size_t(row)]))
                << "row " << row;
    };
    // Pass 0 adds the folders in order; pass 1 adds the same folders reversed, so each one comes
    // back after others; pass 2, after a clear, adds them in order again.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<std::string> folders;
        for (int i = 0; i < kFolders; ++i)
            folders.push_back(folderOf(pass == 1 ? kFolders - 1 - i : i));
        std::vector<ResultRowData> batch;
        for (const std::string& f : folders) {
            batch.push_back(File("x", 1, kMarch5, f.c_str()));
            expected.push_back(f + "/x");
        }
        list.appendRows(batch);
        expectListed();
        if (pass == 1) {
            // Cleared and filled again: nothing of the old folders is kept.
            list.clear();
            expected.clear();
        }
    }
    // Adds a folder seen in earlier passes as a single row.
    list.appendRow(File("y", 1, kMarch5, folderOf(5).c_str()));
    // An empty folder string reads back as empty folder bytes.
    list.appendRow(File("z", 1, kMarch5, ""));
    EXPECT_EQ(list.text(list.rowCountAll() - 2, ResultColumn::InFolder),
              QString::fromStdString(folderOf(5)));
    EXPECT_EQ(list.folderBytes(list.rowCountAll() - 1), QByteArray());
}

// ---- Sorting ----------------------------------------------------------------

class ResultSorting : public ResultListFixture {
protected:
    // SortToggle is static and shared by every list; false makes the next value sort ascending.
    void SetUp() override {
        ResultListFixture::SetUp();
        mLVSortDate::SortToggle = false;
    }
    ResultModel list{ResultModel::ListKind::Search};
    int Col(ResultColumn c) const { return list.columnOf(c); }
    void Click(ResultColumn c) {
        // SortColumn holds the clicked position plus one before the sort runs.
        mLVSortDate::SortColumn = Col(c) + 1;
        mLVSortDate::SortByColumn(list, Col(c));
    }
};

TEST_F(ResultSorting, SizeSortsByTheShownKilobytesUpThenDown) {
    // 100 and 400 bytes both show 0 KB and tie; 1,536 bytes shows 2 KB.
    list.appendRows(std::vector{File("b400", 400), File("c1536", 1536), File("a100", 100),
                                File("d511", 511), File("e512", 512)});
    // The toggle is false, so this sort is ascending; the three 0 KB rows keep their order b400,
    // a100, d511, and 512 bytes is half a KB, which shows as 1 KB.
    Click(ResultColumn::Size);
    EXPECT_EQ(Names(list), (Strings{"b400", "a100", "d511", "e512", "c1536"}));
    Click(ResultColumn::Size);
    // Equal keys keep their order in the other direction too.
    EXPECT_EQ(Names(list), (Strings{"c1536", "e512", "b400", "a100", "d511"}));
}

TEST_F(ResultSorting, ANameClickBetweenTwoSizeClicksFlipsTheNextSizeSort) {
    list.appendRows(std::vector{File("x", 5000), File("y", 1), File("z", 3000)});
    Click(ResultColumn::Size);
    EXPECT_EQ(Names(list), (Strings{"y", "z", "x"}));
    Click(ResultColumn::Name);
    // Each click flips the shared toggle, and a value sort follows it: the first Size click sorts
    // ascending and sets it true, the Name click sets it back to false, and so this Size click
    // sorts ascending again.
    Click(ResultColumn::Size);
    EXPECT_EQ(Names(list), (Strings{"y", "z", "x"}));
    EXPECT_TRUE(mLVSortDate::SortToggle);
}

TEST_F(ResultSorting, DatesSortByTheMinuteWithEmptyDatesFirst) {
    list.appendRows(std::vector{File("late", 1, March5Plus(2 * kMinute)), File("none", 1, kNoTime),
                                File("same1", 1, March5Plus(5)),
                                File("early", 1, March5Plus(-kMinute)), File("same2", 1, kMarch5)});
    // In ascending order the unset date sorts before every real date; in descending order it comes
    // last.
    Click(ResultColumn::Modified);
    // same1 (14:07:05) and same2 (14:07:00) show the same minute and keep their order.
    EXPECT_EQ(Names(list), (Strings{"none", "early", "same1", "same2", "late"}));
    Click(ResultColumn::Modified);
    EXPECT_EQ(Names(list), (Strings{"late", "same1", "same2", "early", "none"}));
}

TEST_F(ResultSorting, TextColumnsAlternateAndIgnoreCase) {
    list.appendRows(
        std::vector{File("cherry", 1), File("Banana", 2), File("apple", 3), File("banana", 4)});
    // The first text sort of this list is ascending and ignores case, so Banana and banana tie and
    // keep their insertion order.
    Click(ResultColumn::Name);
    EXPECT_EQ(Names(list), (Strings{"apple", "Banana", "banana", "cherry"}));
    Click(ResultColumn::Name);
    EXPECT_EQ(Names(list), (Strings{"cherry", "Banana", "banana", "apple"}));
    // The direction belongs to the list: a value sort in between does not change it.
    Click(ResultColumn::Size);
    Click(ResultColumn::Name);
    EXPECT_EQ(Names(list), (Strings{"apple", "Banana", "banana", "cherry"}));
}

TEST_F(ResultSorting, TextSortUsesTheLocaleCollation) {
    // TearDown puts the system locale back after this test too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    list.appendRows(std::vector{File("zeta", 1), File("\xc3\xa9t\xc3\xa9", 2), File("Eagle", 3),
                                File("file10", 4), File("file9", 5)});
    Click(ResultColumn::Name);
    // "été" sorts with the e's, not after "z"; digits compare as characters.
    EXPECT_EQ(Names(list), (Strings{"Eagle", "\xc3\xa9t\xc3\xa9", "file10", "file9", "zeta"}));
    // Rows added afterwards are placed by the same collation.
    list.appendRows(std::vector{File("\xc3\x89"
                                     "clair",
                                     6),
                                File("eagle", 7)});
    EXPECT_EQ(Names(list), (Strings{"Eagle", "eagle",
                                    "\xc3\x89"
                                    "clair",
                                    "\xc3\xa9t\xc3\xa9", "file10", "file9", "zeta"}));
}

TEST_F(ResultSorting, InFolderSortsAsText) {
    list.appendRows(std::vector{File("1", 1, kMarch5, "/b"), File("2", 1, kMarch5, "/A"),
                                File("3", 1, kMarch5, "/c"), File("4", 1, kMarch5, "/a")});
    // "/A" and "/a" tie when case is ignored and keep their order: row 2 before row 4.
    Click(ResultColumn::InFolder);
    EXPECT_EQ(Names(list), (Strings{"2", "4", "1", "3"}));
}

TEST_F(ResultSorting, AfterATextSortNewRowsArePlacedInOrder) {
    list.appendRows(std::vector{File("delta", 1), File("bravo", 2)});
    Click(ResultColumn::Name);
    // The list keeps its name sort, so each appended row is placed by name.
    list.appendRows(
        std::vector{File("echo", 3), File("alpha", 4), File("charlie", 5), File("Bravo", 6)});
    // A row added through AddSearchRow goes through the same placement.
    mSrchList::AddSearchRow(list, "zulu", 0, "/", QString(), kNoTime, kNoTime, kNoTime,
                            RowKind::File);
    // An equal name goes after the rows already listed.
    EXPECT_EQ(Names(list),
              (Strings{"alpha", "bravo", "Bravo", "charlie", "delta", "echo", "zulu"}));

    // Descending is kept the same way.
    Click(ResultColumn::Name);
    list.appendRow(File("cobra", 7));
    EXPECT_EQ(Names(list),
              (Strings{"zulu", "echo", "delta", "cobra", "charlie", "bravo", "Bravo", "alpha"}));

    // A clear keeps the setting: the next search fills in order too.
    mSrchList::ClearSearchList(list);
    // The clear kept the descending name sort, so these rows land as x, m, b.
    list.appendRows(std::vector{File("m", 1), File("x", 2), File("b", 3)});
    EXPECT_EQ(Names(list), (Strings{"x", "m", "b"}));
}

TEST_F(ResultSorting, AFillPlacesItsRowsOnceAtItsEnd) {
    // The same batches, placed one by one and placed at the end of a fill,
    // give the same order (ties included).
    const std::vector<std::vector<ResultRowData>> batches = {
        {File("kilo", 1), File("Alpha", 2), File("mike", 3)},
        {File("alpha", 4), File("juliet", 5), File("KILO", 6)},
        {File("bravo", 7), File("Mike", 8)},
    };
    ResultModel placed(ResultModel::ListKind::Search);
    // Both lists start as lima and ALPHA sorted by name, which is ascending as each list's first
    // text sort.
    for (ResultModel* m : {&list, &placed}) {
        m->appendRows(std::vector{File("lima", 0), File("ALPHA", 0)});
        mLVSortDate::SortByColumn(*m, 0);
    }
    ASSERT_EQ(Names(list), (Strings{"ALPHA", "lima"}));
    for (const auto& b : batches)
        placed.appendRows(b);

    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    // Between beginFill and endFill, batches are appended as they come and placed together at
    // endFill.
    list.beginFill();
    for (const auto& b : batches)
        list.appendRows(b);
    EXPECT_EQ(inserted.count(), 3); // one insertion per batch while filling
    list.endFill();
    EXPECT_EQ(Names(list), Names(placed));
    EXPECT_EQ(Names(list), (Strings{"ALPHA", "Alpha", "alpha", "bravo", "juliet", "kilo", "KILO",
                                    "lima", "mike", "Mike"}));
    // The list still keeps itself sorted afterwards.
    list.appendRow(File("golf", 9));
    // golf lands after ALPHA, Alpha, alpha and bravo, at index 4.
    EXPECT_EQ(Names(list).at(4), "golf");
}

TEST_F(ResultSorting, AfterAValueSortNewRowsGoToTheEnd) {
    list.appendRows(std::vector{File("b", 1), File("a", 2)});
    Click(ResultColumn::Name);
    // The Name click set the toggle to true, so this Size sort is descending: a (2 bytes) before b
    // (1 byte). The list no longer keeps a text sort, so the new rows are appended as given.
    Click(ResultColumn::Size);
    list.appendRows(std::vector{File("0", 5000), File("c", 0)});
    EXPECT_EQ(Names(list), (Strings{"a", "b", "0", "c"}));
}

TEST_F(ResultSorting, EmptyListOnlyFlipsTheToggle) {
    // With no rows there is nothing to sort: only the toggle moves and no column is kept.
    Click(ResultColumn::Name);
    EXPECT_TRUE(mLVSortDate::SortToggle);
    EXPECT_EQ(list.keptSortColumn(), -1);
    list.appendRows(std::vector{File("b", 1), File("a", 2)});
    EXPECT_EQ(Names(list), (Strings{"b", "a"}));
    // The first text sort of a list is ascending.
    Click(ResultColumn::Name);
    EXPECT_EQ(Names(list), (Strings{"a", "b"}));
}

TEST_F(ResultSorting, SelectionAndChecksFollowTheirRows) {
    list.appendRows(std::vector{File("small", 1), File("big", 9000), File("mid", 3000)});
    list.setChecked(0, true);
    // A persistent index on small's row at column 2, which must move along with the sort.
    QPersistentModelIndex small(list.index(0, 2));
    // The first click sorts ascending because the toggle is false; the second sorts descending.
    Click(ResultColumn::Size);
    Click(ResultColumn::Size); // descending: big, mid, small
    ASSERT_EQ(Names(list), (Strings{"big", "mid", "small"}));
    EXPECT_EQ(small.row(), 2);
    EXPECT_EQ(small.column(), 2);
    EXPECT_TRUE(list.isChecked(2));
    EXPECT_FALSE(list.isChecked(0));
}
