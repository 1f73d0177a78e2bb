#pragma once
// The arithmetic of the System tab's bar graphs: an outer bar stands for
// 100 %, an inner bar at its left edge for the used share. Kept apart from
// the widgets so that it can be checked on given figures.
#include <QString>
#include <cstdint>

namespace kes::DriveGraph {

// Every bar is 5,295 twips wide and 195 twips high.
inline constexpr int kBarWidthTwips = 5295;
inline constexpr int kBarHeightTwips = 195;

struct Rgb {
    int r, g, b;
};
// The outer (free) surface of every graph, and the inner (used) surfaces.
inline constexpr Rgb kFreeColour{192, 192, 255};
inline constexpr Rgb kAllDrivesUsedColour{128, 0, 128};
inline constexpr Rgb kDriveVsSystemUsedColour{0, 0, 255};
inline constexpr Rgb kThisDriveUsedColour{128, 0, 128};
inline constexpr Rgb kAvailableUsedColour{0, 128, 0};

// The words that follow a graph's percentage in its caption.
inline const QString kSystemStorageWords = QStringLiteral("of System Storage Utilized");
inline const QString kTotalSystemWords = QStringLiteral("of Total System Capacity");
inline const QString kThisDriveWords = QStringLiteral(" Utilization of This Drive's Capacity");
inline const QString kAvailableWords = QStringLiteral(" Utilization of Available Capacity");

struct Figures {
    double usedPercent = 0; // four decimals; may exceed 100
    double freePercent = 0; // may be negative
    QString usedTip;        // also the caption: "33% "
    QString freeTip;        // "67%  "
    double usedWidth = 0;   // the inner bar's width, in the outer bar's units, four decimals
};

// One graph: usedSize of drvSize on an outer bar outerWidth wide. A drvSize
// of 0 counts as nothing used. The used share is not clamped.
Figures Compute(double drvSize, double usedSize, double outerWidth);

// A percentage as the "###" format writes it: rounded to a whole number
// (halves away from zero), no digit at all when that is 0.
QString HashFormat(double value);

// A caption: the used text, one space, the words.
QString Caption(const QString& usedTip, const QString& words);

// The whole-number share of free in total (halves to even); 0 when the
// total is 0.
std::int16_t PercentFree(double total, double free);

// The tool tip of the all-drives graph.
QString AllDrivesTip(std::int16_t percentFree);

} // namespace kes::DriveGraph
