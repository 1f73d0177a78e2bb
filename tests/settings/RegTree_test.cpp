/*
 * Tests RegTree's rules. Key paths ignore letter case, and empty segments and leading or trailing
 * backslashes are ignored too. Value names keep their case, and values keep their first-written
 * order. A write reports Changed, Unchanged or Refused, so callers can tell whether the tree was
 * altered.
 */
#include "platform/RegTree.h"

#include <gtest/gtest.h>

using namespace kes::platform;

namespace {
// The data carries its ending NUL, as text values are stored.
RegValue Text(std::string name, std::string text) {
    return {std::move(name), kRegSz, text + '\0'};
}
} // namespace

TEST(RegTree, KeyPathsIgnoreCaseValueNamesDoNot) {
    RegTree tree;
    EXPECT_EQ(tree.createKey("Software\\Maker\\DSA"), RegEdit::Changed);
    EXPECT_EQ(tree.createKey("SOFTWARE\\maker\\dsa"), RegEdit::Unchanged);
    EXPECT_EQ(tree.createKey("\\software\\\\MAKER\\"), RegEdit::Unchanged);
    // Creating a three-level path adds a section for each level.
    EXPECT_EQ(tree.keys().size(), 3u); // one section per level

    EXPECT_EQ(tree.setValue("SOFTWARE\\MAKER\\DSA", Text("Backup", "/a/")), RegEdit::Changed);
    EXPECT_EQ(tree.setValue("software\\maker\\dsa", Text("backup", "/b/")), RegEdit::Changed);
    const RegKey* key = tree.findKey("Software\\Maker\\DSA");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 2u);
    EXPECT_EQ(tree.findValue("Software\\Maker\\DSA", "Backup")->data, Text("", "/a/").data);
    EXPECT_EQ(tree.findValue("Software\\Maker\\DSA", "backup")->data, Text("", "/b/").data);
    EXPECT_EQ(tree.findValue("Software\\Maker\\DSA", "BACKUP"), nullptr);
}

// Rewriting a value keeps its place, but a deleted value that is written again goes to the end.
TEST(RegTree, ValuesKeepTheirFirstWrittenPlace) {
    RegTree tree;
    tree.createKey("K");
    for (const char* name : {"c", "a", "b"})
        tree.setValue("K", Text(name, "1"));
    EXPECT_EQ(tree.setValue("K", Text("a", "2")), RegEdit::Changed);
    EXPECT_EQ(tree.setValue("K", Text("a", "2")), RegEdit::Unchanged);
    EXPECT_EQ(tree.deleteValue("K", "c"), RegEdit::Changed);
    // The values after the deleted one are still found by their names.
    for (const char* name : {"a", "b"}) {
        ASSERT_NE(tree.findValue("K", name), nullptr) << name;
        EXPECT_EQ(tree.findValue("K", name)->name, name);
    }
    EXPECT_EQ(tree.findValue("K", "c"), nullptr);
    tree.setValue("K", Text("c", "3"));
    std::vector<std::string> order;
    for (const RegValue& v : tree.findKey("K")->values)
        order.push_back(v.name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tree.findValue("K", "a")->data, Text("", "2").data);
}

// Writing to a missing key is refused and creates nothing. Deleting from a missing key reports
// Unchanged.
TEST(RegTree, WritesNeedAnExistingKeyAndAStorableName) {
    RegTree tree;
    EXPECT_EQ(tree.setValue("Missing", Text("v", "x")), RegEdit::Refused);
    EXPECT_TRUE(tree.keys().empty());
    EXPECT_EQ(tree.deleteValue("Missing", "v"), RegEdit::Unchanged);

    // The root and every level above a key exist without sections of their own.
    tree.addSection("A\\B\\C");
    EXPECT_TRUE(tree.hasKey(""));
    // The root and every level above A\B\C exist without sections of their own. "A\BC" is not a
    // prefix match.
    EXPECT_TRUE(tree.hasKey("a\\b"));
    EXPECT_FALSE(tree.hasKey("A\\BC"));
    EXPECT_EQ(tree.findKey("A\\B"), nullptr);
    // A key that exists only as a level above a section still accepts values.
    EXPECT_EQ(tree.setValue("A\\B", Text("v", "x")), RegEdit::Changed);
    EXPECT_NE(tree.findValue("A\\B", "v"), nullptr);

    // Names with a newline or a NUL, and key paths with a CR, are refused.
    EXPECT_EQ(tree.setValue("A", Text("two\nlines", "x")), RegEdit::Refused);
    EXPECT_EQ(tree.setValue("A", {std::string("nul\0", 4), kRegSz, "x"}), RegEdit::Refused);
    EXPECT_EQ(tree.createKey("bad\rkey"), RegEdit::Refused);
    EXPECT_FALSE(tree.hasKey("bad\rkey"));
}
