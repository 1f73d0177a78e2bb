#include "common/mTrimNull.h"

#include <gtest/gtest.h>

using namespace kes::mTrimNull;
using namespace std::string_literals;

TEST(TrimNull, CutsAtTheFirstNulInBothKindsOfText) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"name\0junk"s, "name"},
        {"\0all junk"s, ""},
        {"a\0b\0c"s, "a"},
        {"ends\0"s, "ends"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimNull(c.in), c.out);
        const QString q = QString::fromUtf8(c.in.data(), qsizetype(c.in.size()));
        EXPECT_EQ(TrimNull(q), QString::fromStdString(c.out));
    }
}

TEST(SplitAtNull, WalksADriveStringListAndLeavesTextWithoutNulAlone) {
    std::string list = "/\0/home\0/media/usb stick\0\0"s;
    std::vector<std::string> roots;
    for (std::string part = SplitAtNull(list); !part.empty(); part = SplitAtNull(list)) roots.push_back(part);
    EXPECT_EQ(roots, (std::vector<std::string>{"/", "/home", "/media/usb stick"}));
    EXPECT_EQ(list, "");

    QString q = QString::fromUtf8("first\0second\0"s.data(), 13);
    EXPECT_EQ(SplitAtNull(q), "first");
    EXPECT_EQ(q, QString::fromUtf8("second\0"s.data(), 7));
    EXPECT_EQ(SplitAtNull(q), "second");
    EXPECT_EQ(q, "");

    QString noNul = "no separator here";
    EXPECT_EQ(SplitAtNull(noNul), "");
    EXPECT_EQ(noNul, "no separator here");
    std::string noNulBytes = "tail";
    EXPECT_EQ(SplitAtNull(noNulBytes), "");
    EXPECT_EQ(noNulBytes, "tail");
}

TEST(AddBackslash, AppendsOneSeparatorOnlyWhenMissing) {
    const std::pair<std::string, std::string> cases[] = {
        {"/", "/"},
        {"/data", "/data/"},
        {"/data/", "/data/"},
        {"/a b/c\\", "/a b/c\\/"}, // a backslash is an ordinary character here
        {"", "/"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(AddBackslash(in), out) << in;
        EXPECT_EQ(AddBackslash(QString::fromStdString(in)), QString::fromStdString(out)) << in;
    }
    // Bytes that are not UTF-8 stay exactly as they were.
    EXPECT_EQ(AddBackslash("/x\xff\xfe"s), "/x\xff\xfe/"s);
}
