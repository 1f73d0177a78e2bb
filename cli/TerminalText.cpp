/*
 * Escapes UTF-8 text one step at a time. Named C escapes are checked first, then other single-byte
 * controls become octal. Each remaining decoded sequence is kept as is, unless it is invalid or a
 * C1 control.
 */
#include "cli/TerminalText.h"

#include "platform/Utf8.h"

namespace kes::cli {
namespace {

void AppendOctal(std::string& out, unsigned char byte) {
    out += '\\';
    // Three octal digits, from the top two bits down, so 0x1B gives \033 and 0x7F gives \177.
    out += char('0' + (byte >> 6));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

// The name of a control character's C escape, or 0.
char EscapeLetter(unsigned char byte) {
    switch (byte) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

} // namespace

std::string EscapeForTerminal(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto byte = static_cast<unsigned char>(utf8[0]);
        // Checked before the control test, so tab or newline get their letter rather than octal.
        if (const char letter = EscapeLetter(byte)) {
            out += '\\';
            out += letter;
            utf8.remove_prefix(1);
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            AppendOctal(out, byte);
            utf8.remove_prefix(1);
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = platform::Utf8SequenceAt(utf8, codePoint);
        if (length == 0) { // not UTF-8: the byte alone
            AppendOctal(out, byte);
            utf8.remove_prefix(1);
            continue;
        }
        // A C1 control decodes from two bytes, so U+009B prints as \302\233; every byte of the
        // sequence goes out in octal.
        if (codePoint >= 0x80 && codePoint <= 0x9F) {
            for (std::size_t i = 0; i < length; ++i)
                AppendOctal(out, static_cast<unsigned char>(utf8[i]));
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

} // namespace kes::cli
