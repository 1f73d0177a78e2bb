#pragma once
#include "platform/FileTime.h"

#include <QString>

namespace kes::mConvertTime {

// Local time as the locale's short date, one space and "HH:mm"; empty for an
// unset time.
QString FileTimeToText(platform::FileTime t);

} // namespace kes::mConvertTime
