/*
 * Turns stored file times (nanoseconds since the Unix epoch) into local date-time values and short
 * display text.
 */
#include "scan/mConvertTime.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace kes::mConvertTime {

QDateTime FileTimeToLocal(platform::FileTime t) {
    if (!platform::IsSet(t)) return {};
    constexpr std::int64_t kNsPerMs = 1'000'000;
    std::int64_t ms = t / kNsPerMs;
    // Division truncates toward zero, so a negative remainder steps back one to floor the time:
    // -1,500,000 ns gives -1 ms, and the step makes it -2.
    if (t % kNsPerMs < 0) --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toLocalTime();
}

QString FileTimeToText(platform::FileTime t) {
    const QDateTime local = FileTimeToLocal(t);
    if (!local.isValid()) return {};
    return QLocale().toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           local.time().toString(QStringLiteral("HH:mm"));
}

} // namespace kes::mConvertTime
