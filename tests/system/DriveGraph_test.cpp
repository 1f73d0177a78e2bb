/*
 * Checks the drive-graph arithmetic on fixed inputs. Compute takes a whole and a part and yields a
 * percentage, a bar width scaled to the given width, and two tooltips; Caption appends a phrase to
 * a tooltip. HashFormat and PercentFree round in two different ways, and the cases pin down both.
 */
#include "QStringPrinter.h"
#include "system/DriveGraph.h"

#include <gtest/gtest.h>

using namespace kes::DriveGraph;

namespace {
// Bytes in a binary gigabyte, so the sizes below read as GB.
constexpr double kGB = 1024.0 * 1024 * 1024;
constexpr double kWidth = 353; // 5,295 twips at 15 twips a pixel
} // namespace

TEST(DriveGraph, ADriveOfAThirdOfTheSystem) {
    // The first argument is the whole and the second the part: 100 of 300 gives 33.33 percent and
    // a third of the bar.
    const Figures f = Compute(300 * kGB, 100 * kGB, kWidth);
    // DOUBLE_EQ against 33.3333 rather than 100/3 means the percentage is expected already cut to
    // four decimals.
    EXPECT_DOUBLE_EQ(f.usedPercent, 33.3333);
    EXPECT_NEAR(f.usedWidth, kWidth / 3, 0.001);
    EXPECT_EQ(f.usedTip, "33% ");
    // The used tip ends in one space and the free tip in two; the free share is rounded from 66.67
    // on its own, not taken as 100 minus 33.
    EXPECT_EQ(f.freeTip, "67%  ");
    EXPECT_EQ(Caption(f.usedTip, kTotalSystemWords), "33%  of Total System Capacity");
}

// Each tip is rounded separately, so the two can add up to 101 or show no digit at all.
TEST(DriveGraph, PercentagesAreRoundedEachOnItsOwn) {
    struct Case {
        double drv, used;
        const char* usedTip;
        const char* freeTip;
    } cases[] = {
        {1000, 500, "50% ", "50%  "},
        {1000, 455, "46% ", "55%  "}, // 45.5 up, 54.5 up: together 101
        {1000, 0, "% ", "100%  "},    // nothing used prints no digit
        {1000, 4, "% ", "100%  "},    // 0.4 rounds to nothing, 99.6 to 100
        {1000, 5, "1% ", "100%  "},   // 0.5 away from zero; 99.5 too
        {1000, 1000, "100% ", "%  "},
        {0, 0, "% ", "100%  "}, // an empty drive counts as nothing used
        {0, 5, "% ", "100%  "},
    };
    for (const auto& c : cases) {
        const Figures f = Compute(c.drv, c.used, kWidth);
        EXPECT_EQ(f.usedTip, c.usedTip) << c.drv << " " << c.used;
        EXPECT_EQ(f.freeTip, c.freeTip) << c.drv << " " << c.used;
    }
}

TEST(DriveGraph, NothingUsedGivesNoBar) {
    const Figures f = Compute(500 * kGB, 0, kWidth);
    // Nothing used gives a zero-width bar and a tip with no digits.
    EXPECT_EQ(f.usedWidth, 0);
    EXPECT_EQ(f.usedTip, "% ");
    EXPECT_EQ(Caption(f.usedTip, kThisDriveWords), "%   Utilization of This Drive's Capacity");
}

TEST(DriveGraph, AUsedShareAboveAHundredIsNotClamped) {
    // A network drive of 2 TB against 1.5 TB of fixed drives.
    const Figures f = Compute(1.5 * 1024 * kGB, 2 * 1024 * kGB, kWidth);
    // 2 TB over 1.5 TB is 133.33 percent. The width is 4/3 of the bar and the free tip goes
    // negative, -33.
    EXPECT_DOUBLE_EQ(f.usedPercent, 133.3333);
    EXPECT_GT(f.usedWidth, kWidth);
    EXPECT_NEAR(f.usedWidth, kWidth * 4 / 3, 0.01);
    EXPECT_EQ(f.usedTip, "133% ");
    EXPECT_EQ(f.freeTip, "-33%  ");
}

TEST(DriveGraph, ByteCountsBeyondDoublePrecisionStillDivide) {
    // 2^64 - 1 rounds to 2^64 as a double, and dividing by four is exact, so the share stays
    // exactly 25.
    const double total = 18446744073709551615.0; // 2^64 - 1
    const Figures f = Compute(total, total / 4, kWidth);
    EXPECT_DOUBLE_EQ(f.usedPercent, 25);
    EXPECT_EQ(f.usedTip, "25% ");
}

TEST(DriveGraph, HashFormat) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0, ""},      {0.49, ""},     {0.5, "1"},    {2.5, "3"},      {-0.4, ""},
                 {-0.5, "-1"}, {-33.3, "-33"}, {99.5, "100"}, {1234.4, "1234"}};
    for (const auto& c : cases)
        EXPECT_EQ(HashFormat(c.v), c.text) << c.v;
}

TEST(DriveGraph, AllDrivesFigures) {
    EXPECT_EQ(PercentFree(300, 100), 33);
    // Unlike HashFormat, PercentFree rounds ties to even: 0.5 to 0, 1.5 to 2, 2.5 to 2.
    EXPECT_EQ(PercentFree(200, 1), 0); // 0.5: ties to even
    EXPECT_EQ(PercentFree(200, 3), 2); // 1.5
    EXPECT_EQ(PercentFree(200, 5), 2); // 2.5
    EXPECT_EQ(PercentFree(1000, 999), 100);
    EXPECT_EQ(PercentFree(0, 0), 0) << "no fixed drive: nothing to divide by";
    EXPECT_EQ(AllDrivesTip(33), "33% Free of Total Available Capacity");
    // 40 of 100 used: Caption appends the phrase to the used tip "40% ".
    EXPECT_EQ(Caption(Compute(100, 40, kWidth).usedTip, kSystemStorageWords),
              "40%  of System Storage Utilized");
    EXPECT_EQ(Caption("46% ", kAvailableWords), "46%   Utilization of Available Capacity");
}
