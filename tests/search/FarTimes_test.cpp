// Files with times far before and after today, found by the search engine:
// the text each time shows, the date tests and the order by Modified.
#include "results/PrintQString.h"
#include "support/FarTimes.h"
#include "common/mConvertTime.h"
#include "results/ResultModel.h"
#include "results/mLVSortDate.h"
#include "search/mSearch.h"
#include "search/mSrchList.h"

#include <QLocale>
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kes::testing {
namespace {

using test::FarTime;
using test::FarTimeTree;
using test::PickedDate;

// Collects every hit as an owned name, its folder and the hit itself, flattening each batch into
// one list in the order the batches arrive.
class FoundTimes : public mSearch::SearchSink {
public:
    // Each name is copied into its own string, so the kept entries hold their own text once the
    // call returns.
    void OnHits(std::vector<mSearch::FolderHits>&& batch) override {
        for (auto& folder : batch)
            for (const auto& hit : folder.hits)
                hits.push_back({std::string(folder.Name(hit)), folder.folder, hit});
    }
    struct Found {
        std::string name;
        std::string folder;
        mSearch::SearchHit hit;
    };
    std::vector<Found> hits;
};

class FarTimesFound : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins the zone and the C locale so the texts expected in tree.kept() do not depend on the
        // machine; TearDown puts the locale back to the system one.
        kes::test::ScopedTimeZone::Pin("UTC0");
        QLocale::setDefault(QLocale::c());
        // With no kept files every loop below would run zero times, and the tests would pass
        // without checking anything.
        ASSERT_FALSE(tree.kept().empty());
        // Times the file system could not store are left out of the tests rather than failing
        // them; the note names them.
        if (!tree.skipped().empty())
            std::printf("[ note ] not stored as asked by the file system of %s, left out: %s\n",
                        tree.root().c_str(), tree.skipped().c_str());
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    kes::test::ScopedTimeZone zone_;

    // Searches the whole tree with pattern "*" and tests the Modified time; the dates stay default
    // when the mode is None, and each field is copied across with the year cast to int.
    FoundTimes Search(mSearch::DateTest mode, PickedDate d1 = {}, PickedDate d2 = {}) {
        mSearch::SearchState state;
        state.Path = tree.root();
        state.Pattern = "*";
        state.DateMode = mode;
        state.DateKind = mSearch::TimeKind::Modified;
        state.Date1 = {static_cast<int>(d1.year), d1.month, d1.day};
        state.Date2 = {static_cast<int>(d2.year), d2.month, d2.day};
        FoundTimes found;
        // Nothing sets cancel, so the search is never asked to stop early.
        std::atomic<bool> cancel{false};
        mSearch::RunSearch(state, {}, cancel, found);
        return found;
    }
    static std::set<std::string> Names(const FoundTimes& f) {
        std::set<std::string> names;
        for (const auto& h : f.hits) names.insert(h.name);
        return names;
    }

    FarTimeTree tree;
};

TEST_F(FarTimesFound, EachTimeShowsItsOwnDate) {
    const FoundTimes found = Search(mSearch::DateTest::None);
    std::map<std::string, QString> shown;
    // Keyed by name, so each file's shown text can be looked up while walking the expected list.
    for (const auto& h : found.hits) shown[h.name] = mConvertTime::FileTimeToText(h.hit.modified);
    for (const FarTime& c : tree.kept()) {
        SCOPED_TRACE(c.name);
        // Stops here if a file was not found; otherwise shown[c.name] would insert an empty text
        // and the comparison below would report a misleading mismatch.
        ASSERT_TRUE(shown.count(c.name));
        EXPECT_EQ(shown[c.name].toStdString(), c.text);
    }
}

TEST_F(FarTimesFound, DateTestsCompareTheRealDate) {
    using mSearch::DateTest;
    // Before and After both count the day itself (cmp <= 0 and cmp >= 0), and Between d and d must
    // give exactly the files on that day.
    for (const PickedDate& d : test::PickedDates()) {
        std::set<std::string> before, after, onDay, fromDayToNewYear9999;
        for (const FarTime& c : tree.kept()) {
            const int cmp = test::CompareDate(c, d);
            if (cmp <= 0) before.insert(c.name);
            if (cmp >= 0) after.insert(c.name);
            if (cmp == 0) onDay.insert(c.name);
            // Only files before 10000-01-01 are expected for the range ending 9999-12-31; a file
            // dated 10000-03-01 is in after but not in this set.
            if (cmp >= 0 && test::CompareDate(c, {10000, 1, 1}) < 0) fromDayToNewYear9999.insert(c.name);
        }
        SCOPED_TRACE(test::DateText(d));
        EXPECT_EQ(Names(Search(DateTest::Before, d)), before);
        EXPECT_EQ(Names(Search(DateTest::After, d)), after);
        EXPECT_EQ(Names(Search(DateTest::Between, d, d)), onDay);
        EXPECT_EQ(Names(Search(DateTest::Between, d, {9999, 12, 31})), fromDayToNewYear9999);
    }
}

TEST_F(FarTimesFound, ModifiedSortsInTimeOrder) {
    const FoundTimes found = Search(mSearch::DateTest::None);
    ResultModel list(ResultModel::ListKind::Search);
    for (const auto& h : found.hits)
        mSrchList::AddSearchRow(list, h.name, h.hit.bytes, h.folder, QStringLiteral("File"),
                                h.hit.modified, h.hit.created, h.hit.accessed, RowKind::File);
    std::map<std::string, std::int64_t> minuteOf;
    for (const FarTime& c : tree.kept())
        minuteOf[c.name] = c.seconds / 60 - (c.seconds % 60 < 0 ? 1 : 0);

    // Each click toggles the direction, and SortToggle is read after the click to know which order
    // to expect, so both directions get checked.
    for (int click = 0; click < 2; ++click) {
        mLVSortDate::SortByColumn(list, list.columnOf(ResultColumn::Modified));
        const bool ascending = mLVSortDate::SortToggle;
        ASSERT_EQ(list.rowCountAll(), int(tree.kept().size()));
        std::vector<std::string> order;
        for (int row = 0; row < list.rowCountAll(); ++row)
            order.push_back(list.text(row, ResultColumn::Name).toStdString());
        // Rows of one minute may come in either order; the minutes may not.
        for (std::size_t i = 1; i < order.size(); ++i) {
            // at() throws if a listed name is not among the kept files, instead of inventing
            // minute 0.
            const std::int64_t a = minuteOf.at(order[i - 1]), b = minuteOf.at(order[i]);
            EXPECT_TRUE(ascending ? a <= b : a >= b)
                << (ascending ? "ascending: " : "descending: ") << order[i - 1] << " then "
                << order[i];
        }
        // The list shows each row's own time.
        for (int row = 0; row < list.rowCountAll(); ++row) {
            const std::string name = list.text(row, ResultColumn::Name).toStdString();
            // Also checks that sorting kept each time text with its own row.
            for (const FarTime& c : tree.kept()) {
                if (name == c.name) {
                    EXPECT_EQ(list.text(row, ResultColumn::Modified).toStdString(), c.text);
                }
            }
        }
    }
}

} // namespace
} // namespace kes::testing
