#pragma once
// The twips of the window's layout: the panes, the pages and the controls
// placed on them. That layout was drawn for the classic 8-point dialog font,
// whose letters average 6 pixels in width and whose lines are 13 pixels high.
// The desktop's font is usually larger, so a layout twip here stands for as
// much more room as the font needs: widths grow with the font's average
// letter width, heights with its line height. A font smaller than the design
// font keeps the designed sizes.
//
// Stored window geometry (WIDTH, HEIGHT, TOP, LEFT) is not layout: it stays
// in plain twips (Twips.h).
class QFont;

namespace kes {

struct LayoutScale {
    double x = 1.0; // pixels of a layout twip across, against the design font
    double y = 1.0; // and down
};

// The scale for `font`; both parts are at least 1.
[[nodiscard]] LayoutScale MeasureLayoutScale(const QFont& font);

// The scale of the application's font, measured at the first call; the
// application object must exist by then.
[[nodiscard]] const LayoutScale& CurrentLayoutScale();

[[nodiscard]] int LayoutTwipsToPixelsX(double twips);
[[nodiscard]] int LayoutTwipsToPixelsY(double twips);
[[nodiscard]] int PixelsToLayoutTwipsX(int pixels);
[[nodiscard]] int PixelsToLayoutTwipsY(int pixels);

} // namespace kes
