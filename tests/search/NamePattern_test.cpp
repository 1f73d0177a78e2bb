#include "search/NamePattern.h"

#include <gtest/gtest.h>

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

TEST(NamePattern, OnlyStarPatternsMatchEverythingWithoutTesting) {
    EXPECT_TRUE(NamePattern("*.*").MatchesAll());
    EXPECT_TRUE(NamePattern("**").MatchesAll());
    EXPECT_FALSE(NamePattern("*.txt").MatchesAll());
    EXPECT_FALSE(NamePattern("").MatchesAll());
}

} // namespace
} // namespace kes
