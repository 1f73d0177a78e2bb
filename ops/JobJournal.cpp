/*
 * Writes and reads the job journal, one JSON object per line. The Writer builds each line in
 * `pending_` and hands it to `Put`, which writes it only when asked to: `Begin` is `Intend` plus
 * `Send`, while `Done` and `Withdraw` lines wait for the next write, `Flush` or `Finish`. `Read`
 * loads the whole file, splits it on newlines and parses each line with the small `Parser`. The
 * first line must be a header; action lines are indexed by their number, confirmations fill in
 * those records, and withdrawn records are dropped at the end. Paths go out through `AppendPath`
 * and come back through `PathValue`, which accepts either the plain form or the base64 form.
 */
#include "ops/JobJournal.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::ops::JobJournal {
namespace {

// The base64 alphabet in order: a character's position is its 6-bit value, and `FromBase64` finds
// that position by searching this table.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs each three bytes into 24 bits and emits four characters. A tail of one or two bytes is
// padded with '='. For 4 bytes it reserves (4+2)/3*4 = 8; the loop encodes bytes 0..2, and byte 3
// gives two characters plus "==".
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // `i + 2 < size` keeps the loop to whole triples: for size 5 it runs only at i = 0 and leaves
    // two bytes for the tail.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                           (unsigned char)bytes[i + 2];
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= (unsigned char)bytes[i + 1] << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        // With two tail bytes, the third character carries the low four bits of the second byte;
        // with one tail byte it is padding.
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gathers 6 bits per character and emits a byte whenever 8 or more are held; decoding stops at the
// first '='. Example "QQ==": 16, then 16<<6|16 = 1040 with 12 bits, so bits becomes 4 and
// (1040>>4)&0xFF = 65 ('A'). Any character outside the alphabet makes the whole value unreadable.
std::optional<std::string> FromBase64(std::string_view text) {
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        // Only the 64 alphabet characters are searched, not the terminating NUL, so a NUL byte in
        // `text` is rejected.
        const char* at = std::char_traits<char>::find(kBase64, 64, c);
        if (!at) return std::nullopt;
        // Bits shifted off the top are not needed: each byte is read as `(v >> bits) & 0xFF`, and
        // `bits` is below 8 after every output.
        v = (v << 6) | unsigned(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((v >> bits) & 0xFF);
        }
    }
    return out;
}

// The appenders below write straight into the line being built: the journal
// takes one line per file of a job, and must cost next to nothing.
template <typename Number>
void AppendNumber(std::string& line, std::string_view key, Number value) {
    // `key` carries its own comma, quotes and colon. `to_chars` writes decimal digits without
    // allocating, and 24 characters hold any 64-bit value with its sign.
    line += key;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, std::size_t(end - digits));
}

void AppendIdentity(std::string& line, const Identity& id) {
    // An unknown identity writes no fact fields. On reading, `IdentityFrom` needs all five fields
    // to count the identity as known.
    if (!id.known) return;
    AppendNumber(line, ",\"size\":", id.size);
    AppendNumber(line, ",\"mtime\":", id.mtimeSeconds);
    AppendNumber(line, ",\"mtime_ns\":", id.mtimeNanoseconds);
    AppendNumber(line, ",\"ino\":", id.inode);
    AppendNumber(line, ",\"dev\":", id.device);
}

// `utf8` as a JSON string: runs of plain characters are copied whole.
void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != 0x7F && byte != '"' && byte != '\\') continue;
        out.append(utf8.substr(run, i - run));
        run = i + 1;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    out.append(utf8.substr(run));
    out += '"';
}

// A cheap test done before the full UTF-8 validation.
bool IsAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// `,"name":"..."` or `,"name64":"..."` (without the comma when `first`).
void AppendPath(std::string& out, std::string_view name, std::string_view bytes, bool first = false) {
    // `first` is used only by `PathField`, which builds a field that stands alone.
    if (!first) out += ',';
    out += '"';
    out += name;
    // Bytes that are not valid UTF-8 go out as base64 under the name with "64" added, so "src"
    // becomes "src64". `PathValue` looks for the plain name first, then that one.
    if (IsAscii(bytes) || platform::IsValidUtf8(bytes)) {
        out += "\":";
        AppendJsonString(out, bytes);
    } else {
        out += "64\":\"";
        out += Base64(bytes);
        out += '"';
    }
}

// --- the line parser ---

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Parses one flat object that must fill the whole line. With a duplicated key, the last value
    // wins. A trailing comma before '}' fails, because after ',' `String` requires a '"'.
    std::optional<std::map<std::string, Value>> Object() {
        std::map<std::string, Value> fields;
        Space();
        if (!Eat('{')) return std::nullopt;
        Space();
        if (Eat('}')) return End(fields);
        for (;;) {
            Space();
            auto key = String();
            if (!key) return std::nullopt;
            Space();
            if (!Eat(':')) return std::nullopt;
            Space();
            auto value = AnyValue();
            if (!value) return std::nullopt;
            fields[*key] = std::move(*value);
            Space();
            if (Eat(',')) continue;
            if (Eat('}')) return End(fields);
            return std::nullopt;
        }
    }

private:
    // Only whitespace may follow the closing brace, so "{}x" is no object.
    std::optional<std::map<std::string, Value>> End(std::map<std::string, Value>& fields) {
        Space();
        if (i_ != s_.size()) return std::nullopt;
        return std::move(fields);
    }
    // Newline is not skipped: `Read` has already split the text on '\n', and a '\r' left before
    // the newline is tolerated here.
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    bool Eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Encodes a code point in one to four bytes; e.g. U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and
    // 0x80|(0xE9&0x3F) = 0xA9.
    static void AppendUtf8(std::string& out, char32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    // Consumes exactly four hex digits of either case; it fails when fewer than four characters
    // remain.
    std::optional<unsigned> Hex4() {
        if (i_ + 4 > s_.size()) return std::nullopt;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else return std::nullopt;
        }
        return v;
    }
    // Raw bytes of 0x20 and above are copied as they are, so UTF-8 text passes through. A raw
    // control byte or a missing closing quote makes the string unreadable.
    std::optional<std::string> String() {
        if (!Eat('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            switch (s_[i_++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto hi = Hex4();
                if (!hi) return std::nullopt;
                char32_t cp = *hi;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    if (!Eat('\\') || !Eat('u')) return std::nullopt;
                    auto lo = Hex4();
                    if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }
    // A nested object or array, skipped over (strings inside it respected).
    bool SkipNested() {
        // The first character is the opening '{' or '[', which raises depth to 1. Strings are
        // consumed through `String`, so braces inside them do not count. The value ends when depth
        // falls back to 0.
        int depth = 0;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '"') {
                if (!String()) return false;
                continue;
            }
            ++i_;
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }
    // Picks the kind of value from its first character. Literals are matched as prefixes, and
    // whatever follows them is then checked by `Object`, which expects ',' or '}'.
    std::optional<Value> AnyValue() {
        Value v;
        if (i_ >= s_.size()) return std::nullopt;
        const char c = s_[i_];
        if (c == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            v.kind = Value::Kind::String;
            v.text = std::move(*text);
            return v;
        }
        if (c == '{' || c == '[') {
            const std::size_t start = i_;
            if (!SkipNested()) return std::nullopt;
            v.kind = Value::Kind::Nested;
            v.text = std::string(s_.substr(start, i_ - start));
            return v;
        }
        for (const auto& [word, kind, flag] :
             {std::tuple{std::string_view("true"), Value::Kind::Bool, true},
              std::tuple{std::string_view("false"), Value::Kind::Bool, false},
              std::tuple{std::string_view("null"), Value::Kind::Null, false}}) {
            if (s_.substr(i_, word.size()) == word) {
                i_ += word.size();
                v.kind = kind;
                v.flag = flag;
                return v;
            }
        }
        // Numbers are scanned loosely as any run of digits, '.', 'e', 'E', '+' and '-', and kept
        // as written. `Number` and `Unsigned` decide later whether the text is an integer: "1.5"
        // is kept here, but `stoll` stops at '.', so used = 1 ≠ 3 and it is rejected there.
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == '.' ||
                                  s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == '+' || s_[i_] == '-'))
            ++i_;
        if (i_ == start) return std::nullopt;
        v.kind = Value::Kind::Number;
        v.text = std::string(s_.substr(start, i_ - start));
        return v;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// The whole text must be consumed. A value out of range throws `out_of_range`, which is turned
// into nullopt.
std::optional<std::int64_t> Number(const std::map<std::string, Value>& f, const std::string& name) {
    const auto it = f.find(name);
    if (it == f.end() || it->second.kind != Value::Kind::Number) return std::nullopt;
    try {
        std::size_t used = 0;
        const long long n = std::stoll(it->second.text, &used);
        if (used != it->second.text.size()) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::uint64_t> Unsigned(const std::map<std::string, Value>& f, const std::string& name) {
    const auto it = f.find(name);
    if (it == f.end() || it->second.kind != Value::Kind::Number) return std::nullopt;
    try {
        std::size_t used = 0;
        const unsigned long long n = std::stoull(it->second.text, &used);
        // A leading '-' is refused, because `stoull` accepts negative text and wraps it, e.g. "-1"
        // becomes 18446744073709551615.
        if (used != it->second.text.size() || it->second.text[0] == '-') return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

// A missing or non-string field reads as an empty string.
std::string Text(const std::map<std::string, Value>& f, const std::string& name) {
    const auto it = f.find(name);
    return it != f.end() && it->second.kind == Value::Kind::String ? it->second.text : std::string();
}

// The identity is known only when all five facts are present and parse. Otherwise it stays
// unknown, which `Read` treats as a confirmation without facts.
Identity IdentityFrom(const std::map<std::string, Value>& f) {
    Identity id;
    const auto size = Unsigned(f, "size");
    const auto mtime = Number(f, "mtime");
    const auto ns = Number(f, "mtime_ns");
    const auto ino = Unsigned(f, "ino");
    const auto dev = Unsigned(f, "dev");
    if (!size || !mtime || !ns || !ino || !dev) return id;
    id.known = true;
    id.size = *size;
    id.mtimeSeconds = *mtime;
    id.mtimeNanoseconds = std::int32_t(*ns);
    id.inode = *ino;
    id.device = *dev;
    return id;
}

} // namespace

std::string_view ActionName(Action action) {
    switch (action) {
    case Action::Move: return "move";
    case Action::Copy: return "copy";
    case Action::Delete: return "delete";
    case Action::MakeFolder: return "mkdir";
    case Action::LeaveBehind: return "leave";
    case Action::Remove: return "remove";
    case Action::RemoveFolder: return "rmdir";
    }
    // Reached only for a value outside the enumerators.
    return "move";
}

// Searches the seven names. An unknown name yields nullopt, which `Read` counts as damage.
std::optional<Action> ActionNamed(std::string_view name) {
    for (const Action a : {Action::Move, Action::Copy, Action::Delete, Action::MakeFolder,
                           Action::LeaveBehind, Action::Remove, Action::RemoveFolder})
        if (ActionName(a) == name) return a;
    return std::nullopt;
}

Identity IdentityOf(const platform::SourceFacts& facts) {
    Identity id;
    // Nothing at the path gives an unknown identity, and the line then carries no facts.
    if (facts.kind == platform::SourceFacts::Kind::Missing) return id;
    id.known = true;
    id.size = facts.size;
    id.mtimeSeconds = facts.modified.seconds;
    // Negative nanoseconds are stored as 0.
    id.mtimeNanoseconds = facts.modified.nanoseconds < 0 ? 0 : facts.modified.nanoseconds;
    id.inode = std::uint64_t(facts.inode);
    id.device = std::uint64_t(facts.device);
    return id;
}

Identity IdentityAt(const std::string& path) {
    return IdentityOf(platform::ReadSourceFacts(path));
}

// Both sides must be known: two unknown identities never match.
bool SameContentFacts(const Identity& a, const Identity& b) {
    return a.known && b.known && a.size == b.size && a.mtimeSeconds == b.mtimeSeconds &&
           a.mtimeNanoseconds == b.mtimeNanoseconds;
}

bool SameFile(const Identity& a, const Identity& b) {
    return SameContentFacts(a, b) && a.inode == b.inode && a.device == b.device;
}

std::string JsonString(std::string_view utf8) {
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

std::string PathField(std::string_view name, std::string_view bytes) {
    std::string out;
    AppendPath(out, name, bytes, true);
    return out;
}

// Bad base64 under "name64" yields nullopt, the same as no field at all.
std::optional<std::string> PathValue(const std::map<std::string, Value>& fields,
                                     const std::string& name) {
    if (const auto it = fields.find(name); it != fields.end() && it->second.kind == Value::Kind::String)
        return it->second.text;
    if (const auto it = fields.find(name + "64");
        it != fields.end() && it->second.kind == Value::Kind::String)
        return FromBase64(it->second.text);
    return std::nullopt;
}

// --- Writer ---

Writer::~Writer() {
    // Queued `Done` and `Withdraw` lines are written and synced before closing. `Flush` is guarded
    // by `fd_` inside, since a failed write already closes the file.
    if (fd_ >= 0) {
        Flush();
        ::close(fd_);
    }
}

// The header reads like {"journal":"kestrane","format":1,"kind":"job",...}. It is written at once,
// and the result is false when `fd` was negative or that write failed.
bool Writer::Start(int fd, std::string path, std::string_view kind, std::string_view fields) {
    fd_ = fd;
    path_ = std::move(path);
    std::string line = "{\"journal\":\"kestrane\",\"format\":" + std::to_string(kFormat) +
                       ",\"kind\":" + JsonString(kind);
    if (!fields.empty()) line += "," + std::string(fields);
    line += "}\n";
    Put(line, true);
    return fd_ >= 0;
}

// With `now` false, the line only joins `pending_`. With it true, everything pending is written,
// looping over partial writes and retrying after EINTR.
void Writer::Put(std::string_view line, bool now) {
    if (fd_ < 0) return;
    pending_ += line;
    if (!now) return;
    std::string_view rest = pending_;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // A journal that cannot be written stops; the run goes on without it.
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
            break;
        }
        rest.remove_prefix(std::size_t(n));
    }
    // Cleared even after a failed write. Once `fd_` is -1, every later call does nothing.
    pending_.clear();
}

std::uint64_t Writer::Begin(Action action, std::string_view source, std::string_view folder,
                            const Identity& before, std::string_view detail) {
    // Lines queued earlier by `Done` or `Withdraw` go out in the same write, ahead of this one.
    const std::uint64_t seq = Intend(action, source, folder, before, detail);
    Send();
    return seq;
}

std::uint64_t Writer::Intend(Action action, std::string_view source, std::string_view folder,
                             const Identity& before, std::string_view detail) {
    if (fd_ < 0) return 0;
    // Numbers start at 1, so 0 can mean "no journal"; `Done` and `Withdraw` ignore 0.
    const std::uint64_t seq = next_++;
    // E.g. {"n":3,"op":"move","src":"/a/x","to":"/b","size":...}; `Read` reads an absent "to" as
    // an empty folder.
    AppendNumber(pending_, "{\"n\":", seq);
    pending_ += ",\"op\":\"";
    pending_ += ActionName(action);
    pending_ += '"';
    AppendPath(pending_, "src", source);
    if (!folder.empty()) AppendPath(pending_, "to", folder);
    if (!detail.empty()) {
        pending_ += ",\"kind\":";
        AppendJsonString(pending_, detail);
    }
    AppendIdentity(pending_, before);
    pending_ += "}\n";
    return seq;
}

void Writer::Send() {
    Put({}, true);
}

// Only queued: the reader drops the record with this number, and a later confirmation of it counts
// as damage.
void Writer::Withdraw(std::uint64_t seq) {
    if (fd_ < 0 || seq == 0) return;
    AppendNumber(pending_, "{\"n\":", seq);
    pending_ += ",\"withdrawn\":true}\n";
}

// "new" is always written; the identity fields are written only when `after` is known.
void Writer::Done(std::uint64_t seq, std::string_view result, const Identity& after) {
    if (fd_ < 0 || seq == 0) return;
    AppendNumber(pending_, "{\"n\":", seq);
    pending_ += ",\"ok\":true";
    AppendPath(pending_, "new", result);
    AppendIdentity(pending_, after);
    pending_ += "}\n";
}

void Writer::Flush() {
    if (fd_ < 0) return;
    Put({}, true);
    // `Put` may have closed the file, hence the second check. EINVAL from fdatasync means the file
    // does not support syncing, and that is not recorded.
    if (fd_ >= 0 && ::fdatasync(fd_) != 0 && errno != EINVAL) error_ = errno;
}

// After this, every call is a no-op because `fd_` is -1.
void Writer::Finish(std::string_view fields) {
    if (fd_ < 0) return;
    std::string line = "{\"end\":true";
    if (!fields.empty()) line += "," + std::string(fields);
    line += "}\n";
    Put(line, true);
    Flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// --- reading ---

std::optional<std::map<std::string, Value>> ParseLine(std::string_view line) {
    return Parser(line).Object();
}

// Reads the whole file in 64 KiB chunks, retrying after EINTR. An open or read error returns at
// once, with no records.
Journal Read(const std::string& path) {
    Journal journal;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        journal.error = errno;
        return journal;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            journal.error = errno;
            ::close(fd);
            return journal;
        }
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);

    // Maps an action number to the index in `records` of the latest line that named it.
    std::map<std::uint64_t, std::size_t> bySeq;
    std::vector<std::size_t> withdrawn; // records of actions named but never started
    std::size_t start = 0;
    bool header = true;
    // Reading stops at the first bad line. Records read before it are kept, and `damaged` tells
    // the caller.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Text after the last newline is a line whose write never ended.
        if (end == std::string::npos) {
            journal.damaged = true; // the last line was cut short
            break;
        }
        const auto fields = ParseLine(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (!fields) {
            journal.damaged = true;
            break;
        }
        // The first line must be a header naming "kestrane". Anything else sets EINVAL and reads
        // no further.
        if (header) {
            if (Text(*fields, "journal") != "kestrane") {
                journal.error = EINVAL;
                return journal;
            }
            journal.kind = Text(*fields, "kind");
            journal.version = Text(*fields, "version");
            journal.started = Number(*fields, "started").value_or(0);
            journal.operations = Text(*fields, "operations");
            journal.logPath = PathValue(*fields, "log").value_or("");
            header = false;
            ++journal.wholeLines;
            continue;
        }
        if (fields->contains("journal")) {
            // An undo journal holds one header per run of undo.
            ++journal.wholeLines;
            continue;
        }
        if (fields->contains("end")) {
            journal.finished = true;
            if (auto log = PathValue(*fields, "log")) journal.logPath = *log;
            ++journal.wholeLines;
            continue;
        }
        // Every line other than a header or an end line needs a valid "n".
        const auto seq = Unsigned(*fields, "n");
        if (!seq) {
            journal.damaged = true;
            break;
        }
        if (fields->contains("withdrawn")) {
            const auto it = bySeq.find(*seq);
            if (it == bySeq.end()) {
                journal.damaged = true;
                break;
            }
            // Removal is deferred so that the indices held in `bySeq` stay valid while reading
            // goes on.
            withdrawn.push_back(it->second);
            bySeq.erase(it);
            ++journal.wholeLines;
            continue;
        }
        if (fields->contains("ok")) {
            const auto it = bySeq.find(*seq);
            const auto result = PathValue(*fields, "new");
            if (it == bySeq.end() || !result) {
                journal.damaged = true;
                break;
            }
            Record& r = journal.records[it->second];
            r.done = true;
            r.result = *result;
            r.after = IdentityFrom(*fields);
            // A confirmation without facts: the result is the source itself (a rename).
            if (!r.after.known) r.after = r.before;
        } else {
            const auto action = ActionNamed(Text(*fields, "op"));
            const auto source = PathValue(*fields, "src");
            if (!action || !source) {
                journal.damaged = true;
                break;
            }
            Record r;
            r.seq = *seq;
            r.action = *action;
            r.source = *source;
            r.folder = PathValue(*fields, "to").value_or("");
            r.detail = Text(*fields, "kind");
            r.before = IdentityFrom(*fields);
            // A later run of undo numbers its actions afresh: the latest line wins.
            bySeq[*seq] = journal.records.size();
            journal.records.push_back(std::move(r));
        }
        ++journal.wholeLines;
    }
    // Erasing from the highest index down keeps the lower indices valid: withdrawn {1, 4} erases
    // 4, then 1.
    std::sort(withdrawn.begin(), withdrawn.end());
    for (auto it = withdrawn.rbegin(); it != withdrawn.rend(); ++it)
        journal.records.erase(journal.records.begin() + std::ptrdiff_t(*it));
    // An empty file, or one whose first line would not parse, leaves `header` true and so reports
    // EINVAL.
    journal.opened = !header;
    if (header && journal.error == 0) journal.error = EINVAL;
    return journal;
}

} // namespace kes::ops::JobJournal
