/*
 * Each public function has two overloads, one for Qt text and one for byte strings, and both call
 * the same template, so the two kinds of text follow one set of NUL and separator rules. The small
 * helpers in the anonymous namespace give the templates one way to find a NUL, take a head, take
 * the text after an index and test the last character. SplitAtNull changes its argument, so
 * repeated calls walk a NUL-separated list one entry at a time.
 */
#include "common/mTrimNull.h"

#include "platform/PathSeparator.h"

namespace kes::mTrimNull {
namespace {

// The few operations the rules below need, for both kinds of text.
qsizetype findNul(const QString& s) { return s.indexOf(QChar(u'\0')); }
// Maps npos to -1, so that the templates can test both kinds of text with `at < 0`.
qsizetype findNul(const std::string& s) {
    const auto i = s.find('\0');
    return i == std::string::npos ? -1 : static_cast<qsizetype>(i);
}
QString head(const QString& s, qsizetype n) { return s.left(n); }
std::string head(const std::string& s, qsizetype n) { return s.substr(0, static_cast<size_t>(n)); }
QString tailAfter(const QString& s, qsizetype n) { return s.mid(n + 1); }
// Skips the NUL at n itself. When n is the last index, substr at size() gives empty text rather
// than throwing.
std::string tailAfter(const std::string& s, qsizetype n) { return s.substr(static_cast<size_t>(n) + 1); }
bool endsWithSeparator(const QString& s) {
    return !s.isEmpty() && s.back() == QLatin1Char(platform::kPathSeparator);
}
bool endsWithSeparator(const std::string& s) {
    return !s.empty() && s.back() == platform::kPathSeparator;
}

template <class Str> Str trimNull(const Str& text) {
    const qsizetype at = findNul(text);
    return at < 0 ? text : head(text, at);
}

template <class Str> Str splitAtNull(Str& text) {
    const qsizetype at = findNul(text);
    // Without a NUL the text stays whole. For "a\0b", the first call returns "a" and leaves "b";
    // the second call returns empty text and leaves "b" in place.
    if (at < 0) return Str();
    Str part = head(text, at);
    text = tailAfter(text, at);
    return part;
}

template <class Str> Str addBackslash(const Str& path) {
    if (endsWithSeparator(path)) return path;
    Str result = path;
    result += platform::kPathSeparator;
    return result;
}

} // namespace

QString TrimNull(const QString& text) { return trimNull(text); }
std::string TrimNull(const std::string& text) { return trimNull(text); }
QString SplitAtNull(QString& text) { return splitAtNull(text); }
std::string SplitAtNull(std::string& text) { return splitAtNull(text); }
QString AddBackslash(const QString& path) { return addBackslash(path); }
std::string AddBackslash(const std::string& path) { return addBackslash(path); }

} // namespace kes::mTrimNull
