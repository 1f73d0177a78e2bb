#include "search/NamePattern.h"

#include "platform/Utf8.h"

#include <cstring>
#include <locale.h>
#include <wctype.h>

namespace kes {
namespace {

// Wildcards in a prepared pattern; neither is a code point or a byte.
constexpr char32_t kAnyRun = 0xFFFFFFFF; // "*"
constexpr char32_t kAnyOne = 0xFFFFFFFE; // "?"

// fnmatch and towlower follow the process locale, which differs between the
// window (the user's locale) and the command line (none set). Case is folded
// here under a UTF-8 locale of our own instead, the same in every process.
locale_t Utf8CaseLocale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (const locale_t l = ::newlocale(LC_CTYPE_MASK, name, locale_t(nullptr))) return l;
        return locale_t(nullptr);
    }();
    return locale;
}

char32_t FoldAscii(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

char32_t FoldCharacter(char32_t c) {
    if (c < 0x80) return FoldAscii(c);
    const locale_t locale = Utf8CaseLocale();
    return locale ? char32_t(::towlower_l(wint_t(c), locale)) : c;
}

char32_t Mark(char32_t c) {
    if (c == '*') return kAnyRun;
    if (c == '?') return kAnyOne;
    return c;
}

// One unit of a name: the folded character (or byte) at `at` and its length.
struct Utf8Units {
    std::size_t operator()(std::string_view name, std::size_t at, char32_t& unit) const {
        const std::size_t n = platform::Utf8SequenceAt(name.substr(at), unit);
        unit = FoldCharacter(unit);
        return n; // the name was checked: never 0
    }
};
struct ByteUnits {
    std::size_t operator()(std::string_view name, std::size_t at, char32_t& unit) const {
        unit = FoldAscii(static_cast<unsigned char>(name[at]));
        return 1;
    }
};

// "*" and "?" over the units of `name`. When a unit does not fit, the last
// "*" takes one more unit and the rest of the pattern tries again from there.
template <class Units>
bool WildcardMatch(const std::vector<char32_t>& pattern, std::string_view name, Units units) {
    constexpr std::size_t kNoStar = std::size_t(-1);
    std::size_t p = 0, n = 0;
    std::size_t afterStar = kNoStar, starTook = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == kAnyRun) {
            afterStar = ++p;
            starTook = n;
            continue;
        }
        char32_t unit;
        const std::size_t length = units(name, n, unit);
        if (p < pattern.size() && (pattern[p] == kAnyOne || pattern[p] == unit)) {
            ++p;
            n += length;
            continue;
        }
        if (afterStar == kNoStar) return false;
        starTook += units(name, starTook, unit);
        p = afterStar;
        n = starTook;
    }
    while (p < pattern.size() && pattern[p] == kAnyRun)
        ++p;
    return p == pattern.size();
}

} // namespace

NamePattern::NamePattern(std::string_view pattern) {
    // A run of stars matches everything, and "*.*" does too: a user of the
    // pattern means "every name", dot or not.
    matchesAll_ = pattern == "*.*" ||
                  (!pattern.empty() && pattern.find_first_not_of('*') == std::string_view::npos);
    bytes_.reserve(pattern.size());
    for (const char c : pattern)
        bytes_.push_back(Mark(FoldAscii(static_cast<unsigned char>(c))));
    patternIsUtf8_ = platform::IsValidUtf8(pattern);
    if (!patternIsUtf8_) return;
    for (std::size_t at = 0; at < pattern.size();) {
        char32_t c;
        at += platform::Utf8SequenceAt(pattern.substr(at), c);
        characters_.push_back(Mark(FoldCharacter(c)));
    }
}

bool NamePattern::Matches(const char* name) const {
    if (matchesAll_) return true;
    const std::string_view bytes(name, std::strlen(name));
    if (patternIsUtf8_ && platform::IsValidUtf8(bytes))
        return WildcardMatch(characters_, bytes, Utf8Units{});
    return WildcardMatch(bytes_, bytes, ByteUnits{});
}

} // namespace kes
