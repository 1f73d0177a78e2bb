#include "common/mConvertTime.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <ctime>
#include <unordered_map>

namespace kes::mConvertTime {

QDateTime FileTimeToLocal(platform::FileTime t) {
    if (!platform::IsSet(t)) return {};
    constexpr std::int64_t kNsPerMs = 1'000'000;
    std::int64_t ms = t / kNsPerMs;
    if (t % kNsPerMs < 0) --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toLocalTime();
}

namespace {

// The short date of a calendar day in the current locale. Asking the locale
// for every row of a big list or export is slow, and the rows of one list
// share few days, so the texts are kept per day (and per locale, which tests
// change).
QString DayText(int year, int month, int day) {
    thread_local QLocale cachedLocale;
    thread_local std::unordered_map<int, QString> cache;
    const QLocale locale;
    if (!(locale == cachedLocale)) {
        cachedLocale = locale;
        cache.clear();
    }
    const int key = (year * 13 + month) * 32 + day;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 100000) cache.clear();
    QString text = locale.toString(QDate(year, month, day), QLocale::ShortFormat);
    cache.emplace(key, text);
    return text;
}

} // namespace

QString FileTimeToText(platform::FileTime t) {
    if (!platform::IsSet(t)) return {};
    constexpr std::int64_t kNsPerSec = 1'000'000'000;
    std::int64_t sec = t / kNsPerSec;
    if (t % kNsPerSec < 0) --sec;
    const std::time_t when = static_cast<std::time_t>(sec);
    std::tm local{};
    if (!localtime_r(&when, &local)) {
        // Outside what the C library converts: the slower general way.
        const QDateTime dt = FileTimeToLocal(t);
        if (!dt.isValid()) return {};
        return QLocale().toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               dt.time().toString(QStringLiteral("HH:mm"));
    }
    QString text = DayText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const char hm[] = {' ',
                       char('0' + local.tm_hour / 10),
                       char('0' + local.tm_hour % 10),
                       ':',
                       char('0' + local.tm_min / 10),
                       char('0' + local.tm_min % 10)};
    text.append(QLatin1StringView(hm, sizeof hm));
    return text;
}

} // namespace kes::mConvertTime
