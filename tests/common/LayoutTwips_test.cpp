#include "common/LayoutTwips.h"
#include "support/QtTestApp.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace kes;

namespace {

QFont SansOfPixels(int pixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TEST(LayoutScale, FollowsTheFontAndNeverShrinksTheDesign) {
    test::EnsureApplication();
    // Smaller than the 8-point design font: the designed sizes stay.
    const LayoutScale small = MeasureLayoutScale(SansOfPixels(6));
    EXPECT_EQ(small.x, 1.0);
    EXPECT_EQ(small.y, 1.0);
    // Larger: the room grows with the letters, across and down.
    const LayoutScale normal = MeasureLayoutScale(SansOfPixels(14));
    const LayoutScale large = MeasureLayoutScale(SansOfPixels(28));
    EXPECT_GT(normal.x, 1.0);
    EXPECT_GT(normal.y, 1.0);
    EXPECT_NEAR(large.x / normal.x, 2.0, 0.1);
    EXPECT_NEAR(large.y / normal.y, 2.0, 0.1);
}

TEST(LayoutScale, PixelsComeBackUnchangedThroughTwips) {
    // The window turns a pane's pixels into twips and the page's twips back
    // into pixels: a page must fill its pane to the pixel.
    test::EnsureApplication();
    for (int px = 0; px <= 4000; ++px) {
        ASSERT_EQ(LayoutTwipsToPixelsX(PixelsToLayoutTwipsX(px)), px);
        ASSERT_EQ(LayoutTwipsToPixelsY(PixelsToLayoutTwipsY(px)), px);
    }
}
