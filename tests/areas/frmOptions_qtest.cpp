// The Defined Areas Setup dialog, driven through its controls against the
// real settings file in a temporary home, and the location lists of the main
// window that offer the areas.
#include "app/frmExplorer.h"
#include "areas/frmOptions.h"
#include "common/MsgBox.h"
#include "common/mComboItem.h"
#include "common/mRegistry.h"
#include "results/ResultListView.h"
#include "scan/FolderSizeTab.h"
#include "search/SearchTab.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace kes;

namespace {

// Message texts are compared whole, with their lines joined by a carriage return and a line feed.
const QString kCrLf = "\r\n";

// Maps a kind to its panel and tab index: "DSA" gives 0, "DAA" gives 1, and any other text, "DDA"
// included, gives 2. The tab captions checked in addAndClearEnabling follow the same order.
int PanelOf(const QString& kind) {
    return kind == "DSA" ? 0 : kind == "DAA" ? 1 : 2;
}

// Types a name and a location into a kind's panel and presses Add.
void AddThroughDialog(frmOptions& d, const QString& kind, const QString& name,
                      const QString& location) {
    // The name box is txt[0], the location box is txt[1] and Add is cmd[1]. The click runs the
    // dialog's own checks, so a rejected entry raises a message that the test's ScriptedMessages
    // must expect.
    frmOptions::Panel& p = d.panels[PanelOf(kind)];
    p.txt[0]->setText(name);
    p.txt[1]->setText(location);
    p.cmd[1]->click();
}

// Gives the panel's list as the dialog shows it, one "name=location" per top-level row in display
// order. Right after an Add this is the location as typed, which can differ from the stored form:
// in storedFormOnReopen, "/keep" is shown while "/keep/" is stored.
QStringList Rows(const frmOptions& d, const QString& kind) {
    QStringList rows;
    const QTreeWidget* list = d.panels[PanelOf(kind)].lvw;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
    return rows;
}

// The areas of a kind as the settings file holds them: name=data.
QStringList Stored(const QString& kind) {
    // Reads the kind's values straight from the settings file under ProgramKey, so a check does
    // not depend on what the dialog believes it saved. Values with an empty name are skipped.
    QStringList rows;
    mRegistry::ValueTable table;
    mRegistry::EnumValues(mRegistry::Root::CurrentUser,
                          mRegistry::ProgramKey + "\\" + kind.toStdString(), table);
    for (const auto& row : table)
        if (!row.name.empty())
            rows << QString::fromStdString(row.name) + "=" + QString::fromStdString(row.data);
    return rows;
}

// Writes an area without the dialog, for tests that need areas present before the main window
// loads. A failed write fails the test through QCOMPARE.
void StoreArea(const QString& kind, const QString& name, const QString& data) {
    QCOMPARE(mRegistry::WriteAreaValue(kind.toStdString(), name.toStdString(), data.toStdString()),
             mRegistry::SaveResult::Saved);
}

// Lists only the items whose entry bytes IsAreaEntry accepts, by their shown text and in combo
// order, so the other locations a combo offers do not disturb the comparisons.
QStringList AreaEntries(const QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        if (mRegistry::IsAreaEntry(mComboItem::EntryBytes(combo, i).toStdString()))
            entries << combo->itemText(i);
    return entries;
}

// Selects the item whose text matches exactly; a missing item fails with that text in the message.
void Choose(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
}

// Runs `work` on the modal dialog that `open` shows, then closes it.
void WithOpenedDialog(const std::function<void()>& open, const std::function<void(frmOptions&)>& work) {
    // The zero-delay timer is queued before open() runs. open() then blocks in the dialog's modal
    // loop, which delivers the timer, so the callback finds the dialog as the active modal widget,
    // runs the work and clicks OK so that open() returns. If no frmOptions is the active modal
    // widget, seen stays false and the QVERIFY fails.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        work(*d);
        d->cmdOK->click();
    });
    open();
    QVERIFY(seen);
}

} // namespace

// Each slot sets up its own TempSettings, so every test starts from an empty settings file in a
// temporary home. Most slots also install ScriptedMessages, so each message box must be expected
// together with its answer.
class frmOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void addRules_data();
    void addRules();
    void storedFormOnReopen();
    void addAndClearEnabling();
    void deleteAsksAndLeavesTheFolder();
    void ctrlTabWrapsRound();
    void tabCaptionsAreNotCut();
    void failedWriteAddsNoRow();
    void menuRefreshesBothLocationLists();
    void optionsItemDoesNotRefresh();
    void staleAreaEntryIsNotUsed_data();
    void staleAreaEntryIsNotUsed();
};

// Each "before" entry is "kind|name|location" and is added through the dialog before the row's own
// Add. An empty title means the Add must be accepted, and "stored" is then the data the new value
// must hold.
void frmOptionsTest::addRules_data() {
    QTest::addColumn<QStringList>("before"); // kind|name|location added first
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("title"); // empty: accepted
    QTest::addColumn<QString>("text");  // the whole message, when it matters
    QTest::addColumn<QString>("stored"); // the new value's data when accepted

    const QString home = QDir::homePath(); // replaced below: the temp home
    QTest::newRow("first area") << QStringList{} << "DSA" << "A" << "/keep" << "" << "" << "/keep/";
    // Names and locations are compared only within one kind: the same pair is accepted in DAA
    // while DSA already holds it.
    QTest::newRow("same name and location in another kind")
        << QStringList{"DSA|A|/keep"} << "DAA" << "A" << "/keep" << "" << "" << "/keep/";
    QTest::newRow("same name in the kind")
        << QStringList{"DSA|A|/keep"} << "DSA" << "A" << "/other" << "Duplicate Name"
        << "You already have a Defined Storage Area assigned to \"A\"." + kCrLf +
               "DSA, DAA and DDA Names must be unique on this system." + kCrLf + kCrLf +
               "Please select and alternative Name for this DSA."
        << "";
    // The name check is case-sensitive, so "a" is accepted beside "A".
    QTest::newRow("name differing in case")
        << QStringList{"DDA|A|/keep"} << "DDA" << "a" << "/other" << "" << "" << "/other/";
    QTest::newRow("same location in the kind")
        << QStringList{"DAA|A|/keep"} << "DAA" << "B" << "/keep" << "Duplicate Destination Location"
        << "You already have a Defined Archive Area assigned to \"/keep\"." + kCrLf +
               "DSA. DAA and DDA destination locations must be unique on this system." + kCrLf +
               kCrLf + "Please select and alternative location for this DAA."
        << "";
    // Locations are compared without regard to a final slash. "/keep/" clashes with the area added
    // as "/keep", even though a later row shows that "/keep/" on its own would be stored as
    // "/keep//".
    QTest::newRow("same location with a final slash")
        << QStringList{"DDA|A|/keep"} << "DDA" << "B" << "/keep/" << "Duplicate Destination Location"
        << "" << "";
    // The location check is case-sensitive too: "/Keep" is accepted beside "/keep" and stored as
    // "/Keep/".
    QTest::newRow("location differing in case")
        << QStringList{"DSA|A|/keep"} << "DSA" << "B" << "/Keep" << "" << "" << "/Keep/";
    // A slash is appended to every accepted location, even one that already ends in a slash, so
    // "/keep/" is stored as "/keep//".
    QTest::newRow("location ending in a slash gets another")
        << QStringList{} << "DSA" << "A" << "/keep/" << "" << "" << "/keep//";
    // Locations are not checked against the file system; a missing folder is stored as typed plus
    // a slash.
    QTest::newRow("folder need not exist")
        << QStringList{} << "DAA" << "A" << "/no/such/folder" << "" << "" << "/no/such/folder/";
    QTest::newRow("name missing") << QStringList{} << "DSA" << "" << "/keep" << "Invalid DSA Name"
                                  << "Please enter a Name for the DSA." << "";
    QTest::newRow("location missing")
        << QStringList{} << "DDA" << "A" << "" << "Invalid DDA Location"
        << "Please Enter a Valid Location (Path) for the DDA." << "";
    QTest::newRow("relative location")
        << QStringList{} << "DAA" << "A" << "keep" << "Invalid DAA Location"
        << "Please Enter a Valid Location (Path) for the DAA." << "";
    // A line break in the name, or a bar or line break in the location, is rejected. Only the
    // title is compared for these rows.
    QTest::newRow("name with a line break")
        << QStringList{} << "DSA" << "A\nB" << "/keep" << "Invalid DSA Name" << "" << "";
    QTest::newRow("location with a bar")
        << QStringList{} << "DSA" << "A" << "/ke|ep" << "Invalid DSA Location" << "" << "";
    QTest::newRow("location with a line break")
        << QStringList{} << "DDA" << "A" << "/ke\nep" << "Invalid DDA Location" << "" << "";
    // A leading "~" is expanded to the home folder before storing; addRules replaces HOME with
    // that run's temporary home.
    QTest::newRow("home folder")
        << QStringList{} << "DSA" << "A" << "~/Areas" << "" << "" << "HOME/Areas/";
    Q_UNUSED(home);
}

void frmOptionsTest::addRules() {
    QFETCH(QStringList, before);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Settings and message scripts are fresh for each data row, so no row sees another row's
    // areas.
    test::TempSettings settings;
    test::ScriptedMessages messages;
    frmOptions d(nullptr);
    for (const QString& b : before) {
        const QStringList f = b.split('|');
        AddThroughDialog(d, f[0], f[1], f[2]);
    }
    // No message may appear while the "before" areas are added, which proves each of them was
    // accepted.
    QCOMPARE(messages.shown().size(), size_t(0));
    const QStringList rowsBefore = Rows(d, kind);
    const QStringList storedBefore = Stored(kind);

    // A message is expected only for a rejected Add. allShown and unexpected() then prove that
    // exactly the scripted message appeared, and no other.
    if (!title.isEmpty()) messages.expect(title, MsgAnswer::Ok);
    AddThroughDialog(d, kind, name, location);
    QVERIFY(messages.allShown());
    QCOMPARE(messages.unexpected(), 0);
    if (title.isEmpty()) {
        stored.replace("HOME", QString::fromStdString(settings.home()));
        // The settings must hold exactly the earlier values of the kind plus the new one, listed
        // last.
        QCOMPARE(Stored(kind), storedBefore + QStringList{name + "=" + stored});
        QCOMPARE(Rows(d, kind).size(), rowsBefore.size() + 1);
        // The accepted area gets a new row at the end of the list, and that row comes checked.
        QCOMPARE(d.panels[PanelOf(kind)].lvw->topLevelItem(rowsBefore.size())->checkState(0),
                 Qt::Checked);
        // Add cleared the boxes.
        QVERIFY(d.panels[PanelOf(kind)].txt[0]->text().isEmpty());
        QVERIFY(d.panels[PanelOf(kind)].txt[1]->text().isEmpty());
    } else {
        // A rejection shows a Critical message and changes neither the list nor the settings file.
        // The whole text is compared only where the row gives it.
        QCOMPARE(messages.shown().back().icon, MsgIcon::Critical);
        if (!text.isEmpty()) QCOMPARE(messages.shown().back().text, text);
        QCOMPARE(Rows(d, kind), rowsBefore);
        QCOMPARE(Stored(kind), storedBefore);
        // The boxes keep what was typed.
        QCOMPARE(d.panels[PanelOf(kind)].txt[0]->text(), name);
    }
}

// The list shows a location as typed until the dialog is opened again. It is then read back in its
// stored form with the appended slash, and a kind with no areas comes back empty.
void frmOptionsTest::storedFormOnReopen() {
    test::TempSettings settings;
    test::ScriptedMessages messages;
    {
        frmOptions d(nullptr);
        AddThroughDialog(d, "DSA", "A", "/keep");
        AddThroughDialog(d, "DDA", "Bin", "/bin area");
        QCOMPARE(Rows(d, "DSA"), QStringList{"A=/keep"});
    }
    frmOptions again(nullptr);
    QCOMPARE(Rows(again, "DSA"), QStringList{"A=/keep/"});
    QCOMPARE(Rows(again, "DAA"), QStringList{});
    QCOMPARE(Rows(again, "DDA"), QStringList{"Bin=/bin area/"});
    // A location typed again is the stored one.
    messages.expect("Duplicate Destination Location", MsgAnswer::Ok);
    AddThroughDialog(again, "DSA", "B", "/keep");
    QVERIFY(messages.allShown());
    QCOMPARE(Rows(again, "DSA"), QStringList{"A=/keep/"});
}

// Checks each panel in turn. Only cmd[0] starts enabled, cmd[3] and txt[2] are hidden, and cmd[1]
// follows whether the name box holds text.
void frmOptionsTest::addAndClearEnabling() {
    test::TempSettings settings;
    frmOptions d(nullptr);
    for (int i = 0; i < 3; ++i) {
        frmOptions::Panel& p = d.panels[i];
        QVERIFY(p.cmd[0]->isEnabled());
        QVERIFY(!p.cmd[1]->isEnabled());
        QVERIFY(!p.cmd[2]->isEnabled());
        QVERIFY(!p.cmd[4]->isEnabled());
        QVERIFY(p.cmd[3]->isHidden());
        QVERIFY(p.txt[2]->isHidden());
        p.txt[0]->setText("N");
        QVERIFY(p.cmd[1]->isEnabled());
        // Typing enables cmd[2], and it stays enabled when the name box is emptied again. Clicking
        // it empties the location box and disables both cmd[1] and cmd[2].
        QVERIFY(p.cmd[2]->isEnabled());
        p.txt[0]->clear();
        QVERIFY(!p.cmd[1]->isEnabled());
        QVERIFY(p.cmd[2]->isEnabled());
        p.txt[1]->setText("/x");
        p.cmd[2]->click();
        QVERIFY(p.txt[1]->text().isEmpty());
        QVERIFY(!p.cmd[1]->isEnabled());
        QVERIFY(!p.cmd[2]->isEnabled());
    }
    // Apply and Cancel exist on the dialog but are hidden.
    QVERIFY(d.cmdApply->isHidden());
    QVERIFY(d.cmdCancel->isHidden());
    QCOMPARE(d.windowTitle(), QString("Defined Areas Setup"));
    QCOMPARE(d.tbsOptions->tabText(0), QString("Storage Areas (DSA)"));
    QCOMPARE(d.tbsOptions->tabText(1), QString("Archive Areas (DAA)"));
    QCOMPARE(d.tbsOptions->tabText(2), QString("Deletion Areas (DDA)"));
}

void frmOptionsTest::deleteAsksAndLeavesTheFolder() {
    test::TempSettings settings;
    test::ScriptedMessages messages;
    // The area's folder holds a file, so the test can prove that deleting the area leaves the
    // folder and its contents alone.
    const QString folder = QString::fromStdString(settings.root()) + "/kept";
    QVERIFY(QDir().mkpath(folder));
    QFile(folder + "/file.txt").open(QIODevice::WriteOnly);
    frmOptions d(nullptr);
    AddThroughDialog(d, "DAA", "Old", folder);
    AddThroughDialog(d, "DAA", "Other", "/other");
    frmOptions::Panel& p = d.panels[1];

    QTreeWidgetItem* row = p.lvw->topLevelItem(0);
    // Selecting a row copies its name and location into the boxes and enables cmd[4].
    p.lvw->setCurrentItem(row);
    QCOMPARE(p.txt[0]->text(), QString("Old"));
    QCOMPARE(p.txt[1]->text(), folder);
    QVERIFY(p.cmd[4]->isEnabled());

    // Answering Cancel keeps the area in the list and in the settings, yet still empties the boxes
    // and disables cmd[4]. The question is shown with the Question icon and the OK and Cancel
    // buttons.
    messages.expect("Delete Defined Area", MsgAnswer::Cancel);
    p.cmd[4]->click();
    QVERIFY(messages.allShown());
    QCOMPARE(messages.shown().back().icon, MsgIcon::Question);
    QCOMPARE(messages.shown().back().buttons, MsgButtons::OkCancel);
    QCOMPARE(messages.shown().back().text,
             "Are you sure that you want to delete \"Old\" from this system?" + kCrLf + kCrLf +
                 "Deleting the Name here will not change the contents of \"" + folder + "\"." +
                 kCrLf + "Please consult help if you wish to remove the actual storage/archive area.");
    QCOMPARE(Rows(d, "DAA").size(), 2);
    QCOMPARE(Stored("DAA").size(), 2);
    QVERIFY(!p.cmd[4]->isEnabled());
    QVERIFY(p.txt[0]->text().isEmpty());

    // Clearing the current item first makes the next call a real change of item, so the row is
    // selected afresh even if it was still current after the cancelled delete.
    p.lvw->setCurrentItem(nullptr);
    p.lvw->setCurrentItem(p.lvw->topLevelItem(0));
    messages.expect("Delete Defined Area", MsgAnswer::Ok);
    p.cmd[4]->click();
    QVERIFY(messages.allShown());
    // OK removes the row and the stored value of the selected area only.
    QCOMPARE(Rows(d, "DAA"), QStringList{"Other=/other"});
    QCOMPARE(Stored("DAA"), QStringList{"Other=/other/"});
    QVERIFY(QFile::exists(folder + "/file.txt"));
    QVERIFY(!p.cmd[4]->isEnabled());
}

// With the name box focused, Ctrl+Tab moves to the next tab and wraps from the last one back to
// the first: 0, 1, 2, 0. The dialog is shown and activated before the keys are sent.
void frmOptionsTest::ctrlTabWrapsRound() {
    test::TempSettings settings;
    frmOptions d(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QCOMPARE(d.tbsOptions->currentIndex(), 0);
    for (int expected : {1, 2, 0}) {
        QWidget* focus = d.panels[d.tbsOptions->currentIndex()].txt[0];
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(d.tbsOptions->currentIndex(), expected);
    }
}

// Every tab must be wider than its caption's text and end inside the tab widget, and OK must lie
// within the dialog's height, so no caption or button is clipped.
void frmOptionsTest::tabCaptionsAreNotCut() {
    test::TempSettings settings;
    frmOptions d(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QTabBar* bar = d.tbsOptions->tabBar();
    for (int i = 0; i < 3; ++i) {
        const QRect tab = bar->tabRect(i);
        QVERIFY2(tab.width() > bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                 qPrintable(bar->tabText(i)));
        QVERIFY(tab.right() < d.tbsOptions->width());
    }
    QVERIFY(d.cmdOK->geometry().bottom() < d.height());
}

void frmOptionsTest::failedWriteAddsNoRow() {
    test::TempSettings settings;
    test::ScriptedMessages messages;
    // The settings folder cannot be made: a file holds its name.
    QVERIFY(QDir().mkpath(QString::fromStdString(settings.configHome())));
    QFile blocker(QString::fromStdString(settings.storeFolder()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frmOptions d(nullptr);
    // The failed write shows a Critical message under the program's title and adds no row. As with
    // a rejected entry, the name box keeps what was typed.
    messages.expect(kProgramTitle, MsgAnswer::Ok, "The settings file could not be written:");
    AddThroughDialog(d, "DSA", "A", "/keep");
    QVERIFY(messages.allShown());
    QCOMPARE(messages.shown().back().icon, MsgIcon::Critical);
    QCOMPARE(Rows(d, "DSA"), QStringList{});
    QCOMPARE(d.panels[0].txt[0]->text(), QString("A"));
}

void frmOptionsTest::menuRefreshesBothLocationLists() {
    test::TempSettings settings;
    test::ScriptedMessages messages;
    // Keep is stored before Gone, yet the combo lists Gone first. Within a kind the area stored
    // last comes first, and the kinds come in the order DSA, DAA, DDA.
    StoreArea("DSA", "Keep", "/keep/");
    StoreArea("DSA", "Gone", "/gone/");
    StoreArea("DDA", "Bin", "/bin/");
    frmExplorer w;
    w.Form_Load();
    QComboBox* folders = w.foldersTab->cboFldrs[0];
    QComboBox* search = w.searchTab->cboSrch[1];
    QCOMPARE(AreaEntries(folders), (QStringList{"DSA - Gone", "DSA - Keep", "DDA - Bin"}));
    // Different entries are chosen in the two combos, so one combo keeps its area and the other
    // loses it.
    Choose(folders, "DSA - Keep");
    Choose(search, "DSA - Gone");
    const QString keepText = folders->currentText();

    messages.expect("Delete Defined Area", MsgAnswer::Ok);
    // Inside the dialog, a DAA is added, then the DSA named "Gone" is selected and deleted with
    // the answer OK. After the dialog closes, both combos must show the new set of areas.
    WithOpenedDialog([&] { w.mnuKestraneDA->trigger(); }, [](frmOptions& d) {
        AddThroughDialog(d, "DAA", "Arch", "/arch");
        frmOptions::Panel& p = d.panels[0];
        for (int i = 0; i < p.lvw->topLevelItemCount(); ++i)
            if (p.lvw->topLevelItem(i)->text(0) == "Gone") p.lvw->setCurrentItem(p.lvw->topLevelItem(i));
        p.cmd[4]->click();
    });
    QVERIFY(messages.allShown());
    const QStringList expected{"DSA - Keep", "DAA - Arch", "DDA - Bin"};
    QCOMPARE(AreaEntries(folders), expected);
    QCOMPARE(AreaEntries(search), expected);
    // The chosen entry stays chosen; one whose area is gone falls back to the top.
    QCOMPARE(folders->currentText(), keepText);
    // The search combo's chosen area is gone, so the combo falls back to index 0, which holds no
    // area entry.
    QCOMPARE(search->currentIndex(), 0);
    QVERIFY(!mRegistry::IsAreaEntry(mComboItem::CurrentEntryBytes(search).toStdString()));

    // The DA toolbar button does the same.
    WithOpenedDialog([&] { w.ToolButton("DA")->trigger(); },
                     [](frmOptions& d) { AddThroughDialog(d, "DSA", "More", "/more"); });
    // The areas of a kind are listed last stored first.
    QCOMPARE(AreaEntries(folders), (QStringList{"DSA - More", "DSA - Keep", "DAA - Arch", "DDA - Bin"}));
    QCOMPARE(folders->currentText(), keepText);
    QCOMPARE(messages.unexpected(), 0);
}

// Tools Options opens the same dialog, but the main window's combos are not refreshed afterwards:
// the new area is stored, yet the folder combo still offers no area.
void frmOptionsTest::optionsItemDoesNotRefresh() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    WithOpenedDialog([&] { w.mnuToolsOptions->trigger(); },
                     [](frmOptions& d) { AddThroughDialog(d, "DSA", "New", "/new"); });
    QCOMPARE(AreaEntries(w.foldersTab->cboFldrs[0]), QStringList{});
    QCOMPARE(Stored("DSA"), QStringList{"New=/new/"});
}

// "deleted" rows store a real folder and delete the value after it is chosen. The other rows store
// the area with an empty location from the start.
void frmOptionsTest::staleAreaEntryIsNotUsed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deleted"); // else stored with an empty location
    QTest::addColumn<bool>("searchTab");
    QTest::newRow("deleted, folder scan") << "DSA" << true << false;
    QTest::newRow("deleted, search") << "DAA" << true << true;
    QTest::newRow("empty location, folder scan") << "DDA" << false << false;
    QTest::newRow("empty location, search") << "DSA" << false << true;
}

void frmOptionsTest::staleAreaEntryIsNotUsed() {
    QFETCH(QString, kind);
    QFETCH(bool, deleted);
    QFETCH(bool, searchTab);
    test::TempSettings settings;
    test::ScriptedMessages messages;
    const QString folder = QString::fromStdString(settings.root()) + "/area";
    QVERIFY(QDir().mkpath(folder));
    QFile(folder + "/file.txt").open(QIODevice::WriteOnly);
    // The folder holds a file, so a scan or search that ran anyway would fill the result list. A
    // row count of zero therefore proves nothing ran.
    StoreArea(kind, "Old", deleted ? folder + "/" : QString());
    frmExplorer w;
    w.Form_Load();
    QComboBox* combo = searchTab ? w.searchTab->cboSrch[1] : w.foldersTab->cboFldrs[0];
    Choose(combo, kind + " - Old");
    // The value is deleted after the entry is chosen, so the combo still offers an area that is no
    // longer stored.
    if (deleted)
        QVERIFY(mRegistry::DeleteAreaValue(kind.toStdString(), "Old"));
    const QString statusBefore = w.StatusText();

    messages.expect("Invalid " + kind + " Location", MsgAnswer::Ok,
                    "Please Enter a Valid Location (Path) for the " + kind + ".");
    // Button 1 of each tab starts the run. Both must reject the stale entry with the kind's
    // invalid-location message, leave the result list empty and leave the status text as it was.
    if (searchTab) w.searchTab->cmdSrch_Click(1);
    else w.foldersTab->cmdFldrsCmd_Click(1);
    QVERIFY(messages.allShown());
    QCOMPARE(messages.unexpected(), 0);
    QCOMPARE(messages.shown().back().icon, MsgIcon::Critical);
    const ResultListView* list = searchTab ? w.lvwSrch : w.lvwFldrs;
    QCOMPARE(list->resultModel().rowCountAll(), 0);
    QCOMPARE(w.StatusText(), statusBefore);
}

QTEST_MAIN(frmOptionsTest)
#include "frmOptions_qtest.moc"
