/*
 * Drives the main window's Folders tab through Qt Test. Each case loads the form, selects the tab,
 * types a path into the first combo box and starts a scan with cmdFldrsCmd_Click(1). It then
 * checks the result model, the summary boxes txtFldrs[1..8], the status text and which buttons,
 * menus and toolbar actions are enabled. TempSettings scopes each case's settings, and
 * ScriptedMessages answers and records message boxes, such as the clear confirmation and the
 * cancel question. The click returns only once the scan has ended or been cancelled. Two cases
 * save screenshots beside the application directory.
 */
#include "common/CancelFlags.h"
#include "app/frmExplorer.h"
#include "common/mRegistry.h"
#include "scan/FolderSizeTab.h"
#include "results/ResultListView.h"
#include "support/SizedFile.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kes;

namespace {

// Opens the window on the Folders tab and scans `folder` with "Run Now".
FolderSizeTab& ScanOnFoldersTab(frmExplorer& w, const QString& folder) {
    w.Form_Load();
    w.SelectTab(frmExplorer::TabFolders);
    FolderSizeTab& tab = *w.foldersTab;
    tab.cboFldrs[0]->setCurrentText(folder);
    // Returns after the scan has finished, so callers read the results at once.
    tab.cmdFldrsCmd_Click(1);
    return tab;
}

} // namespace

// Qt Test runs each private slot as a case and feeds the rows of scanRootOfAnEntry_data to
// scanRootOfAnEntry by the _data naming rule.
class FolderSizeTabTest : public QObject {
    Q_OBJECT
private slots:
    void scanFillsSummaryAndList();
    void definedAreaEntryScansItsFolder();
    void scanRootOfAnEntry_data();
    void scanRootOfAnEntry();
    void folderSearchNeedsASelection();
    void clearResultsEmptiesOnlyTheFolderList();
    void screenshot();
    void liveScanOfUsrCanBeCancelled();
};

void FolderSizeTabTest::scanFillsSummaryAndList() {
    test::TempSettings settings;
    QTemporaryDir tree;
    QDir(tree.path()).mkpath("sub");
    test::WriteSizedFile(tree.path() + "/sub/a.bin", 1000);
    frmExplorer w;
    w.Form_Load();
    w.SelectTab(frmExplorer::TabFolders);
    FolderSizeTab& tab = *w.foldersTab;
    // Before any scan, index 1 (run) is enabled and index 2 is not. After results exist, indexes
    // 0, 2 and 3 become enabled.
    QVERIFY(tab.cmdFldrsCmd[1]->isEnabled());
    QVERIFY(!tab.cmdFldrsCmd[2]->isEnabled());
    tab.cboFldrs[0]->setCurrentText(tree.path());
    tab.cmdFldrsCmd_Click(1);

    const ResultModel& model = tab.lvwFldrs->resultModel();
    QCOMPARE(model.rowCountAll(), 2);
    QCOMPARE(model.text(0, 0), tree.path());
    // The tag holds a row's own bytes as a decimal string: 0 for the root and 1000 for sub.
    QCOMPARE(model.tag(0), QString("0"));
    QCOMPARE(model.text(1, 0), tree.path() + "/sub");
    QCOMPARE(model.tag(1), QString("1000"));
    QCOMPARE(model.text(1, 2), QString("File Folder"));
    // txtFldrs[1] to [8] show SummaryTexts 0 to 7. For example, [8] is the largest file's
    // location.
    QCOMPARE(tab.txtFldrs[1]->text(), QString("1,000 bytes"));
    QCOMPARE(tab.txtFldrs[2]->text(), QString("1 Subfolders"));
    QCOMPARE(tab.txtFldrs[3]->text(), QString("1 Files"));
    QCOMPARE(tab.txtFldrs[4]->text(), QString("1,000 bytes - ") + tree.path() + "/sub");
    QCOMPARE(tab.txtFldrs[5]->text(), QString("1,000 bytes - a.bin"));
    QCOMPARE(tab.txtFldrs[8]->text(), tree.path() + "/sub");
    QCOMPARE(w.StatusText(), QString("1,000 bytes from 1 Files in 1 Subfolders."));
    QVERIFY(!FolderScanCancelled);
    QVERIFY(tab.lvwFldrs->isVisible());
    // Results exist now: the buttons, the Results menu and toolbar follow.
    QVERIFY(tab.cmdFldrsCmd[0]->isEnabled());
    QVERIFY(tab.cmdFldrsCmd[2]->isEnabled());
    QVERIFY(tab.cmdFldrsCmd[3]->isEnabled());
    QVERIFY(w.mnuEdit->menuAction()->isEnabled());
    QVERIFY(w.ToolButton("Export")->isEnabled());
    QVERIFY(w.ToolButton("ChkAll")->isEnabled());
    // The toolbar's "Search" button on this tab runs the scan again.
    w.ToolButton("Search")->trigger();
    QCOMPARE(model.rowCountAll(), 2);
    w.close();
}

void FolderSizeTabTest::definedAreaEntryScansItsFolder() {
    test::TempSettings settings;
    QTemporaryDir area;
    test::WriteSizedFile(area.path() + "/x", 321);
    mRegistry::CreateKey(mRegistry::ProgramKey + "\\DSA");
    // The stored path ends in "/". The combo box lists the entry as "DSA - Store", and the scanned
    // row shows the path without the slash.
    mRegistry::SetValue(mRegistry::ProgramKey + "\\DSA", "Store", area.path().toStdString() + "/",
                        mRegistry::REG_SZ);
    frmExplorer w;
    w.Form_Load();
    FolderSizeTab& tab = *w.foldersTab;
    QVERIFY(tab.cboFldrs[0]->findText("DSA - Store") >= 0);
    // The documents folder stands on top and is selected.
    QCOMPARE(tab.cboFldrs[0]->currentIndex(), 0);
    tab.cboFldrs[0]->setCurrentText("DSA - Store");
    tab.cmdFldrsCmd_Click(1);
    QCOMPARE(tab.lvwFldrs->resultModel().rowCountAll(), 1);
    QCOMPARE(tab.lvwFldrs->resultModel().text(0, 0), area.path());
    QCOMPARE(tab.txtFldrs[1]->text(), QString("321 bytes"));
    QCOMPARE(tab.txtFldrs[2]->text(), QString("0 Subfolders"));
    // With zero subfolders, the average folder size falls back to the total.
    QCOMPARE(tab.txtFldrs[6]->text(), QString("321 bytes")); // the average equals the total
    w.close();
}

// The columns are QByteArray so the non-UTF-8 row keeps its raw bytes. A folder gains one trailing
// slash, "/" stays as it is, and an area entry gives its stored value.
void FolderSizeTabTest::scanRootOfAnEntry_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("root");
    QTest::newRow("area") << QByteArray("DSA - Store") << QByteArray("/srv/store/");
    // An area that is gone names no folder; never "/" and a scan of everything.
    QTest::newRow("area gone") << QByteArray("DSA - Gone") << QByteArray();
    QTest::newRow("folder") << QByteArray("/data") << QByteArray("/data/");
    QTest::newRow("root") << QByteArray("/") << QByteArray("/");
    QTest::newRow("not UTF-8") << QByteArray("/tmp/bad\xff\xfe") << QByteArray("/tmp/bad\xff\xfe/");
}

void FolderSizeTabTest::scanRootOfAnEntry() {
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, root);
    test::TempSettings settings;
    // Only Store is written, so "DSA - Gone" finds no value and must give an empty root.
    mRegistry::WriteProgramValue("DSA", "Store", "/srv/store/", mRegistry::REG_SZ);
    QCOMPARE(QByteArray::fromStdString(FolderSizeTab::ScanRoot(entry)), root);
}

// The tree a/b gives three rows: root, a, a/b. With nothing selected, the folder search shows a
// Critical message and does not scan.
void FolderSizeTabTest::folderSearchNeedsASelection() {
    test::TempSettings settings;
    QTemporaryDir tree;
    QDir(tree.path()).mkpath("a/b");
    frmExplorer w;
    FolderSizeTab& tab = ScanOnFoldersTab(w, tree.path());
    QCOMPARE(tab.lvwFldrs->resultModel().rowCountAll(), 3);
    {
        test::ScriptedMessages script;
        script.expect("No Selection Made", MsgAnswer::Ok,
                      "You must select one folder to perform the search on.");
        tab.lvwFldrs->clearSelection();
        w.mnuEditFolder->trigger();
        QVERIFY(script.allShown());
        QCOMPARE(script.shown().front().icon, MsgIcon::Critical);
    }
    // With the subfolder selected the scan starts there.
    tab.lvwFldrs->setCurrentIndex(tab.lvwFldrs->resultModel().index(1, 0));
    tab.lvwFldrs->selectionModel()->select(tab.lvwFldrs->currentIndex(),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
    const QString sub = tab.lvwFldrs->resultModel().text(1, 0);
    w.mnuEditFolder->trigger();
    QCOMPARE(tab.cboFldrs[0]->currentText(), sub);
    QCOMPARE(tab.cboFldrs[0]->itemText(0), sub);
    QCOMPARE(tab.lvwFldrs->resultModel().rowCountAll(), 2);
    // On another tab the command does nothing.
    w.SelectTab(frmExplorer::TabSearch);
    test::ScriptedMessages none;
    // Off the Folders tab, the same command shows no message.
    w.RunResultsCommand(frmExplorer::ResultsCmd::FolderSearch);
    QCOMPARE(none.shown().size(), size_t(0));
    w.close();
}

// An empty temporary folder gives just the root row. The first confirmation is answered Cancel and
// the second Ok, so only the second clear empties the list and disables buttons 2 and 3 and the
// Edit menu.
void FolderSizeTabTest::clearResultsEmptiesOnlyTheFolderList() {
    test::TempSettings settings;
    QTemporaryDir tree;
    frmExplorer w;
    FolderSizeTab& tab = ScanOnFoldersTab(w, tree.path());
    QCOMPARE(tab.lvwFldrs->resultModel().rowCountAll(), 1);
    test::ScriptedMessages script;
    script.expect("Clear Results Confirmation", MsgAnswer::Cancel);
    script.expect("Clear Results Confirmation", MsgAnswer::Ok);
    w.mnuEditClear->trigger();
    QCOMPARE(tab.lvwFldrs->resultModel().rowCountAll(), 1); // Cancel keeps them
    w.mnuEditClear->trigger();
    QCOMPARE(tab.lvwFldrs->resultModel().rowCountAll(), 0);
    QVERIFY(script.allShown());
    QVERIFY(!tab.cmdFldrsCmd[2]->isEnabled());
    QVERIFY(!tab.cmdFldrsCmd[3]->isEnabled());
    QVERIFY(!w.mnuEdit->menuAction()->isEnabled());
    QCOMPARE(w.StatusText(), QString("Ready"));
    w.close();
}

void FolderSizeTabTest::screenshot() {
    // A picture of the tab after a scan of a real tree, for a person to look at.
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.resize(1000, 700);
    w.SelectTab(frmExplorer::TabFolders);
    // Scans the parent of the application directory, so there is more than one row to show.
    w.foldersTab->cboFldrs[0]->setCurrentText(QCoreApplication::applicationDirPath() + "/..");
    w.foldersTab->cmdFldrsCmd_Click(1);
    QVERIFY(w.foldersTab->lvwFldrs->resultModel().rowCountAll() > 1);
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/../screenshots");
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + "/../screenshots/folders-tab.png"));
    w.close();
}

void FolderSizeTabTest::liveScanOfUsrCanBeCancelled() {
    // A scan of a real file system under the busy dialog: pictures of the
    // dialog with its live counts, then a confirmed cancel.
    if (!QDir("/usr").exists()) QSKIP("no /usr here");
    test::TempSettings settings;
    test::ScriptedMessages script;
    script.expect("Kestrane Explorer", MsgAnswer::Yes, "Are you sure you want to cancel");
    frmExplorer w;
    w.Form_Load();
    w.resize(1000, 700);
    w.SelectTab(frmExplorer::TabFolders);
    FolderSizeTab& tab = *w.foldersTab;
    tab.cboFldrs[0]->setCurrentText("/usr");
    const QString shots = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(shots);
    bool cancelled = false;
    // The timer fires inside the busy dialog's modal loop while the click is still running. If no
    // modal widget is up, the scan has already ended, cancelled stays false and the case skips.
    QTimer::singleShot(250, &w, [&] {
        QWidget* busy = QApplication::activeModalWidget();
        if (!busy) return;
        busy->grab().save(shots + "/folders-busy.png");
        w.grab().save(shots + "/folders-during-scan.png");
        cancelled = true;
        busy->close(); // the close box asks the question, answered Yes
    });
    tab.cmdFldrsCmd_Click(1);
    if (!cancelled) QSKIP("the scan of /usr ended before it could be cancelled");
    // After the cancel, the boxes and status text match what SummaryTexts and ResultPanelText give
    // for a cancelled state.
    QVERIFY(FolderScanCancelled);
    QVERIFY(script.allShown());
    QCOMPARE(tab.txtFldrs[1]->text(), QString("Operation Cancelled"));
    for (int i = 2; i <= 8; ++i) QVERIFY(tab.txtFldrs[i]->text().isEmpty());
    QCOMPARE(w.StatusText(), QString("Folder Size Operation Cancelled!"));
    // The folders reached before the cancel are listed.
    QVERIFY(tab.lvwFldrs->resultModel().rowCountAll() >= 1);
    QCOMPARE(tab.lvwFldrs->resultModel().text(0, 0), QString("/usr"));
    w.close();
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(FolderSizeTabTest)
#include "FolderSizeTab_qtest.moc"
