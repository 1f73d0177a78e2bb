#include "search/NamePattern.h"

#include <fnmatch.h>

namespace kes {

NamePattern::NamePattern(std::string_view pattern) {
    // A run of stars matches everything, and "*.*" does too: a user of the
    // pattern means "every name", dot or not.
    matchesAll_ = pattern == "*.*" ||
                  (!pattern.empty() && pattern.find_first_not_of('*') == std::string_view::npos);
    fnmatchPattern_.reserve(pattern.size() + 8);
    for (const char c : pattern) {
        // "[" opens a character class for fnmatch; here it is a plain
        // character, which fnmatch spells as a class holding only "[".
        if (c == '[')
            fnmatchPattern_ += "[[]";
        else
            fnmatchPattern_ += c;
    }
}

bool NamePattern::Matches(const char* name) const {
    if (matchesAll_) return true;
    // FNM_NOESCAPE: a backslash is an ordinary character of a name.
    // No FNM_PERIOD: "*" also matches a leading dot.
    return fnmatch(fnmatchPattern_.c_str(), name, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

} // namespace kes
