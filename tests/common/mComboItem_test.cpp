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
