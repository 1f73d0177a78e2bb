#pragma once
#include <QString>

namespace kes {

// The running program's version as the settings store keeps it:
// major, minor and revision joined by "." without leading zeros.
inline QString ProgramVersionText() {
    return QStringLiteral("%1.%2.%3").arg(KES_VERSION_MAJOR).arg(KES_VERSION_MINOR).arg(KES_VERSION_PATCH);
}

} // namespace kes
