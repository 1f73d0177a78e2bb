/*
 * Finds the target path named by the bytes of a shell link file. ParseShellLink walks the file in
 * its fixed order: the header, the ID list it only skips, the LinkInfo it reads through
 * ReadLinkInfo, the counted strings, and the extra data blocks up to the terminal block. Every
 * read goes through Bytes, whose reads yield nullopt instead of going past the end. After that
 * walk it prefers the LinkInfo path, else the relative path joined to a folder. ReadShellLink
 * reads at most kMaxShellLinkBytes of a regular file and hands the bytes, with the file's folder,
 * to ParseShellLink.
 */
#include "platform/ShellLinkReader.h"

#include "platform/ShellLinkFormat.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::platform {
namespace {

using namespace shell_link;

// A view of the file's bytes where every read says whether it fitted.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // Checks `at` first so that `data_.size() - at` cannot wrap; adding `at + length` could
    // overflow when `length` comes from the file.
    bool fits(std::size_t at, std::size_t length) const {
        return at <= data_.size() && length <= data_.size() - at;
    }
    std::optional<std::uint32_t> u16(std::size_t at) const {
        if (!fits(at, 2)) return std::nullopt;
        return std::uint32_t(byte(at)) | std::uint32_t(byte(at + 1)) << 8;
    }
    // Little-endian: the loop starts at the highest byte and shifts it up, so bytes 01 02 03 04
    // give 0x04030201.
    std::optional<std::uint32_t> u32(std::size_t at) const {
        if (!fits(at, 4)) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | byte(at + std::size_t(i));
        return v;
    }
    // The bytes from `at` up to a NUL that lies before `end`.
    std::optional<std::string> narrowString(std::size_t at, std::size_t end) const {
        for (std::size_t i = at; i < end && i < data_.size(); ++i)
            if (data_[i] == '\0') return std::string(data_.substr(at, i - at));
        return std::nullopt;
    }
    // The UTF-16 units from `at` up to a 0 unit that lies before `end`.
    std::optional<std::u16string> wideString(std::size_t at, std::size_t end) const {
        std::u16string units;
        // Each step needs a whole unit before both `end` and the data's end, so the u16 read below
        // cannot fail; without a 0 unit in that range the result is nullopt.
        for (std::size_t i = at; i + 2 <= end && i + 2 <= data_.size(); i += 2) {
            const auto unit = static_cast<char16_t>(*u16(i));
            if (unit == 0) return units;
            units += unit;
        }
        return std::nullopt;
    }
    std::string_view slice(std::size_t at, std::size_t length) const {
        return data_.substr(at, length);
    }

private:
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::string_view data_;
};

// Encodes one code point as 1 to 4 bytes by its range; the caller passes no values above U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-8 of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string Utf8OfUnits(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

struct LinkInfoPath {
    // Set when an offset or string runs outside the LinkInfo; the caller then reports the whole
    // shortcut as Damaged.
    bool damaged = false;
    std::optional<std::string> path; // none when the LinkInfo has no local path
};

// The local path of the LinkInfo of `size` bytes at `at` (already checked to
// lie inside the file).
LinkInfoPath ReadLinkInfo(const Bytes& b, std::size_t at, std::size_t size) {
    LinkInfoPath result;
    const std::size_t end = at + size;
    const auto headerSize = b.u32(at + 4);
    const auto flags = b.u32(at + 8);
    // The caller has checked only that `size` bytes fit. The header must lie inside those bytes,
    // and so must the flags at offset 8.
    if (size < kLinkInfoHeaderSize || !headerSize || *headerSize < kLinkInfoHeaderSize ||
        *headerSize > size || !flags) {
        result.damaged = true;
        return result;
    }
    // A LinkInfo without a volume and local path is valid but names no path, so `path` stays
    // empty.
    if (!(*flags & kVolumeIdAndLocalBasePath)) return result;
    const bool hasUnicode = *headerSize >= kLinkInfoUnicodeHeaderSize;
    // Offsets are from the start of the LinkInfo and must point past its header.
    const auto stringAt = [&](std::size_t field) -> std::optional<std::size_t> {
        const auto offset = b.u32(at + field);
        // Offsets in the header or at or past the LinkInfo's end are refused, so every string
        // starts inside it.
        if (!offset || *offset < *headerSize || *offset >= size) return std::nullopt;
        return at + *offset;
    };
    const auto base = stringAt(0x10);
    const auto suffix = stringAt(0x18);
    if (!base || !suffix) {
        result.damaged = true;
        return result;
    }
    const auto narrowBase = b.narrowString(*base, end);
    const auto narrowSuffix = b.narrowString(*suffix, end);
    if (!narrowBase || !narrowSuffix) {
        result.damaged = true;
        return result;
    }
    std::string narrow = *narrowBase + *narrowSuffix;
    if (!hasUnicode) {
        result.path = std::move(narrow);
        return result;
    }
    // A Unicode offset of 0 means that form is absent.
    const auto wideBaseOffset = b.u32(at + 0x1C);
    const auto wideSuffixOffset = b.u32(at + 0x20);
    if (*wideBaseOffset == 0) {
        result.path = std::move(narrow);
        return result;
    }
    const auto wideBase = stringAt(0x1C);
    // A zero suffix offset means an empty Unicode suffix rather than damage; only a non-zero
    // offset that points outside counts as damaged.
    const auto wideSuffix = *wideSuffixOffset == 0 ? std::optional<std::size_t>() : stringAt(0x20);
    if (!wideBase || (*wideSuffixOffset != 0 && !wideSuffix)) {
        result.damaged = true;
        return result;
    }
    auto wide = b.wideString(*wideBase, end);
    const auto wideTail = wideSuffix ? b.wideString(*wideSuffix, end) : std::u16string();
    if (!wide || !wideTail) {
        result.damaged = true;
        return result;
    }
    *wide += *wideTail;
    // The byte form is exact when the Unicode form was made from it; it
    // keeps bytes that the Unicode form shows as U+FFFD.
    result.path = Utf16OfBytes(narrow) == *wide ? std::move(narrow) : Utf8OfUnits(*wide);
    return result;
}

// A counted string of the string data at `at`; moves `at` past it.
std::optional<std::string> CountedString(const Bytes& b, std::size_t& at, bool unicode) {
    // The count is in characters: a Unicode string of count 3 takes 2 + 6 bytes, a byte string 2 +
    // 3.
    const auto count = b.u16(at);
    if (!count) return std::nullopt;
    const std::size_t length = std::size_t(*count) * (unicode ? 2 : 1);
    if (!b.fits(at + 2, length)) return std::nullopt;
    std::string text;
    if (unicode) {
        std::u16string units;
        // The fits check above covers every unit, so each u16 read here succeeds.
        for (std::size_t i = 0; i < *count; ++i)
            units += static_cast<char16_t>(*b.u16(at + 2 + 2 * i));
        text = Utf8OfUnits(units);
    } else {
        text = std::string(b.slice(at + 2, length));
    }
    // The caller reads the next string from the advanced `at`, so skipped strings such as the name
    // must still be passed over with this function.
    at += 2 + length;
    return text;
}

// `relative` against `folder`, with a leading "./" taken off.
std::string Joined(std::string_view folder, std::string_view relative) {
    // An absolute relative part is returned unchanged. Else, for example, folder "/home/u" and
    // "./a.txt" give "/home/u/a.txt".
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    while (relative.substr(0, 2) == "./")
        relative.remove_prefix(2);
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    return path + std::string(relative);
}

ShellLinkTarget Problem(ShellLinkProblem problem, int error = 0) {
    ShellLinkTarget t;
    t.problem = problem;
    t.error = error;
    return t;
}

} // namespace

ShellLinkTarget ParseShellLink(std::string_view data, std::string_view linkFolder) {
    const Bytes b(data);
    // The header size and the class id: as much of them as there is must be
    // a shell link's, else this is some other file.
    std::string magic;
    for (int shift = 0; shift < 32; shift += 8)
        magic += static_cast<char>((kHeaderSize >> shift) & 0xFF);
    magic.append(reinterpret_cast<const char*>(kClassId), sizeof kClassId);
    // Only as many bytes as the file has are compared. An empty file, or one that matches the
    // first bytes of the header, passes here and is reported as Damaged below instead of
    // NotAShortcut.
    if (data.substr(0, magic.size()) != std::string_view(magic).substr(0, data.size()))
        return Problem(ShellLinkProblem::NotAShortcut);
    if (data.size() < kHeaderSize) return Problem(ShellLinkProblem::Damaged);
    // The size check above ensures the whole 0x4C-byte header is there, so this read cannot fail.
    const std::uint32_t flags = *b.u32(kFlagsOffset);
    const bool unicode = flags & kIsUnicode;
    std::size_t at = kHeaderSize;

    if (flags & kHasLinkTargetIdList) {
        const auto idListSize = b.u16(at);
        // The ID list carries no path used here; only its 16-bit size is read, to skip it.
        if (!idListSize || !b.fits(at + 2, *idListSize)) return Problem(ShellLinkProblem::Damaged);
        at += 2 + *idListSize;
    }

    std::optional<std::string> path;
    if (flags & kHasLinkInfo) {
        const auto size = b.u32(at);
        // The LinkInfo's first field is its own size, which includes those 4 bytes, so the whole
        // structure must fit from `at`.
        if (!size || !b.fits(at, *size)) return Problem(ShellLinkProblem::Damaged);
        LinkInfoPath info = ReadLinkInfo(b, at, *size);
        if (info.damaged) return Problem(ShellLinkProblem::Damaged);
        path = std::move(info.path);
        at += *size;
    }

    std::optional<std::string> relativePath;
    std::optional<std::string> workingDir;
    // The string data appears in this flag order. A string is read only when its flag is set, and
    // each one read advances `at`, even the name, arguments and icon location, which are not kept.
    for (const std::uint32_t flag :
         {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
        if (!(flags & flag)) continue;
        auto text = CountedString(b, at, unicode);
        if (!text) return Problem(ShellLinkProblem::Damaged);
        if (flag == kHasRelativePath) relativePath = std::move(text);
        if (flag == kHasWorkingDir) workingDir = std::move(text);
    }

    // The extra data blocks, up to the terminal block (a size below 4). A
    // file that ends before it was cut short.
    for (;;) {
        const auto blockSize = b.u32(at);
        if (!blockSize) return Problem(ShellLinkProblem::Damaged);
        // A size of 0 to 3 is the terminal block. Sizes 4 to 7 cannot hold a block's size and
        // signature, so they count as damaged.
        if (*blockSize < 4) break;
        if (*blockSize < 8 || !b.fits(at, *blockSize)) return Problem(ShellLinkProblem::Damaged);
        at += *blockSize;
    }

    ShellLinkTarget target;
    // An empty LinkInfo path counts as absent, so the relative path is tried next. With neither,
    // the file names no target.
    if (path && !path->empty()) {
        target.path = std::move(*path);
    } else if (relativePath && !relativePath->empty()) {
        // An empty working folder falls back to the shortcut's own folder.
        target.path = Joined(workingDir && !workingDir->empty() ? std::string_view(*workingDir)
                                                                : linkFolder,
                             *relativePath);
    } else {
        return Problem(ShellLinkProblem::NoTarget);
    }
    return target;
}

ShellLinkTarget ReadShellLink(const std::string& file) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. The type check after fstat
    // refuses it before any read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Problem(ShellLinkProblem::CannotRead, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Problem(ShellLinkProblem::CannotRead, error);
    }
    // The check is on the opened descriptor, so a name swapped after the open cannot slip a device
    // past it.
    if (!S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > kMaxShellLinkBytes) {
        ::close(fd);
        return Problem(ShellLinkProblem::NotAShortcut);
    }
    // Read one byte past the limit, so that a file that grew meanwhile is
    // still caught.
    std::string data(kMaxShellLinkBytes + 1, '\0');
    std::size_t have = 0;
    while (have < data.size()) {
        const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        // A read cut short by a signal is retried; any other error closes the descriptor and
        // reports its errno.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Problem(ShellLinkProblem::CannotRead, error);
        }
        if (n == 0) break;
        have += std::size_t(n);
    }
    ::close(fd);
    if (have > kMaxShellLinkBytes) return Problem(ShellLinkProblem::NotAShortcut);
    data.resize(have);
    const auto slash = file.rfind('/');
    // The folder keeps its trailing slash, for example "/home/u/" for "/home/u/x.lnk"; a bare name
    // gives ".", which Joined turns into "./x".
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    return ParseShellLink(data, folder);
}

int LinkTargetError(const std::string& path) {
    // A path that does not start with '/' cannot be checked here and reads as missing.
    if (path.empty() || path.front() != '/') return ENOENT;
    struct stat st {};
    // stat follows symbolic links, so a link to a missing file gives ENOENT.
    return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
}

} // namespace kes::platform
