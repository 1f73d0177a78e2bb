#include "common/mConvertTime.h"

#include <QDate>
#include <QLocale>

#include <unordered_map>

namespace kes::mConvertTime {
namespace {

// The locale's short date of a day whose year QDate cannot hold: the text of
// the same day in the same place of the 400-year cycle (same weekday, same
// leap day) near 2000, with that year's digits replaced by the year shown
// (`shownYear`, counted as QDate counts). A two-digit year ("yy") is the same
// in both and is left alone.
QString FarDayText(const QLocale& locale, std::int64_t year, std::int64_t shownYear, int month,
                   int day) {
    const int standIn = int(((year % 400) + 400) % 400) + 2000;
    QString text = locale.toString(QDate(standIn, month, day), QLocale::ShortFormat);
    QLocale digits = locale;
    digits.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString standInDigits = digits.toString(standIn);
    const qsizetype at = text.indexOf(standInDigits);
    if (at >= 0) text.replace(at, standInDigits.size(), digits.toString(qlonglong(shownYear)));
    return text;
}

// The short date of a calendar day (astronomical year: 0 is 1 BC) in the
// current locale.
QString DayTextUncached(const QLocale& locale, std::int64_t year, int month, int day) {
    // QDate counts years as historians do, without a year 0.
    const std::int64_t qdateYear = year <= 0 ? year - 1 : year;
    if (qdateYear < std::numeric_limits<int>::min() || qdateYear > std::numeric_limits<int>::max())
        return FarDayText(locale, year, qdateYear, month, day);
    return locale.toString(QDate(int(qdateYear), month, day), QLocale::ShortFormat);
}

// Asking the locale for every row of a big list or export is slow, and the
// rows of one list share few days, so the texts are kept per day (and per
// locale, which tests change).
QString DayText(std::int64_t year, int month, int day) {
    thread_local QLocale cachedLocale;
    thread_local std::unordered_map<std::int64_t, QString> cache;
    const QLocale locale;
    if (!(locale == cachedLocale)) {
        cachedLocale = locale;
        cache.clear();
    }
    // Years within about ±10^16 have a key of their own; farther ones are
    // made every time.
    constexpr std::int64_t kKeyedYears = std::int64_t(1) << 53;
    if (year <= -kKeyedYears || year >= kKeyedYears) return DayTextUncached(locale, year, month, day);
    const std::int64_t key = (year * 13 + month) * 32 + day;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 100000) cache.clear();
    QString text = DayTextUncached(locale, year, month, day);
    cache.emplace(key, text);
    return text;
}

} // namespace

QString FileTimeToText(platform::FileTime t) {
    if (!platform::IsSet(t)) return {};
    const platform::LocalTimeParts local = platform::LocalTimeOf(t.seconds);
    QString text = DayText(local.year, local.month, local.day);
    const char hm[] = {' ',
                       char('0' + local.hour / 10),
                       char('0' + local.hour % 10),
                       ':',
                       char('0' + local.minute / 10),
                       char('0' + local.minute % 10)};
    text.append(QLatin1StringView(hm, sizeof hm));
    return text;
}

} // namespace kes::mConvertTime
