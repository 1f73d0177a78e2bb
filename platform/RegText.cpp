/*
 * Reads and writes REGEDIT4 text for the keys below one root name. ParseRegText drops a UTF-8 byte
 * order mark and runs a one-pass Parser. LineReader yields the lines, and the first non-blank line
 * must be the header. Each "[...]" line picks the current section of the RegTree, and each value
 * line becomes a RegValue with quoted, dword or hex data; hex data may span lines that end in a
 * backslash. Any malformed line fails the whole parse. FormatRegText writes a tree back with CR LF
 * line ends, wrapping long hex lists.
 */
#include "platform/RegText.h"

#include <charconv>

namespace kes::platform {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kEol = "\r\n";
// Hex lines are wrapped once they pass this width, as an export does.
constexpr size_t kHexLineWidth = 76;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    return TrimRight(TrimLeft(s));
}

// The prefix is compared through SameKeyPath rather than byte for byte.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameKeyPath(s.substr(0, prefix.size()), prefix);
}

// Hands out the lines of a text one at a time, split at CR LF, lone CR and
// lone LF, and tells whether a line had its line end (the last line of a file
// cut short has none).
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // For "a\r\nb", the first call gives "a" with ended true and steps over both CR and LF. The
    // second gives "b" with ended false, and the third returns false.
    bool next(std::string_view& line, bool& ended) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find_first_of("\r\n", pos_);
        ended = end != std::string_view::npos;
        if (!ended) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = end;
        if (ended) {
            pos_ += (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1;
        }
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Reads a quoted text starting at s[pos] == '"'; leaves pos after the
// closing quote. Only \\ and \" are escapes.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out) {
    // For "x\"y" the output is x"y, and pos ends just after the closing quote. A backslash before
    // any other character, or a missing closing quote, fails.
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    size_t i = pos + 1;
    while (true) {
        const size_t special = s.find_first_of("\"\\", i);
        if (special == std::string_view::npos) return false; // no closing quote
        out.append(s.substr(i, special - i));
        if (s[special] == '"') {
            pos = special + 1;
            return true;
        }
        if (special + 1 >= s.size() || (s[special + 1] != '\\' && s[special + 1] != '"'))
            return false;
        out += s[special + 1];
        i = special + 2;
    }
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Escapes exactly the two characters ReadQuoted unescapes, so a quoted name reads back
        // unchanged.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1 to `maxDigits` hex digits, or exactly `maxDigits` when `exact`.
bool ParseHexNumber(std::string_view digits, size_t maxDigits, bool exact, std::uint32_t& out) {
    if (digits.empty() || digits.size() > maxDigits || (exact && digits.size() != maxDigits))
        return false;
    out = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        out = (out << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

// "01,02, ff" -> bytes: each byte is two hex digits. A comma after the last
// byte is accepted only when `whole`: on a line cut short it shows that
// more was to come.
bool ParseHexBytes(std::string_view list, bool whole, std::string& out) {
    out.clear();
    list = Trim(list);
    if (list.empty()) return true;
    // "01,02," yields two bytes only when the line had its line end; without one, the list was cut
    // off mid-value.
    if (list.back() == ',') {
        if (!whole) return false;
        list.remove_suffix(1);
    }
    out.reserve(list.size() / 3 + 1);
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        // When no comma is left, comma is npos and substr takes the rest of the list. An empty
        // token, as in "01,,02", fails the two-digit check.
        std::string_view token = Trim(list.substr(start, comma - start));
        std::uint32_t byte = 0;
        if (!ParseHexNumber(token, 2, true, byte)) return false;
        out += static_cast<char>(byte);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// Little-endian: 0x12345678 becomes the bytes 78 56 34 12, the order FromFourBytes reads back.
std::string FourBytes(std::uint32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

std::uint32_t FromFourBytes(std::string_view bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return v;
}

// One pass over the text; each value goes straight into its key's section.
class Parser {
public:
    Parser(std::string_view text, std::string_view root) : lines_(text), root_(root) {}

    // Blank lines before the header are skipped, and a text of only blank lines gives an empty
    // tree rather than a failure. Lines starting with ';' are comments.
    std::optional<RegTree> run() {
        std::string_view line;
        bool ended = false;
        do {
            if (!lines_.next(line, ended)) return RegTree{}; // an empty file holds no settings
        } while (Trim(line).empty());
        if (TrimRight(line) != kHeader) return std::nullopt;
        while (lines_.next(line, ended)) {
            line = TrimLeft(line);
            if (line.empty() || line.front() == ';') continue;
            bool ok = line.front() == '[' ? readSection(line) : readValue(line, ended);
            if (!ok) return std::nullopt;
        }
        return std::move(tree_);
    }

private:
    // The caller has already seen the '['. With root "R", "[R\A]" gives section "\A" and "[R]"
    // gives the root itself, while "[RX]" fails as another root.
    bool readSection(std::string_view line) {
        line = TrimRight(line);
        if (line.size() < 2 || line.back() != ']') return false;
        std::string_view name = line.substr(1, line.size() - 2);
        if (!StartsWithNoCase(name, root_)) return false;
        name.remove_prefix(root_.size());
        if (!name.empty() && name.front() != '\\') return false; // another root
        if (tree_.addSection(name) == RegEdit::Refused) return false;
        // addSection's result only tells whether the key was refused, so the section's index comes
        // from keyIndex.
        section_ = tree_.keyIndex(name);
        return section_ != RegTree::npos;
    }

    bool readValue(std::string_view line, bool ended) {
        if (section_ == RegTree::npos) return false;
        RegValue value;
        size_t pos = 0;
        // "@" stands for the default value, which keeps an empty name; FormatRegText writes an
        // empty name back as "@".
        if (line.front() == '@') {
            pos = 1;
        } else if (!ReadQuoted(line, pos, value.name)) {
            return false;
        }
        std::string_view rest = TrimLeft(line.substr(pos));
        if (rest.empty() || rest.front() != '=') return false;
        rest = TrimLeft(rest.substr(1));
        if (!readData(rest, ended, value)) return false;
        // A second line for the same name replaces the first, as an import does.
        return tree_.setValueAt(section_, std::move(value)) != RegEdit::Refused;
    }

    bool readData(std::string_view rest, bool ended, RegValue& value) {
        if (!rest.empty() && rest.front() == '"') {
            size_t pos = 0;
            if (!ReadQuoted(rest, pos, value.data)) return false;
            if (!Trim(rest.substr(pos)).empty()) return false;
            // String data is stored with a terminating NUL, the form FormatData checks for before
            // it writes a string quoted.
            value.type = kRegSz;
            value.data += '\0';
            return true;
        }
        if (StartsWithNoCase(rest, "dword:")) {
            // Always all eight digits: fewer is a number cut short.
            std::uint32_t number = 0;
            if (!ParseHexNumber(TrimRight(rest.substr(6)), 8, true, number)) return false;
            value.type = kRegDword;
            value.data = FourBytes(number);
            return true;
        }
        if (!StartsWithNoCase(rest, "hex")) return false;
        rest.remove_prefix(3);
        value.type = kRegBinary;
        // "hex(7):" sets type 7, read as up to eight hex digits; a plain "hex:" keeps the binary
        // type.
        if (!rest.empty() && rest.front() == '(') {
            size_t close = rest.find(')');
            if (close == std::string_view::npos) return false;
            if (!ParseHexNumber(rest.substr(1, close - 1), 8, false, value.type)) return false;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') return false;
        rest.remove_prefix(1);
        // Join continuation lines: a line ending in "\" goes on in the next.
        std::string_view piece = TrimRight(rest);
        // Without a trailing backslash the rest of the line is the whole list, and ended decides
        // whether a final comma is allowed.
        if (piece.empty() || piece.back() != '\\') return ParseHexBytes(piece, ended, value.data);
        std::string bytes;
        while (!piece.empty() && piece.back() == '\\') {
            bytes.append(piece.substr(0, piece.size() - 1));
            std::string_view next;
            // A continuation needs a following line, so a backslash on a line without a line end,
            // or at the end of the text, fails.
            if (!ended || !lines_.next(next, ended)) return false;
            piece = Trim(next);
        }
        // Pieces are joined with no separator, so each continued line must end with a comma before
        // its backslash, as FormatData writes it.
        bytes.append(piece);
        return ParseHexBytes(bytes, ended, value.data);
    }

    LineReader lines_;
    std::string_view root_;
    RegTree tree_;
    size_t section_ = RegTree::npos;
};

// lineStart is the column where the data begins, so wrapping counts the name and "=" already on
// the line. A string is quoted only when its text before the final NUL is plain, and a dword is
// written as one only when it is exactly four bytes. Everything else goes out as hex bytes.
std::string FormatData(const RegValue& v, size_t lineStart) {
    if (v.type == kRegSz && !v.data.empty() && v.data.back() == '\0') {
        std::string_view text(v.data.data(), v.data.size() - 1);
        if (IsPlainText(text)) return Quote(text); // IsPlainText also rules out a NUL
    }
    if (v.type == kRegDword && v.data.size() == 4) {
        char digits[9];
        std::uint32_t number = FromFourBytes(v.data);
        // Fills the digits from the right, four bits at a time: 0x1a2b gives "00001a2b", always
        // the eight digits the reader requires.
        for (int i = 7; i >= 0; --i, number >>= 4)
            digits[i] = "0123456789abcdef"[number & 0xF];
        digits[8] = '\0';
        return std::string("dword:") + digits;
    }
    std::string out;
    if (v.type == kRegBinary) {
        out = "hex:";
    } else {
        char digits[9];
        // Any other type is written as hex(type): with the type in lower-case hex and no leading
        // zeros, which readData reads back.
        auto res = std::to_chars(digits, digits + sizeof digits, v.type, 16);
        out = "hex(" + std::string(digits, res.ptr) + "):";
    }
    size_t column = lineStart + out.size();
    for (size_t i = 0; i < v.data.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(v.data[i]);
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 0xF];
        column += 2;
        if (i + 1 == v.data.size()) break;
        out += ',';
        ++column;
        // Once a comma carries the column past 76, the line breaks after a backslash and goes on
        // indented by two spaces, so the column restarts at 2. The last byte gets no comma and so
        // never causes a break.
        if (column > kHexLineWidth) {
            out += '\\';
            out += kEol;
            out += "  ";
            column = 2;
        }
    }
    return out;
}

} // namespace

std::optional<RegTree> ParseRegText(std::string_view text, std::string_view rootName) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return Parser(text, rootName).run();
}

std::string FormatRegText(const RegTree& tree, std::string_view rootName) {
    std::string out(kHeader);
    out += kEol;
    for (const RegKey& key : tree.keys()) {
        out += kEol;
        out += '[';
        out += rootName;
        // The root key has an empty path and is written as [root]; any other key is written as
        // [root\path], which readSection takes apart again.
        if (!key.path.empty()) out += '\\' + key.path;
        out += ']';
        out += kEol;
        for (const RegValue& v : key.values) {
            std::string line = v.name.empty() ? std::string("@") : Quote(v.name);
            line += '=';
            line += FormatData(v, line.size());
            out += line;
            out += kEol;
        }
    }
    out += kEol;
    return out;
}

} // namespace kes::platform
