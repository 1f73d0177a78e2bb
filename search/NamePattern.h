#pragma once
// The wildcard rules of "File or Folder Name:": case-insensitive, "*" any run
// of characters (also none), "?" exactly one character, "[" an ordinary
// character; "*" and "*.*" match every name, also names without a dot.
//
// Names and patterns are raw bytes read as UTF-8 whatever the process locale
// is, so the window and kestrane-cli match alike: "?" is one character ("é"
// too), and case is folded beyond ASCII ("É*" matches "é.txt") by the simple
// lower-case mapping of Unicode. A name (or pattern) that is not valid UTF-8
// is compared byte by byte, ASCII letters folded.
#include <string>
#include <string_view>
#include <vector>

namespace kes {

class NamePattern {
public:
    explicit NamePattern(std::string_view pattern);

    [[nodiscard]] bool Matches(const char* name) const;
    // True when every name matches, so that no name needs to be tested.
    [[nodiscard]] bool MatchesAll() const { return matchesAll_; }

private:
    // The pattern as folded characters (empty when it is not valid UTF-8)
    // and as folded bytes; "*" and "?" are kept as marks outside both ranges.
    std::vector<char32_t> characters_;
    std::vector<char32_t> bytes_;
    bool patternIsUtf8_ = true;
    bool matchesAll_ = false;
};

} // namespace kes
