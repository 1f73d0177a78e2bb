#pragma once
// The wildcard rules of "File or Folder Name:": case-insensitive, "*" any run
// of characters (also none), "?" exactly one character, "[" an ordinary
// character; "*" and "*.*" match every name, also names without a dot.
// Names are raw bytes; a name that is not valid UTF-8 is still matched.
#include <string>
#include <string_view>

namespace kes {

class NamePattern {
public:
    explicit NamePattern(std::string_view pattern);

    [[nodiscard]] bool Matches(const char* name) const;
    // True when every name matches, so that no name needs to be tested.
    [[nodiscard]] bool MatchesAll() const { return matchesAll_; }

private:
    std::string fnmatchPattern_; // the pattern with "[" turned into "[[]"
    bool matchesAll_ = false;
};

} // namespace kes
