#include "system/DriveGraph.h"

#include <cmath>

namespace kes::DriveGraph {
namespace {

double FourDecimals(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

Figures Compute(double drvSize, double usedSize, double outerWidth) {
    Figures f;
    f.usedPercent = drvSize == 0 ? 0.0 : FourDecimals(usedSize / drvSize * 100.0);
    // The exact result has four decimals too; rounding them off keeps 54.5
    // from reading as 54.4999... and losing its half.
    f.freePercent = FourDecimals((1.0 - f.usedPercent / 100.0) * 100.0);
    f.usedTip = HashFormat(f.usedPercent) + QStringLiteral("% ");
    f.freeTip = HashFormat(f.freePercent) + QStringLiteral("%  ");
    f.usedWidth = FourDecimals(f.usedPercent / 100.0 * outerWidth);
    return f;
}

QString HashFormat(double value) {
    const double whole = std::round(value); // halves away from zero
    if (whole == 0) return {};
    return QString::number(static_cast<long long>(whole));
}

QString Caption(const QString& usedTip, const QString& words) {
    return usedTip + u' ' + words;
}

std::int16_t PercentFree(double total, double free) {
    if (total == 0) return 0;
    return static_cast<std::int16_t>(std::nearbyint(free / total * 100.0)); // ties to even
}

QString AllDrivesTip(std::int16_t percentFree) {
    return QString::number(percentFree) + QStringLiteral("% Free of Total Available Capacity");
}

} // namespace kes::DriveGraph
