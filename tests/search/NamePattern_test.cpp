#include "search/NamePattern.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kes {
namespace {

TEST(NamePattern, WildcardRules) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.JPG", "a.jpg", true},
        {"*.jpg", "A.JPG", true},
        {"*.*", "README", true}, // also names without a dot
        {"*.*", ".profile", true},
        {"*", "no dot", true},
        {"*.txt", ".hidden.txt", true}, // a leading dot is an ordinary character
        {"*.txt", "a.txt.bak", false},
        {"?.c", "a.c", true},
        {"?.c", "ab.c", false},
        {"a?c", "a/c", true}, // never a path here: "?" is any one character
        {"[ab].txt", "a.txt", false}, // "[" is an ordinary character
        {"[ab].txt", "[ab].txt", true},
        {"x[1]*", "X[1].txt", true},
        {"a\\b", "a\\b", true}, // a backslash is an ordinary character
        {"*report*", "Q3 REPORT final.doc", true},
        {"bad*", "bad\xff\xfe.txt", true}, // a name that is not UTF-8
        {"*.txt", "bad\xff\xfe.txt", true},
        {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamePattern(c.pattern).Matches(c.name), c.matches)
            << '"' << c.pattern << "\" on \"" << c.name << '"';
}

// The window runs under the user's locale and kestrane-cli under none: the
// process locale must make no difference to what a pattern matches.
TEST(NamePattern, NonAsciiCharactersMatchAlikeUnderEveryLocale) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        // "?" is one character, however many bytes it takes.
        {"?", "\u00e9", true}, // é
        {"??", "\u00e9", false},
        {"??x", "\u65e5\u672cx", true}, // 日本x
        {"?x", "\u65e5\u672cx", false},
        {"\U0001F600?", "\U0001F600a", true}, // an emoji: four bytes
        // Case is folded beyond ASCII.
        {"\u00c9*", "\u00e9.txt", true},                                 // É* / é.txt
        {"\u00e9*", "\u00c9.TXT", true},                                 // é* / É.TXT
        {"*.TXT", "\u00fc.txt", true},                                   // ü.txt
        {"\u00dc.txt", "\u00fc.TXT", true},                              // Ü.txt / ü.TXT
        {"\u03a3\u039f\u03a6*", "\u03c3\u03bf\u03c6\u03af\u03b1", true}, // ΣΟΦ* / σοφία
        {"\u0416\u0423\u0420*.*", "\u0436\u0443\u0440\u043d\u0430\u043b.doc",
         true},                         // ЖУР*.* / журнал.doc
        {"\u00e9.txt", "e.txt", false}, // no folding of accents
        // One character never becomes two: ß matches ẞ, not "SS".
        {"STRA\u1e9eE", "Stra\u00dfe", true}, // STRAẞE / Straße
        {"Stra?e", "Stra\u00dfe", true},
        {"STRASSE", "Stra\u00dfe", false},
        {"stra\u00dfe", "STRASSE", false},
        // A name that is not valid UTF-8 is compared byte by byte, ASCII folded.
        {"?", "\xe9", true},
        {"?t?", "\xe9t\xe9", true},      // été in Latin-1
        {"\u00c9*", "\xc9t\xe9", false}, // É (UTF-8) is not the byte C9
        {"\xe9*", "\xe9t\xe9", true},    // a Latin-1 pattern (command line)
        {"\xc9*", "\xe9t\xe9", false},   // no folding beyond ASCII here
        {"BAD*.TXT", "bad\xff\xfe.txt", true},
        {"\u00e9*", "\u00e9\xff", true}, // the bytes of é are still there
        {"???", "\u00e9\xff", true},     // ... and count as two
        {"??", "\u00e9\xff", false},
        {"??", "\xc0\xaf", true}, // an overlong "/": two bytes
        {"?", "\xc0\xaf", false},
        {"???", "\xed\xa0\x80", true},  // an encoded surrogate: three bytes
        {"\xff*", "\u00ff.txt", false}, // byte FF is not ÿ
    };
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const auto& c : cases)
            EXPECT_EQ(NamePattern(c.pattern).Matches(c.name), c.matches)
                << "under " << locale << ": \"" << c.pattern << "\" on \"" << c.name << '"';
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST(NamePattern, OnlyStarPatternsMatchEverythingWithoutTesting) {
    EXPECT_TRUE(NamePattern("*.*").MatchesAll());
    EXPECT_TRUE(NamePattern("**").MatchesAll());
    EXPECT_FALSE(NamePattern("*.txt").MatchesAll());
    EXPECT_FALSE(NamePattern("").MatchesAll());
}

} // namespace
} // namespace kes
