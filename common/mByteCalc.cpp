/*
 * Turns byte counts and plain counts into text using the locale's separators. Exact counts are
 * scaled to KB, MB, GB or TB in 128-bit integer arithmetic, while doubles are scaled in floating
 * point. Both paths meet in a fixed-point value of four decimals, which FormatScaled prints with 0
 * to 2 decimals. The text overload tries an exact 64-bit integer first, then a double, and falls
 * back to the text itself.
 */
#include "common/mByteCalc.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace kes::mByteCalc {
namespace {

constexpr std::uint64_t kKB = 1024ULL;
constexpr std::uint64_t kMB = kKB * 1024;
constexpr std::uint64_t kGB = kMB * 1024;
constexpr std::uint64_t kTB = kGB * 1024;

// A quotient as a whole number of ten-thousandths (four fixed decimals).
using Fixed4 = std::int64_t;

struct Separators {
    QString group;
    QString decimal;
};

Separators LocaleSeparators() {
    const QLocale locale;
    Separators s{locale.groupSeparator(), locale.decimalPoint()};
    // A locale that reports an empty separator falls back to the C locale's comma and dot.
    if (s.group.isEmpty()) s.group = QStringLiteral(",");
    if (s.decimal.isEmpty()) s.decimal = QStringLiteral(".");
    return s;
}

// Inserts the group separator every three digits from the right.
QString GroupDigits(const QString& digits, const QString& group) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * group.size());
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // For "1234567" (n = 7) separators go before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += group;
        out += digits[i];
    }
    return out;
}

QString GroupedInteger(std::uint64_t v, const Separators& sep) {
    return GroupDigits(QString::number(v), sep.group);
}

// "#,##0" (decimals 0) or "#,##0.00" (decimals 2) of a double, rounded half
// away from zero.
QString GroupedDecimal(double value, int decimals, const Separators& sep) {
    const bool negative = value < 0;
    // Rounding the magnitude gives half away from zero: 2.5 with 0 decimals becomes 3.
    double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    QString digits;
    // Below 1.8e19 the value fits an unsigned 64-bit integer and prints with exact digits; larger
    // ones use fixed notation.
    if (scaled < 1.8e19) {
        digits = QString::number(static_cast<std::uint64_t>(scaled));
    } else {
        digits = QString::number(scaled, 'f', 0);
    }
    QString frac;
    if (decimals > 0) {
        // Padding keeps at least one integer digit: 5 hundredths becomes "005", split as "0" and
        // ".05".
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
        frac = sep.decimal + digits.right(decimals);
        digits.chop(decimals);
    }
    QString out = GroupDigits(digits, sep.group) + frac;
    // A value that rounds to zero gets no sign, so there is no "-0".
    if (negative && scaled != 0) out.prepend(QLatin1Char('-'));
    return out;
}

// Rounds half to even, as the fixed-point conversion does.
std::optional<Fixed4> ToFixed4(double x) {
    // The bound stays below the largest 64-bit signed value; anything beyond it or not finite
    // makes the callers fall back to plain text.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return std::nullopt;
    return static_cast<Fixed4>(std::nearbyint(x));
}

Fixed4 ToFixed4(std::uint64_t bytes, std::uint64_t step) {
    // 1536 bytes at step 1024 gives num 15,360,000, q 15,000 and rem 0, so 1.5 KB becomes 15000;
    // 128 bits keep bytes * 10000 from overflowing.
    const unsigned __int128 num = static_cast<unsigned __int128>(bytes) * 10000U;
    auto q = static_cast<std::uint64_t>(num / step);
    const unsigned __int128 rem = num % step;
    if (rem * 2 > step || (rem * 2 == step && (q & 1U))) ++q;
    return static_cast<Fixed4>(q);
}

// "0" from 100 up, "0.0" from 10 up, "0.00" below; no group separators.
QString FormatScaled(Fixed4 f, const Separators& sep) {
    const bool negative = f < 0;
    // Negating in unsigned arithmetic keeps the most negative value from overflowing.
    std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(f) : static_cast<std::uint64_t>(f);
    // The thresholds are 100.0 and 10.0 in ten-thousandths; 15000 takes 2 decimals, divisor 100, r
    // 150, and prints "1.50".
    const int decimals = a >= 1000000 ? 0 : a >= 100000 ? 1 : 2;
    std::uint64_t divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    const std::uint64_t r = (a + divisor / 2) / divisor;
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    QString out = QString::number(r / unit);
    if (decimals > 0)
        out += sep.decimal + QString::number(r % unit).rightJustified(decimals, QLatin1Char('0'));
    if (negative && r != 0) out.prepend(QLatin1Char('-'));
    return out;
}

// StepFor only ever returns the four steps, so the default case stands for KB.
const char* StepUnit(std::uint64_t step) {
    switch (step) {
    case kTB:
        return " TB";
    case kGB:
        return " GB";
    case kMB:
        return " MB";
    default:
        return " KB";
    }
}

// Shared by the integer and double paths; it picks the largest unit not above the value, and
// values below 1 KB never reach it.
template <typename T> std::uint64_t StepFor(T value) {
    if (value >= static_cast<T>(kTB)) return kTB;
    if (value >= static_cast<T>(kGB)) return kGB;
    if (value >= static_cast<T>(kMB)) return kMB;
    return kKB;
}

QString ByteUnit(bool isOne) {
    return isOne ? QStringLiteral(" byte") : QStringLiteral(" bytes");
}

QString BytesSuffix(const QString& grouped) {
    return QStringLiteral(" (") + grouped + QStringLiteral(" bytes)");
}

} // namespace

QString FormatByteCount(std::uint64_t bytes, bool withUnit, bool withBytes, bool kbOnly) {
    const Separators sep = LocaleSeparators();
    QString number;
    QString unit;
    if (kbOnly) {
        // kbOnly skips scaling and always shows whole kilobytes, rounded as WholeKilobytes does.
        number = GroupedInteger(WholeKilobytes(bytes), sep);
        unit = QStringLiteral(" KB");
    } else if (bytes < kKB) {
        number = GroupedInteger(bytes, sep);
        unit = ByteUnit(bytes == 1);
    } else {
        const std::uint64_t step = StepFor(bytes);
        number = FormatScaled(ToFixed4(bytes, step), sep);
        unit = QLatin1String(StepUnit(step));
    }
    if (withUnit) number += unit;
    // The exact-bytes suffix starts at 1 KB, so "512 bytes" is never followed by its own repeat.
    if (withBytes && bytes >= kKB) number += BytesSuffix(GroupedInteger(bytes, sep));
    return number;
}

namespace {

// The double form; nothing when the value cannot be shown.
std::optional<QString> FormatDouble(double value, bool withUnit, bool withBytes, bool kbOnly) {
    if (!std::isfinite(value)) return std::nullopt;
    const Separators sep = LocaleSeparators();
    QString number;
    QString unit;
    if (kbOnly) {
        number = GroupedDecimal(value / static_cast<double>(kKB), 0, sep);
        unit = QStringLiteral(" KB");
    } else if (value < static_cast<double>(kKB)) {
        number = GroupedDecimal(value, 0, sep);
        unit = ByteUnit(value == 1.0);
    } else {
        const std::uint64_t step = StepFor(value);
        // 1.5 MiB picks step MB, and 1.5 * 10000 gives 15000.
        const auto fixed = ToFixed4(value / static_cast<double>(step) * 10000.0);
        if (!fixed) return std::nullopt;
        number = FormatScaled(*fixed, sep);
        unit = QLatin1String(StepUnit(step));
    }
    if (withUnit) number += unit;
    if (withBytes && value >= static_cast<double>(kKB))
        number += BytesSuffix(GroupedDecimal(value, 0, sep));
    return number;
}

} // namespace

QString FormatByteSize(double value, bool withUnit, bool withBytes, bool kbOnly) {
    // Non-finite or out-of-range values show with 15 significant digits.
    return FormatDouble(value, withUnit, withBytes, kbOnly)
        .value_or(QString::number(value, 'g', 15));
}

QString FormatByteSize(const QString& value, bool withUnit, bool withBytes, bool kbOnly) {
    const QString trimmed = value.trimmed();
    bool ok = false;
    const qulonglong exact = trimmed.toULongLong(&ok, 10);
    if (ok) return FormatByteCount(exact, withUnit, withBytes, kbOnly);
    const double number = trimmed.toDouble(&ok);
    // Text that is no number comes back untrimmed, exactly as given.
    if (!ok) return value;
    return FormatDouble(number, withUnit, withBytes, kbOnly).value_or(value);
}

QString FormatCount(double value, bool twoDecimals) {
    if (!std::isfinite(value)) return QString::number(value, 'g', 15);
    return GroupedDecimal(value, twoDecimals ? 2 : 0, LocaleSeparators());
}

} // namespace kes::mByteCalc
