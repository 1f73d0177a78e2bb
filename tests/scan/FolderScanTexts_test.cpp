// The texts the Folders tab shows for the scan's numbers.
#include "scan/FolderScanTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kes;

namespace {

// Both summary tests read these numbers. The file name holds double quotes so the test can show
// that it passes into the text unchanged (t[4]).
mSearchFolder::FolderScanState SampleState() {
    mSearchFolder::FolderScanState s;
    s.FolderCount = 56;
    s.FileCount = 1234;
    s.TotalBytes = 1234567890;
    s.LargestFolderBytes = 1000;
    s.LargestFolderName = "/data/sub";
    s.LargestFileBytes = 1536;
    s.LargestFileName = "big \"one\".bin";
    s.LargestFileLocation = "/data/sub";
    return s;
}

} // namespace

// The C locale fixes the separators to "," for thousands and "." for decimals, so the expected
// strings hold on any machine. SummaryTexts is indexed from 0, one below the tab's txtFldrs boxes.
TEST(FolderScanTexts, SummaryOfAFinishedScan) {
    QLocale::setDefault(QLocale::c());
    const auto t = FolderScanTexts::SummaryTexts(SampleState());
    EXPECT_EQ(t[0].toStdString(), "1.15 GB (1,234,567,890 bytes)");
    EXPECT_EQ(t[1].toStdString(), "56 Subfolders");
    EXPECT_EQ(t[2].toStdString(), "1,234 Files");
    EXPECT_EQ(t[3].toStdString(), "1,000 bytes - /data/sub");
    EXPECT_EQ(t[4].toStdString(), "1.50 KB (1,536 bytes) - big \"one\".bin");
    // Units step by 1024 and show three significant digits. For example, 22,045,855 / 1,048,576 ≈
    // 21.02 gives "21.0 MB", 1,234,567,890 / 1,073,741,824 ≈ 1.1498 gives "1.15 GB", and 1,536 /
    // 1,024 gives "1.50 KB".
    EXPECT_EQ(t[5].toStdString(), "21.0 MB (22,045,855 bytes)"); // 1,234,567,890 / 56
    // 1,000,460 / 1,024 ≈ 977.0, which shows as "977 KB" with no decimals.
    EXPECT_EQ(t[6].toStdString(), "977 KB (1,000,460 bytes)");   // 1,234,567,890 / 1,234
    EXPECT_EQ(t[7].toStdString(), "/data/sub");
    EXPECT_EQ(FolderScanTexts::ResultPanelText(SampleState()).toStdString(),
              "1.15 GB (1,234,567,890 bytes) from 1,234 Files in 56 Subfolders.");
}

// Once Cancelled is set, no number appears. Only field 0 carries text, and the result panel has
// its own cancel sentence.
TEST(FolderScanTexts, CancelledScanShowsOnlyTheCancelText) {
    auto s = SampleState();
    s.Cancelled = true;
    const auto t = FolderScanTexts::SummaryTexts(s);
    EXPECT_EQ(t[0].toStdString(), "Operation Cancelled");
    for (int i = 1; i < FolderScanTexts::kSummaryFields; ++i) EXPECT_TRUE(t[i].isEmpty()) << i;
    EXPECT_EQ(FolderScanTexts::ResultPanelText(s).toStdString(), "Folder Size Operation Cancelled!");
}

// Each progress text ends in "found so far...". AddingRowsText appends the row count, with
// separators, to the status it is given.
TEST(FolderScanTexts, ProgressAndListingTexts) {
    QLocale::setDefault(QLocale::c());
    mSearchFolder::FolderScanProgress p;
    p.TotalBytes = 2048;
    p.FolderCount = 3;
    p.FileCount = 12345;
    const auto t = FolderScanTexts::MakeProgressTexts(p);
    EXPECT_EQ(t.totalSize.toStdString(), "2.00 KB (2,048 bytes) found so far...");
    EXPECT_EQ(t.folders.toStdString(), "3 Subfolders found so far...");
    EXPECT_EQ(t.files.toStdString(), "12,345 Files found so far...");
    EXPECT_EQ(t.status.toStdString(), "12,345 Files in 3 Subfolders found so far...");
    EXPECT_EQ(FolderScanTexts::AddingRowsText("Done.", 1500).toStdString(),
              "Done. Adding Results to List (1,500)");
    // SummaryLabel is indexed 1 to 8, unlike SummaryTexts, which starts at 0.
    for (int i = 1; i <= 8; ++i) EXPECT_FALSE(FolderScanTexts::SummaryLabel(i).isEmpty());
    EXPECT_EQ(FolderScanTexts::SummaryLabel(8).toStdString(), "Largest File Location:");
}
