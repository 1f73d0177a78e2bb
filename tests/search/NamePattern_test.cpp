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
        {"?", "\xc3\xa9", true},                 // é
        {"??", "\xc3\xa9", false},
        {"??x", "\xe6\x97\xa5\xe6\x9c\xacx", true}, // 日本x
        {"?x", "\xe6\x97\xa5\xe6\x9c\xacx", false},
        {"\xf0\x9f\x98\x80?", "\xf0\x9f\x98\x80" "a", true}, // an emoji: four bytes
        // Case is folded beyond ASCII.
        {"\xc3\x89*", "\xc3\xa9.txt", true},     // É* / é.txt
        {"\xc3\xa9*", "\xc3\x89.TXT", true},     // é* / É.TXT
        {"*.TXT", "\xc3\xbc.txt", true},          // ü.txt
        {"\xc3\x9c.txt", "\xc3\xbc.TXT", true},  // Ü.txt / ü.TXT
        {"\xce\xa3\xce\x9f\xce\xa6*", "\xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1", true}, // ΣΟΦ* / σοφία
        {"\xd0\x96\xd0\xa3\xd0\xa0*.*", "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb.doc", true}, // ЖУР*.* / журнал.doc
        {"\xc3\xa9.txt", "e.txt", false},         // no folding of accents
        // One character never becomes two: ß matches ẞ, not "SS".
        {"STRA\xe1\xba\x9e" "E", "Stra\xc3\x9f" "e", true},  // STRAẞE / Straße
        {"Stra?e", "Stra\xc3\x9f" "e", true},
        {"STRASSE", "Stra\xc3\x9f" "e", false},
        {"stra\xc3\x9f" "e", "STRASSE", false},
        // A name that is not valid UTF-8 is compared byte by byte, ASCII folded.
        {"?", "\xe9", true},
        {"?t?", "\xe9t\xe9", true},                 // été in Latin-1
        {"\xc3\x89*", "\xc9t\xe9", false},        // É (UTF-8) is not the byte C9
        {"\xe9*", "\xe9t\xe9", true},              // a Latin-1 pattern (command line)
        {"\xc9*", "\xe9t\xe9", false},             // no folding beyond ASCII here
        {"BAD*.TXT", "bad\xff\xfe.txt", true},
        {"\xc3\xa9*", "\xc3\xa9\xff", true},     // the bytes of é are still there
        {"???", "\xc3\xa9\xff", true},             // ... and count as two
        {"??", "\xc3\xa9\xff", false},
        {"??", "\xc0\xaf", true},                   // an overlong "/": two bytes
        {"?", "\xc0\xaf", false},
        {"???", "\xed\xa0\x80", true},             // an encoded surrogate: three bytes
        {"\xff*", "\xc3\xbf.txt", false},          // byte FF is not ÿ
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
