#pragma once
#include "common/ProgramInfo.h"

#include <QString>

namespace kes {

// The running program's version as the settings store keeps it:
// major, minor and revision joined by "." without leading zeros.
inline QString ProgramVersionText() {
    return QString::fromStdString(ProgramVersionString());
}

} // namespace kes
