// Reading the target back out of a shell link: what the program's own
// writer stores comes back byte for byte, and a file that is cut short,
// corrupted, no shortcut at all or unreadable gives its problem, never a
// crash or a read outside the bytes.
#include "platform/ShellLinkReader.h"
#include "platform/ShellLinkWriter.h"
#include "support/InChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kes::platform::kMaxShellLinkBytes;
using kes::platform::LinkTargetError;
using kes::platform::ParseShellLink;
using kes::platform::ReadShellLink;
using kes::platform::ShellLinkBytes;
using kes::platform::ShellLinkFields;
using kes::platform::ShellLinkProblem;
using kes::platform::ShellLinkTarget;

namespace {

constexpr std::size_t kLinkInfo = 0x4C; // the writer puts no ID list before it

std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + std::size_t(i)));
    return v;
}
void Set32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + std::size_t(i)) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// What the job engine writes for a moved file: target, its folder as the
// working folder, the description.
std::string LinkTo(const std::string& target) {
    ShellLinkFields f;
    f.targetPath = target;
    f.workingFolder = target.substr(0, target.rfind('/') + 1);
    f.description = "Kestrane Generated Shortcut";
    return ShellLinkBytes(f);
}

// Parses a copy that sits in a heap block of exactly its size, so that a
// read past the end is a read outside the block (which a sanitizer build
// reports).
ShellLinkTarget ParseExact(const std::string& bytes) {
    std::vector<char> copy(bytes.begin(), bytes.end());
    return ParseShellLink(std::string_view(copy.data(), copy.size()), "/link/folder/");
}

class TempFolder {
public:
    TempFolder() {
        path_ = "/tmp/kes-lnk-XXXXXX";
        if (!::mkdtemp(path_.data())) path_.clear();
    }
    ~TempFolder() {
        if (path_.empty()) return;
        ::nftw(path_.c_str(),
               [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = path_ + "/" + name;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return {};
        const bool whole = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        ::close(fd);
        return whole ? file : std::string();
    }

private:
    std::string path_;
};

} // namespace

TEST(ShellLinkReader, WhatTheWriterStoresComesBackExactly) {
    const std::string longPath = [] {
        std::string p = "/srv";
        for (int i = 0; i < 60; ++i)
            p += "/folder number " + std::to_string(i) + " \xC3\xA9t\xC3\xA9";
        return p + "/report.doc"; // about 1,400 bytes
    }();
    const std::string veryLong = "/" + std::string(40000, 'x') + "/y.txt"; // past PATH_MAX
    struct Case {
        const char* what;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"plain", "/srv/archive/report.doc"},
        {"spaces", "/home/u/My Documents/Shortcut target .txt"},
        {"non-ASCII", "/m/d\xC3\xBC/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"},
        {"outside the 16-bit range", "/m/\xF0\x9F\x98\x80 smile.png"},
        {"bytes that are not UTF-8", "/m/caf\xE9 \xFF\xFE.txt"},
        {"an invalid byte beside a valid sequence", "/m/\xC3\xA9\xC3/x"},
        {"long", longPath},
        {"longer than PATH_MAX", veryLong},
        {"the root", "/"},
        {"no extension, trailing dot", "/a/b."},
    };
    TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = LinkTo(c.target);
        const ShellLinkTarget parsed = ParseExact(bytes);
        EXPECT_EQ(parsed.problem, ShellLinkProblem::None);
        EXPECT_EQ(parsed.path, c.target);
        // And from a real file, as the program reads it.
        const std::string file = tmp.write("Shortcut to x.lnk", bytes);
        ASSERT_FALSE(file.empty());
        const ShellLinkTarget read = ReadShellLink(file);
        EXPECT_EQ(read.problem, ShellLinkProblem::None);
        EXPECT_EQ(read.path, c.target);
    }
}

TEST(ShellLinkReader, ACutShortFileIsDamagedAtEveryLength) {
    for (const std::string& target :
         {std::string("/srv/archive/report.doc"), std::string("/m/caf\xE9/\xE6\x97\xA5.txt")}) {
        const std::string bytes = LinkTo(target);
        ASSERT_GT(bytes.size(), 0x4Cu);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const ShellLinkTarget t = ParseExact(bytes.substr(0, n));
            EXPECT_EQ(t.problem, ShellLinkProblem::Damaged) << "cut at " << n;
            EXPECT_TRUE(t.path.empty()) << "cut at " << n;
        }
        EXPECT_EQ(ParseExact(bytes).problem, ShellLinkProblem::None);
    }
}

// Any single byte of a valid file set to an extreme value: the answer is a
// path or a problem, never both, never neither (and, in a sanitizer build,
// never a read outside the bytes).
TEST(ShellLinkReader, EveryByteOverwrittenGivesAPathOrAProblem) {
    const std::string good = LinkTo("/m/caf\xE9/\xE6\x97\xA5 report.txt");
    int problems = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (const unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            const ShellLinkTarget t = ParseExact(bytes);
            if (t.problem == ShellLinkProblem::None) {
                EXPECT_FALSE(t.path.empty()) << "byte " << at << " = " << int(value);
            } else {
                ++problems;
                EXPECT_TRUE(t.path.empty()) << "byte " << at << " = " << int(value);
            }
        }
    }
    EXPECT_GT(problems, 0);
}

TEST(ShellLinkReader, CorruptedFieldsAreFoundOut) {
    const std::string good = LinkTo("/srv/archive/report.doc");
    const std::uint32_t liSize = U32(good, kLinkInfo);
    const std::uint32_t basePath = U32(good, kLinkInfo + 0x10);
    const std::size_t strings = kLinkInfo + liSize; // the description's count
    struct Case {
        const char* what;
        void (*corrupt)(std::string&, std::uint32_t liSize, std::uint32_t basePath,
                        std::size_t strings);
        ShellLinkProblem expected;
    };
    const std::vector<Case> cases = {
        {"header size is not 0x4C", [](std::string& b, auto, auto, auto) { b[0] = 0x4D; },
         ShellLinkProblem::NotAShortcut},
        {"another class id", [](std::string& b, auto, auto, auto) { b[19] = 0x47; },
         ShellLinkProblem::NotAShortcut},
        {"LinkInfo size past the end",
         [](std::string& b, auto, auto, auto) { Set32(b, kLinkInfo, 0xFFFFFFF0u); },
         ShellLinkProblem::Damaged},
        {"LinkInfo size 0", [](std::string& b, auto, auto, auto) { Set32(b, kLinkInfo, 0); },
         ShellLinkProblem::Damaged},
        {"LinkInfo header larger than the LinkInfo",
         [](std::string& b, std::uint32_t li, auto, auto) { Set32(b, kLinkInfo + 4, li + 1); },
         ShellLinkProblem::Damaged},
        {"local path offset outside the file",
         [](std::string& b, auto, auto, auto) { Set32(b, kLinkInfo + 0x10, 0xFFFFFF00u); },
         ShellLinkProblem::Damaged},
        {"local path offset inside the LinkInfo header",
         [](std::string& b, auto, auto, auto) { Set32(b, kLinkInfo + 0x10, 4); },
         ShellLinkProblem::Damaged},
        {"suffix offset just past the LinkInfo",
         [](std::string& b, std::uint32_t li, auto, auto) { Set32(b, kLinkInfo + 0x18, li); },
         ShellLinkProblem::Damaged},
        {"Unicode path offset outside the file",
         [](std::string& b, auto, auto, auto) { Set32(b, kLinkInfo + 0x1C, 0x7FFFFFFFu); },
         ShellLinkProblem::Damaged},
        {"local path without its NUL inside the LinkInfo",
         [](std::string& b, std::uint32_t li, std::uint32_t base, auto) {
             // The path runs on to the last byte of the LinkInfo.
             for (std::size_t i = kLinkInfo + base; i < kLinkInfo + li; ++i)
                 b[i] = 'a';
         },
         ShellLinkProblem::Damaged},
        {"string count past the end",
         [](std::string& b, auto, auto, std::size_t at) {
             b[at] = char(0xFF);
             b[at + 1] = char(0xFF);
         },
         ShellLinkProblem::Damaged},
        {"an ID list said to be there, larger than the file",
         [](std::string& b, auto, auto, auto) {
             b[0x14] |= 0x01;
             // Its size is read from where the LinkInfo starts.
             b[kLinkInfo] = char(0xFF);
             b[kLinkInfo + 1] = char(0xFF);
         },
         ShellLinkProblem::Damaged},
        {"extra data block of 5 bytes",
         [](std::string& b, auto, auto, auto) { Set32(b, b.size() - 4, 5); },
         ShellLinkProblem::Damaged},
        {"extra data block past the end",
         [](std::string& b, auto, auto, auto) { Set32(b, b.size() - 4, 64); },
         ShellLinkProblem::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.corrupt(bytes, liSize, basePath, strings);
        const ShellLinkTarget t = ParseExact(bytes);
        EXPECT_EQ(t.problem, c.expected);
        EXPECT_TRUE(t.path.empty());
    }
}

TEST(ShellLinkReader, OtherWellFormedShapes) {
    const std::string target = "/srv/archive/r\xC3\xA9port.doc";
    const std::string good = LinkTo(target);
    const std::uint32_t liSize = U32(good, kLinkInfo);
    struct Case {
        const char* what;
        std::string bytes;
        ShellLinkProblem problem;
        std::string path;
    };
    std::vector<Case> cases;
    {
        // An ID list (as Windows writes) before the LinkInfo is stepped over.
        std::string b = good;
        b[0x14] |= 0x01;
        b.insert(kLinkInfo, std::string("\x06\x00" "abcdef", 8));
        cases.push_back({"ID list before the LinkInfo", b, ShellLinkProblem::None, target});
    }
    {
        // A byte path that is not what the Unicode path was made from (a
        // code page of its own): the Unicode path is taken.
        std::string b = good;
        b[kLinkInfo + U32(good, kLinkInfo + 0x10)] = 'X'; // "/srv" -> "Xsrv"
        cases.push_back({"byte path differs from the Unicode path", b, ShellLinkProblem::None,
                         target});
    }
    {
        // Without the Unicode offsets (a LinkInfo header of 0x1C bytes) the
        // byte path is taken.
        std::string b = good;
        Set32(b, kLinkInfo + 4, 0x1C);
        b[kLinkInfo + U32(good, kLinkInfo + 0x10)] = 'X';
        cases.push_back({"no Unicode path", b, ShellLinkProblem::None,
                         "Xsrv/archive/r\xC3\xA9port.doc"});
    }
    {
        // No LinkInfo: the relative path "./NAME" against the working folder.
        std::string b = good;
        b[0x14] &= ~0x02;
        b.erase(kLinkInfo, liSize);
        cases.push_back({"no LinkInfo", b, ShellLinkProblem::None, target});
    }
    {
        // A LinkInfo without a local path (a network share only), then the
        // relative path.
        std::string b = good;
        Set32(b, kLinkInfo + 8, 0x02);
        cases.push_back({"LinkInfo without a local path", b, ShellLinkProblem::None, target});
    }
    {
        // No LinkInfo and no working folder: the relative path is taken
        // against the shortcut's own folder.
        ShellLinkFields f;
        f.targetPath = "/elsewhere/a.txt";
        std::string b = ShellLinkBytes(f);
        b[0x14] &= ~0x02;
        b.erase(kLinkInfo, U32(b, kLinkInfo));
        cases.push_back({"relative to the shortcut", b, ShellLinkProblem::None,
                         "/link/folder/a.txt"});
    }
    {
        // An extra data block before the terminal block.
        std::string b = good;
        b.insert(b.size() - 4, std::string("\x0C\x00\x00\x00\x02\x00\x00\xA0" "abcd", 12));
        cases.push_back({"extra data block", b, ShellLinkProblem::None, target});
    }
    {
        // A header and the terminal block, nothing else.
        std::string b = good.substr(0, kLinkInfo) + std::string(4, '\0');
        Set32(b, 0x14, 0);
        cases.push_back({"no target at all", b, ShellLinkProblem::NoTarget, ""});
    }
    cases.push_back({"empty file", "", ShellLinkProblem::Damaged, ""});
    cases.push_back({"a text file", "[InternetShortcut]\nURL=file:///etc\n",
                     ShellLinkProblem::NotAShortcut, ""});
    cases.push_back({"one NUL byte", std::string(1, '\0'), ShellLinkProblem::NotAShortcut, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShellLinkTarget t = ParseExact(c.bytes);
        EXPECT_EQ(t.problem, c.problem);
        EXPECT_EQ(t.path, c.path);
    }
}

TEST(ShellLinkReader, FilesThatCannotBeShortcuts) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string good = LinkTo("/srv/a.txt");

    const std::string folder = tmp.path() + "/folder.lnk";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(ReadShellLink(folder).problem, ShellLinkProblem::NotAShortcut);

    // A FIFO is never opened for reading in a way that waits for a writer.
    const std::string fifo = tmp.path() + "/fifo.lnk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(ReadShellLink(fifo).problem, ShellLinkProblem::NotAShortcut);

    const ShellLinkTarget missing = ReadShellLink(tmp.path() + "/none.lnk");
    EXPECT_EQ(missing.problem, ShellLinkProblem::CannotRead);
    EXPECT_EQ(missing.error, ENOENT);

    // Larger than any shortcut: refused without reading it all (the header
    // is a shortcut's, the rest a hole).
    const std::string huge = tmp.write("huge.lnk", good);
    ASSERT_FALSE(huge.empty());
    ASSERT_EQ(::truncate(huge.c_str(), off_t(kMaxShellLinkBytes) + 1), 0);
    EXPECT_EQ(ReadShellLink(huge).problem, ShellLinkProblem::NotAShortcut);
    // At the limit it is read, and is a shortcut with trailing bytes.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(kMaxShellLinkBytes)), 0);
    EXPECT_EQ(ReadShellLink(huge).problem, ShellLinkProblem::None);

    // A user who may not read the file.
    const std::string locked = tmp.write("locked.lnk", good);
    ASSERT_FALSE(locked.empty());
    ASSERT_EQ(::chmod(locked.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    const int code = kes::test::InChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
        const ShellLinkTarget t = ReadShellLink(locked);
        if (t.problem != ShellLinkProblem::CannotRead) return 1;
        return t.error == EACCES ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

TEST(ShellLinkReader, TargetErrorNamesMissingAndRelativeTargets) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    EXPECT_EQ(LinkTargetError(tmp.path()), 0);
    EXPECT_EQ(LinkTargetError(tmp.path() + "/gone.txt"), ENOENT);
    EXPECT_EQ(LinkTargetError("C:\\Users\\me\\report.doc"), ENOENT) << "a path made on Windows";
    EXPECT_EQ(LinkTargetError("relative/file"), ENOENT);
    EXPECT_EQ(LinkTargetError(""), ENOENT);
}
