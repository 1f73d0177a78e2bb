#include "platform/RegText.h"

#include <charconv>
#include <vector>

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

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameKeyPath(s.substr(0, prefix.size()), prefix);
}

// Splits at CR LF, lone CR and lone LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Reads a quoted text starting at s[pos] == '"'; leaves pos after the
// closing quote. Only \\ and \" are escapes.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (size_t i = pos + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return false;
            c = s[++i];
        }
        out += c;
    }
    return false; // no closing quote
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool ParseHexNumber(std::string_view digits, size_t maxDigits, std::uint32_t& out) {
    if (digits.empty() || digits.size() > maxDigits) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out, 16);
    return ec == std::errc() && end == digits.data() + digits.size();
}

// "01,02, ff" -> bytes; a comma after the last byte is accepted.
bool ParseHexBytes(std::string_view list, std::string& out) {
    out.clear();
    list = Trim(list);
    if (list.empty()) return true;
    if (list.back() == ',') list.remove_suffix(1);
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string_view token = Trim(list.substr(start, comma - start));
        std::uint32_t byte = 0;
        if (!ParseHexNumber(token, 2, byte)) return false;
        out += static_cast<char>(byte);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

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

class Parser {
public:
    Parser(std::string_view text, std::string_view root) : lines_(SplitLines(text)), root_(root) {}

    std::optional<RegTree> run() {
        size_t i = 0;
        while (i < lines_.size() && Trim(lines_[i]).empty())
            ++i;
        if (i == lines_.size()) return RegTree{}; // an empty file holds no settings
        if (TrimRight(lines_[i]) != kHeader) return std::nullopt;
        for (++i; i < lines_.size(); ++i) {
            std::string_view line = TrimLeft(lines_[i]);
            if (line.empty() || line.front() == ';') continue;
            bool ok = line.front() == '[' ? readSection(line) : readValue(line, i);
            if (!ok) return std::nullopt;
        }
        return std::move(tree_);
    }

private:
    bool readSection(std::string_view line) {
        line = TrimRight(line);
        if (line.size() < 2 || line.back() != ']') return false;
        std::string_view name = line.substr(1, line.size() - 2);
        if (!StartsWithNoCase(name, root_)) return false;
        name.remove_prefix(root_.size());
        if (!name.empty() && name.front() != '\\') return false; // another root
        key_ = NormalizeKeyPath(name);
        inSection_ = true;
        return tree_.addSection(key_) != RegEdit::Refused;
    }

    bool readValue(std::string_view line, size_t& index) {
        if (!inSection_) return false;
        RegValue value;
        size_t pos = 0;
        if (line.front() == '@') {
            pos = 1;
        } else if (!ReadQuoted(line, pos, value.name)) {
            return false;
        }
        std::string_view rest = TrimLeft(line.substr(pos));
        if (rest.empty() || rest.front() != '=') return false;
        rest = TrimLeft(rest.substr(1));
        if (!readData(rest, index, value)) return false;
        // A second line for the same name replaces the first, as an import does.
        return tree_.setValue(key_, std::move(value)) != RegEdit::Refused;
    }

    bool readData(std::string_view rest, size_t& index, RegValue& value) {
        if (!rest.empty() && rest.front() == '"') {
            size_t pos = 0;
            if (!ReadQuoted(rest, pos, value.data)) return false;
            if (!Trim(rest.substr(pos)).empty()) return false;
            value.type = kRegSz;
            value.data += '\0';
            return true;
        }
        if (StartsWithNoCase(rest, "dword:")) {
            std::uint32_t number = 0;
            if (!ParseHexNumber(TrimRight(rest.substr(6)), 8, number)) return false;
            value.type = kRegDword;
            value.data = FourBytes(number);
            return true;
        }
        if (!StartsWithNoCase(rest, "hex")) return false;
        rest.remove_prefix(3);
        value.type = kRegBinary;
        if (!rest.empty() && rest.front() == '(') {
            size_t close = rest.find(')');
            if (close == std::string_view::npos) return false;
            if (!ParseHexNumber(rest.substr(1, close - 1), 8, value.type)) return false;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') return false;
        rest.remove_prefix(1);
        // Join continuation lines: a line ending in "\" goes on in the next.
        std::string bytes;
        std::string_view piece = TrimRight(rest);
        while (!piece.empty() && piece.back() == '\\') {
            bytes.append(piece.substr(0, piece.size() - 1));
            if (++index >= lines_.size()) return false;
            piece = Trim(lines_[index]);
        }
        bytes.append(piece);
        return ParseHexBytes(bytes, value.data);
    }

    std::vector<std::string_view> lines_;
    std::string_view root_;
    RegTree tree_;
    std::string key_;
    bool inSection_ = false;
};

std::string FormatData(const RegValue& v, size_t lineStart) {
    if (v.type == kRegSz && !v.data.empty() && v.data.back() == '\0') {
        std::string_view text(v.data.data(), v.data.size() - 1);
        if (IsPlainText(text)) return Quote(text); // IsPlainText also rules out a NUL
    }
    if (v.type == kRegDword && v.data.size() == 4) {
        char digits[9];
        std::uint32_t number = FromFourBytes(v.data);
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
