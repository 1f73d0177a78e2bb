#pragma once
// The text form of a settings file: the classic registry export format,
// UTF-8.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\SOFTWARE\Some Key]
//   "Text"="C:\\path with \"quotes\""
//   "Number"=dword:0000000f
//   "Other"=hex(3):01,02,ff
//   @="the key's default value"
//
// A quoted text implies one final NUL in the stored data. Text without that
// NUL, with a NUL inside, with line breaks or control characters or bytes that
// are not UTF-8, a number that is not four bytes, and every other type are
// written as hex(N) bytes, wrapped with "\" continuation lines. Readers accept
// CR LF, lone CR and lone LF line ends, a UTF-8 byte order mark, ";" comment
// lines and "hex:" for type 3.
//
// Every value must have its whole form: a text its closing quote, a dword all
// eight hex digits, each hex byte two digits, a "\" continuation a next line.
// So a file cut short in the middle of a value is damaged, not read as a
// shorter value. (A comma after the last hex byte is accepted only on a line
// that has its line end.)
#include "platform/RegTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace kes::platform {

// Parses a settings file whose sections are named below `rootName`
// ("HKEY_CURRENT_USER"). An empty text is an empty tree; any line that cannot
// be read makes the whole text damaged (nullopt).
std::optional<RegTree> ParseRegText(std::string_view text, std::string_view rootName);

// Writes the tree with CR LF line ends; ParseRegText reads it back to the same
// tree.
std::string FormatRegText(const RegTree& tree, std::string_view rootName);

} // namespace kes::platform
