#pragma once
// Text for a terminal: a file name may hold escape sequences or line breaks
// that would recolour the terminal or forge lines of the output.
#include <string>
#include <string_view>

namespace kes::cli {

// Writes control characters as escapes, as `ls -b` does: \a \b \t \n \v \f \r
// by name, other C0 controls, DEL and the C1 controls U+0080..U+009F as
// octal bytes (\033, \177, \302\233), bytes that are not valid UTF-8 as
// octal too, and a backslash as \\ so that no escape can be faked. Every
// other character is kept as it is.
std::string EscapeForTerminal(std::string_view utf8);

} // namespace kes::cli
