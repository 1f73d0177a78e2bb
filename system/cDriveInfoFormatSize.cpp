// cDriveInfo's size texts. Kept in a file of their own so that the drive
// facts can be linked and used without the size-text module.
#include "common/mByteCalc.h"
#include "system/cDriveInfo.h"

#include <cmath>

namespace kes {

QString cDriveInfo::FormatSize(std::uint64_t Size, bool LongDisplay) const {
    // The decimal text keeps counts beyond 2^53 exact.
    return mByteCalc::FormatByteSize(QString::number(Size), true, LongDisplay, false);
}

std::optional<QString> cDriveInfo::FormatSize(const QString& Size, bool LongDisplay) const {
    const QString text = Size.trimmed();
    bool whole = false;
    const qulonglong count = text.toULongLong(&whole);
    if (whole) return FormatSize(std::uint64_t(count), LongDisplay);
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value)) return std::nullopt;
    return mByteCalc::FormatByteSize(value, true, LongDisplay, false);
}

} // namespace kes
