/*
 * Checks the bytes that ShellLinkBytes writes by reading them back at fixed offsets with
 * little-endian helpers: the header, the LinkInfo with its volume and path offsets, the counted
 * strings and the terminal block. A separate test checks how a folder target is marked.
 * DescribeLinkTarget is tested against stat of a real file and a real folder, and shown to leave
 * the fields alone when the target is missing.
 */
#include "platform/ShellLinkWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using kes::platform::AtSeconds;
using kes::platform::ShellLinkBytes;
using kes::platform::ShellLinkFields;

namespace {

// Assembles four bytes little-endian: the loop starts at the highest byte and shifts each earlier
// one up, so bytes 01 02 03 04 give 0x04030201.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                      static_cast<unsigned char>(b.at(at + 1)) << 8);
}
// Low word first, high word shifted up by 32, matching the 64-bit FILETIME and size fields.
std::uint64_t U64(const std::string& b, std::size_t at) {
    return U32(b, at) | std::uint64_t(U32(b, at + 4)) << 32;
}

// A counted UTF-16 string of the string data at `at`; moves `at` past it.
std::u16string Counted(const std::string& b, std::size_t& at) {
    // Reads the 16-bit count of UTF-16 units, not of bytes; a count of 0 yields an empty string
    // and moves `at` by 2.
    const std::uint16_t count = U16(b, at);
    std::u16string s;
    for (std::uint16_t i = 0; i < count; ++i)
        s += static_cast<char16_t>(U16(b, at + 2 + 2 * i));
    at += 2 + 2u * count;
    return s;
}

} // namespace

TEST(ShellLinkBytes, HeaderLinkInfoAndStringsSitWhereTheFormatSays) {
    ShellLinkFields f;
    f.targetPath = "/m/d\xC3\xBC/a\xFF b"; // ü, then a byte that is not UTF-8
    f.workingFolder = "/m/d\xC3\xBC/";
    f.description = "Desc \xF0\x9F\x98\x80"; // outside the 16-bit range: a surrogate pair
    f.showCommand = 7;
    f.targetSize = 0x1'2345'6789;
    f.targetModified = AtSeconds(0, 123'456'789);
    f.targetCreated = AtSeconds(-11644473601);  // before 1601: not representable
    f.targetAccessed = AtSeconds(-11644473599); // one second into 1601
    f.driveType = 2;
    f.driveSerial = 0xA1B2C3D4;
    f.volumeLabel = "STICK";
    const std::string b = ShellLinkBytes(f);

    EXPECT_EQ(U32(b, 0), 0x4Cu);
    EXPECT_EQ(b.substr(4, 16),
              std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
    EXPECT_EQ(U32(b, 0x14), 0x9Eu) << "LinkInfo, name, relative path, working folder, Unicode";
    EXPECT_EQ(U32(b, 0x18), 0x20u);
    EXPECT_EQ(U64(b, 0x1C), 0u) << "a creation time before 1601";
    // One second after the 1601 epoch is 1 s times 10,000,000 ticks of 100 ns.
    EXPECT_EQ(U64(b, 0x24), 10'000'000u);
    // The Unix epoch in 100 ns ticks, plus 123,456,789 ns divided by 100, which truncates to
    // 1,234,567.
    EXPECT_EQ(U64(b, 0x2C), 116444736000000000u + 1234567u);
    EXPECT_EQ(U32(b, 0x34), 0x23456789u) << "low 32 bits of the size";
    EXPECT_EQ(U32(b, 0x38), 0u);
    EXPECT_EQ(U32(b, 0x3C), 7u);
    EXPECT_EQ(b.substr(0x40, 12), std::string(12, '\0'));

    const std::size_t li = 0x4C;
    const std::uint32_t liSize = U32(b, li);
    EXPECT_EQ(U32(b, li + 4), 0x24u);
    EXPECT_EQ(U32(b, li + 8), 1u);
    const std::size_t volume = li + U32(b, li + 12);
    EXPECT_EQ(U32(b, volume + 4), 2u);
    EXPECT_EQ(U32(b, volume + 8), 0xA1B2C3D4u);
    EXPECT_EQ(std::string(b.c_str() + volume + U32(b, volume + 12)), "STICK");
    // A 0x10-byte volume header, plus "STICK" and its NUL (6 bytes).
    EXPECT_EQ(U32(b, volume), 0x10u + 6u);
    EXPECT_EQ(std::string(b.c_str() + li + U32(b, li + 16)), f.targetPath) << "the raw bytes";
    EXPECT_EQ(U32(b, li + 20), 0u) << "no network location";
    EXPECT_EQ(b.at(li + U32(b, li + 24)), '\0') << "empty suffix";
    std::u16string unicodePath;
    // Walks 16-bit units up to the NUL. The byte 0xFF in the target is not UTF-8, so it comes back
    // as U+FFFD here, while the byte path above keeps it raw.
    for (std::size_t at = li + U32(b, li + 28); U16(b, at) != 0; at += 2)
        unicodePath += static_cast<char16_t>(U16(b, at));
    EXPECT_EQ(unicodePath, u"/m/d\u00FC/a\uFFFD b");
    EXPECT_EQ(U16(b, li + U32(b, li + 32)), 0u);
    EXPECT_EQ(li + U32(b, li + 32) + 2, li + liSize) << "LinkInfo ends after the Unicode suffix";

    // Calls to Counted must follow the writer's order (description, relative path, working
    // folder), since each call moves `at` past the string it reads.
    std::size_t at = li + liSize;
    EXPECT_EQ(Counted(b, at), u"Desc \U0001F600");
    EXPECT_EQ(Counted(b, at), u"./a\uFFFD b");
    EXPECT_EQ(Counted(b, at), u"/m/d\u00FC/");
    EXPECT_EQ(U32(b, at), 0u) << "terminal block";
    EXPECT_EQ(at + 4, b.size());
}

TEST(ShellLinkBytes, AFolderTargetIsMarkedAsOne) {
    ShellLinkFields f;
    f.targetPath = "/m/folder/";
    f.targetIsFolder = true;
    const std::string b = ShellLinkBytes(f);
    // A folder carries attribute 0x10 where the file above carried 0x20.
    EXPECT_EQ(U32(b, 0x18), 0x10u);
    std::size_t at = 0x4C + U32(b, 0x4C);
    // No description was set, so the first counted string is empty; the relative path drops the
    // folder's trailing slash.
    EXPECT_EQ(Counted(b, at), u"");
    EXPECT_EQ(Counted(b, at), u"./folder");
}

TEST(DescribeLinkTarget, ReadsTheTargetOrKeepsTheDefaults) {
    std::string folder = "/tmp/kes-lnk-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string file = folder + "/f.bin";
    std::ofstream(file) << "12345";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    ShellLinkFields f;
    f.targetPath = file;
    EXPECT_TRUE(kes::platform::DescribeLinkTarget(f));
    EXPECT_FALSE(f.targetIsFolder);
    EXPECT_EQ(f.targetSize, 5u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(f.targetModified.seconds, st.st_mtim.tv_sec);
    EXPECT_EQ(f.targetModified.nanoseconds, st.st_mtim.tv_nsec);

    ShellLinkFields d;
    d.targetPath = folder;
    EXPECT_TRUE(kes::platform::DescribeLinkTarget(d));
    EXPECT_TRUE(d.targetIsFolder);

    ShellLinkFields missing;
    missing.targetPath = folder + "/absent";
    missing.driveSerial = 77;
    EXPECT_FALSE(kes::platform::DescribeLinkTarget(missing));
    // A failed stat leaves fields that were already set, and the zero size, as they were.
    EXPECT_EQ(missing.driveSerial, 77u);
    EXPECT_EQ(missing.targetSize, 0u);

    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
}
