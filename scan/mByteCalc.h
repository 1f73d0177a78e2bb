#pragma once
// Size and count texts: every byte count and count the program shows goes
// through these two functions.
#include <QString>

namespace kes::mByteCalc {

// The value as a number of bytes. withUnit appends " bytes"/" KB"/...;
// withBytes appends " (n bytes)" from 1,024 up; kbOnly shows whole kilobytes.
QString FormatByteSize(double value, bool withUnit, bool withBytes, bool kbOnly);
// The same for the decimal text of a byte count; text that is not a number
// comes back unchanged.
QString FormatByteSize(const QString& value, bool withUnit, bool withBytes, bool kbOnly);
QString FormatCount(double value, bool twoDecimals);

} // namespace kes::mByteCalc
