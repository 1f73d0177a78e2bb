/*
 * Checks the user-visible texts built from a search: the elapsed-time text, the summary of a
 * finished or cancelled search, and the progress line. The fixture sets the default locale to US
 * English so digit grouping and decimal points are fixed, and resets it to the C locale afterwards
 * so later tests are unaffected.
 */
#include "search/SearchTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace kes {
namespace {

class SearchTextsTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Minutes begin where the two-decimal seconds would show 59.99. For example, 59984 ms rounds to
// 59.98 and stays in seconds, while 59985 ms would round to 59.99 and is given as 1.00 minutes.
TEST_F(SearchTextsTest, TimeTurnsToMinutesWhereTheShownSecondsReach59_99) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "0.00 seconds"},
        {3250, "3.25 seconds"},
        {59980, "59.98 seconds"},
        {59984, "59.98 seconds"},
        {59985, "1.00 minutes"}, // shown as 59.99 seconds: minutes
        {59990, "1.00 minutes"},
        {60000, "1.00 minutes"},
        {90000, "1.50 minutes"},
        {6000000, "100.00 minutes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchTexts::SearchTimeText(c.ms).toStdString(), c.text) << c.ms;
}

TEST_F(SearchTextsTest, SummaryAndProgress) {
    mSearch::SearchState s;
    s.TotalBytes = 1234567890;
    s.FileCount = 1234;
    s.FolderCount = 56;
    s.ElapsedMs = 3250;
    EXPECT_EQ(SearchTexts::ResultText(s).toStdString(),
              "1.15 GB (1,234,567,890 bytes). 1,234 Files in 56 Subfolders. Search Time 3.25 seconds");
    s.Cancelled = true;
    EXPECT_EQ(SearchTexts::ResultText(s).toStdString(), "Search Cancelled");
    // The braced pair gives the file and folder counts so far, and each is grouped with commas.
    EXPECT_EQ(SearchTexts::ProgressText({12345, 678}).toStdString(),
              "12,345 Files found in 678 Folders so far...");
}

} // namespace
} // namespace kes
