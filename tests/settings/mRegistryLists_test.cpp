// The defined-area lists that the settings module fills in the windows.
#include "common/mRegistry.h"
#include "settings/TempSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

using namespace kes::mRegistry;

using kes::test::EnsureApplication;
using kes::test::Entries;

namespace {

class AreaLists : public kes::test::TempSettingsTest {
protected:
    void SetUp() override {
        TempSettingsTest::SetUp();
        EnsureApplication();
        // Names that differ only in letter case are two areas.
        WriteProgramValue("DSA", "Photos", "/srv/photos/", REG_SZ);
        WriteProgramValue("DSA", "photos", "/srv/other photos/", REG_SZ);
        WriteProgramValue("DSA", "Old", "/srv/old/|note", REG_SZ);
        WriteProgramValue("DSA", "Grüße 日本", "/srv/ü/", REG_SZ);
        WriteProgramValue("DAA", "Archive", "/srv/archive/", REG_SZ);
    }
};

} // namespace

TEST_F(AreaLists, FillAreaListShowsNameAndLocationKeyedByLocation) {
    QTreeWidget list;
    list.setColumnCount(2);
    FillAreaList(&list, "DSA");
    ASSERT_EQ(list.topLevelItemCount(), 4);
    const QStringList names = {"Photos", "photos", "Old", "Grüße 日本"};
    const QStringList locations = {"/srv/photos/", "/srv/other photos/", "/srv/old/", "/srv/ü/"};
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem* item = list.topLevelItem(i);
        EXPECT_EQ(item->text(0), names[i]);
        EXPECT_EQ(item->text(1), locations[i]);
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), locations[i]);
    }

    QTreeWidget empty;
    FillAreaList(&empty, "DDA"); // no such subkey
    EXPECT_EQ(empty.topLevelItemCount(), 0);
}

TEST_F(AreaLists, FillAreaComboPutsEachKindOnTopInCallOrder) {
    QComboBox combo;
    combo.addItems({"/home/user/Documents", "", "/"});
    // The location lists call it for DDA, then DAA, then DSA.
    FillAreaCombo(&combo, "DDA", "DDA - ");
    FillAreaCombo(&combo, "DAA", "DAA - ");
    FillAreaCombo(&combo, "DSA", "DSA - ");
    EXPECT_EQ(Entries(combo),
              (QStringList{"DSA - Grüße 日本", "DSA - Old", "DSA - photos", "DSA - Photos",
                           "DAA - Archive", "/home/user/Documents", "/"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    // Filling again moves the entries up instead of adding copies.
    FillAreaCombo(&combo, "DAA", "DAA - ");
    EXPECT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.itemText(0), "DAA - Archive");
    EXPECT_EQ(GetAreaPath(combo.itemText(0).toStdString()), "/srv/archive/");
}
