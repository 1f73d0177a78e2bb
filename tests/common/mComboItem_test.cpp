#include "common/mComboItem.h"

#include <QApplication>
#include <QComboBox>
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

using kes::test::EnsureApplication;
using kes::test::Entries;


TEST(mComboItem, PutsTheTextOnTopOnceAndDropsEmptyEntries) {
    EnsureApplication();
    const struct {
        QStringList before;
        QString text;
        QStringList after;
    } cases[] = {
        {{}, "a", {"a"}},
        {{"b", "c"}, "a", {"a", "b", "c"}},
        {{"b", "a", "c"}, "a", {"a", "b", "c"}},
        {{"a", "b", "a", "a"}, "a", {"a", "b"}},
        {{"", "b", "", "c", ""}, "a", {"a", "b", "c"}},
        {{"A", "b"}, "a", {"a", "A", "b"}}, // exact comparison
        {{"/data ", "/data"}, "/data", {"/data", "/data "}},
    };
    for (const auto& c : cases) {
        QComboBox combo;
        combo.addItems(c.before);
        kes::mComboItem::PutComboItemOnTop(&combo, c.text);
        EXPECT_EQ(Entries(combo), c.after) << c.before.join('|').toStdString();
        EXPECT_EQ(combo.currentIndex(), 0);
        EXPECT_EQ(combo.currentText(), c.text);
    }
}

TEST(mComboItem, EditableComboKeepsItsListAndShowsTheText) {
    EnsureApplication();
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"*.*", "*.txt"});
    combo.setEditText("*.log");
    kes::mComboItem::PutComboItemOnTop(&combo, combo.currentText());
    EXPECT_EQ(Entries(combo), (QStringList{"*.log", "*.*", "*.txt"}));
    EXPECT_EQ(combo.currentText(), "*.log");
}

// Location lists keep each entry's raw bytes: a name that is not valid UTF-8
// shows with replacement characters, yet the entry still names its folder.
TEST(mComboItem, LocationEntriesKeepTheirRawBytes) {
    EnsureApplication();
    using namespace kes::mComboItem;
    const QByteArray bad1("/data/bad\xff"), bad2("/data/bad\xfe"),
        good("/data/gr\xc3\xb6\xc3\x9f"
             "e");
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"/plain", ""});
    PutPathOnTop(&combo, bad1);
    PutPathOnTop(&combo, good);
    PutPathOnTop(&combo, bad2);
    // Two entries that show alike stay apart: their bytes differ.
    EXPECT_EQ(combo.itemText(0), combo.itemText(2));
    std::vector<QByteArray> bytes;
    for (int i = 0; i < combo.count(); ++i)
        bytes.push_back(EntryBytes(&combo, i));
    EXPECT_EQ(bytes, (std::vector<QByteArray>{bad2, good, bad1, "/plain"}));
    EXPECT_EQ(CurrentEntryBytes(&combo), bad2);

    // Putting an entry on top again moves it, by its bytes, and keeps them.
    PutPathOnTop(&combo, bad1);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(CurrentEntryBytes(&combo), bad1);
    PutComboItemOnTop(&combo, QString::fromUtf8(good));
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(EntryBytes(&combo, 0), good);
    EXPECT_EQ(EntryBytes(&combo, 1), bad1);

    // Picking an entry gives its bytes; typed text gives the text's bytes.
    combo.setCurrentIndex(1);
    EXPECT_EQ(CurrentEntryBytes(&combo), bad1);
    combo.setEditText("/typed/na\u00efve");
    EXPECT_EQ(CurrentEntryBytes(&combo), QByteArray("/typed/na\xc3\xafve"));
}
