#include "common/LayoutTwips.h"

#include "common/Twips.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace kes {
namespace {

// The design font's letter width and line height, in pixels.
constexpr double kDesignLetterWidth = 6.0;
constexpr double kDesignLineHeight = 13.0;

int Round(double v) { return static_cast<int>(std::lround(v)); }

} // namespace

LayoutScale MeasureLayoutScale(const QFont& font) {
    // The letter average is what a caption of words needs; the font's own
    // "average character width" is taken over all its glyphs and runs short.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetricsF metrics(font);
    const double letterWidth = metrics.horizontalAdvance(letters) / letters.size();
    return {std::max(1.0, letterWidth / kDesignLetterWidth),
            std::max(1.0, metrics.height() / kDesignLineHeight)};
}

const LayoutScale& CurrentLayoutScale() {
    static const LayoutScale scale = MeasureLayoutScale(QGuiApplication::font());
    return scale;
}

int LayoutTwipsToPixelsX(double twips) {
    return Round(twips * CurrentLayoutScale().x / kTwipsPerPixel);
}
int LayoutTwipsToPixelsY(double twips) {
    return Round(twips * CurrentLayoutScale().y / kTwipsPerPixel);
}
int PixelsToLayoutTwipsX(int pixels) {
    return Round(pixels * kTwipsPerPixel / CurrentLayoutScale().x);
}
int PixelsToLayoutTwipsY(int pixels) {
    return Round(pixels * kTwipsPerPixel / CurrentLayoutScale().y);
}

} // namespace kes
