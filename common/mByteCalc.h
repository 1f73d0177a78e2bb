#pragma once
// Size and count texts: every byte count and count the program shows goes
// through these functions. Separators come from the default locale (the
// system's unless a test pins another); the C locale reads "1,234.56".
#include <QString>

#include <cstdint>

namespace kes::mByteCalc {

// The value as a number of bytes. withUnit appends " bytes"/" KB"/...;
// withBytes appends " (n bytes)" from 1,024 up; kbOnly shows whole kilobytes.
// A value that cannot be shown (not finite, beyond the fixed-point range)
// comes back as its own text.
QString FormatByteSize(double value, bool withUnit, bool withBytes, bool kbOnly);
// The same for the decimal text of a byte count; text that is not a number
// comes back unchanged. A whole number that fits 64 bits is used exactly.
QString FormatByteSize(const QString& value, bool withUnit, bool withBytes, bool kbOnly);
// The same for an exact byte count (the size kept in a result row).
QString FormatByteCount(std::uint64_t bytes, bool withUnit, bool withBytes, bool kbOnly);

// The figure the kbOnly form shows: bytes / 1,024 rounded half up. The Size
// column sorts by this, so its order always agrees with the shown text.
[[nodiscard]] constexpr std::uint64_t WholeKilobytes(std::uint64_t bytes) {
    return bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
}

// "#,##0.00" when twoDecimals is set, else "#,##0".
QString FormatCount(double value, bool twoDecimals);

} // namespace kes::mByteCalc
