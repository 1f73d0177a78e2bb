/*
 * Tests FormatRegText and ParseRegText, which turn a RegTree into REGEDIT4-style text under a root
 * name and back. The helpers build raw byte strings, text data with its ending NUL, key-by-key
 * tree comparisons and line-ending swaps. The tests cover the exact written form, lossless round
 * trips, wrapping of long hex data, every line ending, lenient reading of hand-written files, and
 * refusal of damaged or cut text. Refused text gives nullopt for the whole file, never a partial
 * tree.
 */
#include "platform/RegText.h"

#include <gtest/gtest.h>

using namespace kes::platform;

namespace {

// The hive name that every section header must start with; a header naming another hive is
// refused.
constexpr const char* kRoot = "HKEY_CURRENT_USER";

// Each int from 0 to 255 becomes one byte, so bytes such as 0xff can be listed as numbers.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// Text values are stored with a NUL after them, so Text("ab") is 3 bytes.
std::string Text(std::string_view t) {
    return std::string(t) + '\0';
}

// Keys and values are compared by position, so order matters as well as content.
void ExpectSameTree(const RegTree& a, const RegTree& b) {
    ASSERT_EQ(a.keys().size(), b.keys().size());
    for (size_t i = 0; i < a.keys().size(); ++i) {
        EXPECT_EQ(a.keys()[i].path, b.keys()[i].path);
        EXPECT_EQ(a.keys()[i].values, b.keys()[i].values) << "key " << a.keys()[i].path;
    }
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never scanned again. For
    // example, turning "a\r\n" into "a\r" resumes at index 2.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

// The written form has these parts. Parent keys get empty sections of their own, and values keep
// their insertion order. The empty name is written as @, and a DWORD's little-endian bytes 0f 00
// 00 00 print as 0000000f. A backslash or quote in text is escaped. Text without its ending NUL is
// written as hex(1) so its bytes are kept exactly. Each section ends with a blank line.
TEST(RegText, WritesTheExportFormat) {
    RegTree tree;
    tree.createKey("SOFTWARE\\Maker\\Prog");
    tree.setValue("SOFTWARE\\Maker\\Prog", {"Path", kRegSz, Text("C:\\dir \"q\"")});
    tree.setValue("SOFTWARE\\Maker\\Prog", {"N", kRegDword, Bytes({0x0f, 0, 0, 0})});
    tree.setValue("SOFTWARE\\Maker\\Prog", {"", kRegSz, Text("default")});
    tree.setValue("SOFTWARE\\Maker\\Prog", {"Bin", kRegBinary, Bytes({1, 0xab})});
    tree.setValue("SOFTWARE\\Maker\\Prog", {"NoNul", kRegSz, "ab"});

    EXPECT_EQ(FormatRegText(tree, kRoot), "REGEDIT4\r\n"
                                          "\r\n"
                                          "[HKEY_CURRENT_USER\\SOFTWARE]\r\n"
                                          "\r\n"
                                          "[HKEY_CURRENT_USER\\SOFTWARE\\Maker]\r\n"
                                          "\r\n"
                                          "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Prog]\r\n"
                                          "\"Path\"=\"C:\\\\dir \\\"q\\\"\"\r\n"
                                          "\"N\"=dword:0000000f\r\n"
                                          "@=\"default\"\r\n"
                                          "\"Bin\"=hex:01,ab\r\n"
                                          "\"NoNul\"=hex(1):61,62\r\n"
                                          "\r\n");
}

// Many values here cannot be written as plain quoted text: no data, no NUL, inner NULs, bytes that
// are not UTF-8, control characters, a short DWORD and a type with no keyword. They must still
// come back identical and in order.
TEST(RegText, EveryValueSurvivesTheRoundTripInOrder) {
    RegTree tree;
    tree.createKey("A\\B");
    tree.createKey("Other");
    std::string longBinary;
    // 300 bytes counting 0 to 255 and then from 0 again, long enough to be wrapped.
    for (int i = 0; i < 300; ++i)
        longBinary += static_cast<char>(i & 0xFF);
    const std::vector<RegValue> values = {
        {"plain", kRegSz, Text("/home/user/Kestrane/Logs/")},
        {"escapes \\ \"in\" name", kRegSz, Text("back\\slash \"quoted\" \\\"")},
        {"utf8", kRegSz, Text("Grüße 日本語 \t tab")},
        {"empty text", kRegSz, Text("")},
        {"no data", kRegSz, ""},
        {"no nul", kRegSz, "abc"},
        {"nul inside", kRegSz, std::string("a\0b\0", 4)},
        {"two nuls", kRegSz, std::string("ab\0\0", 4)},
        {"newline", kRegSz, Text("line1\r\nline2\nline3\r")},
        {"not utf8", kRegSz, Text("caf\xe9")},
        {"control", kRegSz, Text("bell\x07")},
        {"dword", kRegDword, Bytes({0x0f, 0x01, 0x02, 0x00})},
        {"dword max", kRegDword, Bytes({0xff, 0xff, 0xff, 0xff})},
        {"short dword", kRegDword, Bytes({1, 2, 3})},
        {"binary", kRegBinary, longBinary},
        {"qword", 11, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"expand", kRegExpandSz, Text("%HOME%")},
        {"none", kRegNone, ""},
        {"Plain", kRegSz, Text("same name, other case")},
        {"", kRegSz, Text("default value")},
    };
    // Every set must report Changed. "Plain" and "plain" are separate values because value names
    // are case-sensitive.
    for (const RegValue& v : values)
        ASSERT_EQ(tree.setValue("A\\B", v), RegEdit::Changed);
    tree.setValue("Other", {"x", kRegSz, Text("y")});
    tree.setValue("", {"at root", kRegDword, Bytes({5, 0, 0, 0})});

    const std::string text = FormatRegText(tree, kRoot);
    std::optional<RegTree> back = ParseRegText(text, kRoot);
    ASSERT_TRUE(back.has_value()) << text;
    ExpectSameTree(tree, *back);
    // Writing the read tree gives the same bytes: the format is stable.
    EXPECT_EQ(FormatRegText(*back, kRoot), text);
}

// At three characters per byte ("5a,"), 1,500 bytes need about 4,500 characters. With at most 80
// per line, that takes more than 50 lines. Continuation lines end in ",\" and the next line starts
// with two spaces.
TEST(RegText, LongHexIsWrappedIntoContinuationLines) {
    RegTree tree;
    tree.createKey("K");
    tree.setValue("K", {"big", kRegBinary, std::string(1500, '\x5a')});
    const std::string text = FormatRegText(tree, kRoot);
    size_t lines = 0;
    size_t start = 0;
    // Only lines ended by CRLF are counted and measured.
    for (size_t end = text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = text.find("\r\n", start)) {
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        ++lines;
    }
    EXPECT_GT(lines, 50u); // 1,500 bytes need many lines
    EXPECT_NE(text.find(",\\\r\n  5a,"), std::string::npos);
}

TEST(RegText, ReadsEveryLineEnding) {
    const std::string crlf = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n"
                             "\"h\"=hex(2):41,\\\r\n  42,00\r\n\"d\"=dword:00000002\r\n";
    std::optional<RegTree> expected = ParseRegText(crlf, kRoot);
    ASSERT_TRUE(expected.has_value());
    ASSERT_NE(expected->findValue("K", "h"), nullptr);
    EXPECT_EQ(expected->findValue("K", "h")->data, std::string("AB\0", 3));
    EXPECT_EQ(expected->findValue("K", "h")->type, kRegExpandSz);

    for (std::string_view eol : {"\n", "\r"}) {
        std::optional<RegTree> tree = ParseRegText(ReplaceAll(crlf, "\r\n", eol), kRoot);
        ASSERT_TRUE(tree.has_value()) << "line end " << (eol == "\n" ? "LF" : "CR");
        ExpectSameTree(*expected, *tree);
    }
    // Mixed line ends in one file.
    std::string mixed = "REGEDIT4\r[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\r\n\"h\"=hex(2):41,\\\r"
                        "  42,00\n\"d\"=dword:00000002";
    std::optional<RegTree> tree = ParseRegText(mixed, kRoot);
    ASSERT_TRUE(tree.has_value());
    ExpectSameTree(*expected, *tree);
}

// A hand-written file may have these features: a byte-order mark, a ';' comment, a lower-case hive
// name, blanks around '=', an upper-case DWORD, a trailing comma and blanks in a hex list.
TEST(RegText, ReadsWhatAPersonMightWrite) {
    const std::string text = "\xEF\xBB\xBFREGEDIT4\n"
                             "; my settings\n"
                             "\n"
                             "[hkey_current_user\\Software\\X]\n"
                             "  \"n\" = DWORD:0000FFFF\n"
                             "\"b\"=hex:01, 02 ,03,\n"
                             "\"t\"=\"first\"\n"
                             "\"u\"=\"kept\"\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\x]\n"
                             "\"t\"=\"second\"\n"
                             "[HKEY_CURRENT_USER]\n"
                             "\"r\"=\"root\"\n";
    std::optional<RegTree> tree = ParseRegText(text, kRoot);
    ASSERT_TRUE(tree.has_value());
    // 0000FFFF is stored little-endian as ff ff 00 00. The lookup with "SOFTWARE\\X" finds the key
    // written as "Software\\X".
    EXPECT_EQ(tree->findValue("SOFTWARE\\X", "n")->data, Bytes({0xff, 0xff, 0, 0}));
    EXPECT_EQ(tree->findValue("SOFTWARE\\X", "b")->data, Bytes({1, 2, 3}));
    EXPECT_EQ(tree->findValue("SOFTWARE\\X", "b")->type, kRegBinary);
    EXPECT_EQ(tree->findValue("", "r")->data, Text("root"));
    // The second section of the same key (other letter case) adds to the first;
    // a name written twice keeps its first place and the later data.
    ASSERT_EQ(tree->keys().size(), 2u);
    const auto& values = tree->keys()[0].values;
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[2].name, "t");
    EXPECT_EQ(values[2].data, Text("second"));
    EXPECT_EQ(values[3].name, "u");
}

TEST(RegText, EmptyFileHoldsNoSettings) {
    // Empty text, blank lines only, or a byte-order mark alone gives an empty tree rather than a
    // refusal, even without a header.
    for (std::string_view text : {"", "\r\n\n", "\xEF\xBB\xBF"}) {
        std::optional<RegTree> tree = ParseRegText(text, kRoot);
        ASSERT_TRUE(tree.has_value());
        EXPECT_TRUE(tree->keys().empty());
    }
}

// Each damaged text must be refused as a whole. For example, "HKEY_CURRENT_USERX" must not read as
// the root key, and in quoted text a backslash may only escape a backslash or a quote, so "C:\dir"
// fails.
TEST(RegText, DamagedTextIsRefusedAsAWhole) {
    const std::string head = "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n";
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"no header", "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"b\"\r\n"},
        {"other header", "Windows Registry Editor Version 5.00\r\n"},
        {"binary junk", std::string("\x00\x01\x02garbage", 10)},
        {"value before any key", "REGEDIT4\r\n\"a\"=\"b\"\r\n"},
        {"key of another hive", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"},
        {"key without bracket", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K\r\n"},
        {"hive name run on", "REGEDIT4\r\n[HKEY_CURRENT_USERX]\r\n"},
        {"unterminated text", head + "\"a\"=\"b\r\n"},
        {"unterminated name", head + "\"a=\"b\"\r\n"},
        {"single backslash", head + "\"a\"=\"C:\\dir\"\r\n"},
        {"junk after text", head + "\"a\"=\"b\" x\r\n"},
        {"no equals sign", head + "\"a\" \"b\"\r\n"},
        {"unknown data form", head + "\"a\"=qword:1\r\n"},
        {"dword too long", head + "\"a\"=dword:123456789\r\n"},
        {"dword not hex", head + "\"a\"=dword:12g4\r\n"},
        {"dword empty", head + "\"a\"=dword:\r\n"},
        {"hex byte too long", head + "\"a\"=hex:123\r\n"},
        {"hex byte not hex", head + "\"a\"=hex:1g\r\n"},
        {"hex empty byte", head + "\"a\"=hex:01,,02\r\n"},
        {"hex type unclosed", head + "\"a\"=hex(2:01\r\n"},
        {"continuation at end", head + "\"a\"=hex:01,\\"},
        {"stray line", head + "hello\r\n"},
        {"nul in name", head + std::string("\"a\0b\"=\"c\"\r\n", 11)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseRegText(c.text, kRoot).has_value()) << c.why;
}

// A value must have its whole form; a file cut in the middle of one (the
// last line without its end) is damaged, never read as a shorter value.
TEST(RegText, AValueWithoutItsWholeFormIsDamage) {
    // The head alone must parse (checked below), so each refusal comes from its tail. A DWORD
    // needs exactly eight hex digits, with no prefix, sign or inner blank.
    const std::string head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"first\"=\"kept\"\r\n";
    const struct {
        const char* why;
        std::string tail;
    } cases[] = {
        {"dword cut at the end of the file", "\"WIDTH\"=dword:000"},
        {"dword of seven digits", "\"WIDTH\"=dword:0000001\r\n"},
        {"dword of one digit", "\"WIDTH\"=dword:1\r\n"},
        {"dword with a 0x", "\"WIDTH\"=dword:0x00000f\r\n"},
        {"dword with a sign", "\"WIDTH\"=dword:-0000001\r\n"},
        {"dword with a blank inside", "\"WIDTH\"=dword:0000 001\r\n"},
        {"dword keyword cut", "\"WIDTH\"=dwo"},
        {"cut after the equals sign", "\"WIDTH\"="},
        {"name cut", "\"WID"},
        {"text cut", "\"a\"=\"/home/us"},
        {"text cut after a backslash", "\"a\"=\"C:\\"},
        {"section cut", "[HKEY_CURRENT_USER\\Sof"},
        {"hex byte of one digit", "\"b\"=hex:01,2\r\n"},
        {"hex byte cut at the end of the file", "\"b\"=hex:01,0"},
        {"hex list cut after a comma", "\"b\"=hex:01,02,"},
        {"hex(N) cut in a byte", "\"b\"=hex(2):41,0"},
        {"hex(N) without a type", "\"b\"=hex():41\r\n"},
        {"hex(N) cut in the type", "\"b\"=hex(2"},
        {"hex continuation cut in a byte", "\"b\"=hex:01,\\\r\n  0"},
        {"hex continuation then a lone CR", "\"b\"=hex:01,\\\r"},
        {"hex byte with a sign", "\"b\"=hex:+1\r\n"},
    };
    ASSERT_TRUE(ParseRegText(head, kRoot).has_value());
    for (const auto& c : cases)
        EXPECT_FALSE(ParseRegText(head + c.tail, kRoot).has_value()) << c.why;
}

// What is whole stays readable, with every line end, in first-written order.
TEST(RegText, WholeValuesAtTheEdgesAreRead) {
    // Each line sits between two other values and must come out in the middle of three. This shows
    // that reading resumes correctly after it.
    const struct {
        const char* why;
        std::string line;
        RegValue expected;
    } cases[] = {
        {"largest dword", "\"n\"=dword:ffffffff", {"n", kRegDword, Bytes({0xff, 0xff, 0xff, 0xff})}},
        {"upper-case dword", "\"n\"=DWORD:0000FFFF", {"n", kRegDword, Bytes({0xff, 0xff, 0, 0})}},
        {"dword with blanks after it", "\"n\"=dword:00000010  ", {"n", kRegDword, Bytes({16, 0, 0, 0})}},
        {"empty text", "\"t\"=\"\"", {"t", kRegSz, Text("")}},
        {"escaped quotes and backslashes", "\"t\"=\"a \\\"b\\\" \\\\c\\\\\"",
         {"t", kRegSz, Text("a \"b\" \\c\\")}},
        {"escapes in the name", "\"x \\\"y\\\"\"=\"z\"", {"x \"y\"", kRegSz, Text("z")}},
        {"empty hex", "\"b\"=hex:", {"b", kRegBinary, ""}},
        {"empty hex(0)", "\"b\"=hex(0):", {"b", kRegNone, ""}},
        {"hex bytes with blanks", "\"b\"=hex:0a, FF ,10", {"b", kRegBinary, Bytes({10, 255, 16})}},
        {"hex over two lines", "\"b\"=hex(2):41,\\\r\n  42,00", {"b", kRegExpandSz, std::string("AB\0", 3)}},
        {"hex ending in a comma", "\"b\"=hex:01,02,\r\n", {"b", kRegBinary, Bytes({1, 2})}},
    };
    for (const auto& c : cases) {
        for (std::string_view eol : {"\r\n", "\n", "\r"}) {
            // ReplaceAll also changes the CRLF inside a continuation, so continuations are read
            // with every line ending.
            const std::string text = ReplaceAll("REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"z\"=\"1\"\r\n" +
                                                    c.line + "\r\n\"a\"=\"2\"\r\n",
                                                "\r\n", eol);
            std::optional<RegTree> tree = ParseRegText(text, kRoot);
            ASSERT_TRUE(tree.has_value()) << c.why;
            const RegKey* key = tree->findKey("K");
            ASSERT_NE(key, nullptr);
            ASSERT_EQ(key->values.size(), 3u) << c.why;
            EXPECT_EQ(key->values[0].name, "z");
            EXPECT_EQ(key->values[1], c.expected) << c.why;
            EXPECT_EQ(key->values[2].name, "a");
        }
        // The same line as the last of a file without a final line end.
        std::string last = "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n" + c.line;
        // The file must end inside the value itself, so the line ends it carries are cut off.
        while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
            last.pop_back();
        // A comma at the very end of a file is read as a cut hex list, which is one of the damage
        // cases above. So that case is skipped here.
        if (c.line.find(",\r\n") != std::string::npos) continue; // the comma would end the file
        std::optional<RegTree> tree = ParseRegText(last, kRoot);
        ASSERT_TRUE(tree.has_value()) << c.why << " at the end of the file";
        ASSERT_NE(tree->findValue("K", c.expected.name), nullptr);
        EXPECT_EQ(*tree->findValue("K", c.expected.name), c.expected) << c.why;
    }
}
