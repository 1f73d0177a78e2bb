#pragma once
// Window geometry is kept in twips: 15 twips are one device-independent pixel.
#include <cmath>

namespace kes {

inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace kes
