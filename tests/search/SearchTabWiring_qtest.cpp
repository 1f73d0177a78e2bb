// The Search tab on the real main window: the toolbar's Search, File Search
// From Here from the folder list, the commands enabled after a search, and
// Clear Results.
#include "search/SearchTab.h"
#include "app/SearchTabWiring.h"
#include "app/frmExplorer.h"
#include "scan/FolderSizeTab.h"
#include "results/ResultListView.h"
#include "results/ResultModel.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kes;

class SearchTabWiringTest : public QObject {
    Q_OBJECT

private slots:
    void searchFromTheFolderListAndClear() {
        test::TempSettings settings;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("inner"));
        for (const char* name : {"inner/one.txt", "inner/two.txt", "top.txt"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("abc");
        }

        frmExplorer w;
        w.Form_Load();
        SearchTab* tab = w.searchTab;
        QVERIFY(tab);
        QCOMPARE(w.lvwSrch, tab->lvwSrch);
        // The window puts exactly one search tab on its page.
        QCOMPARE(w.Page(frmExplorer::TabSearch)->findChildren<SearchTab*>().size(), 1);
        QVERIFY(!w.mnuKestraneKesOptions->isEnabled());

        // Scan the folder, pick its subfolder's row, File Search From Here.
        w.SelectTab(frmExplorer::TabFolders);
        mComboItemOnTop(w.foldersTab->cboFldrs[0], dir.path());
        w.foldersTab->cmdFldrsCmd_Click(1);
        const ResultModel& folders = w.lvwFldrs->resultModel();
        int innerRow = -1;
        for (int r = 0; r < folders.rowCountAll(); ++r)
            if (folders.text(r, 0).endsWith("/inner")) innerRow = r;
        QVERIFY(innerRow >= 0);
        w.lvwFldrs->setCurrentIndex(folders.index(innerRow, 0));
        w.RunResultsCommand(frmExplorer::ResultsCmd::FileSearch);

        QCOMPARE(w.SelectedTab(), int(frmExplorer::TabSearch));
        QCOMPARE(tab->cboSrch[1]->currentText(), dir.filePath("inner"));
        QCOMPARE(tab->Results().rowCountAll(), 2);
        QVERIFY(w.StatusText().startsWith("6 bytes. 2 Files in 0 Subfolders. Search Time "));
        QCOMPARE(w.StatusText(), tab->txtStatus5->text());
        QVERIFY(w.ToolButton("Export")->isEnabled());
        QVERIFY(w.mnuKestraneKesOptions->isEnabled());
        QVERIFY(w.mnuEditClear->isEnabled());

        // The toolbar's Search on the Search tab searches again.
        mComboItemOnTop(tab->cboSrch[1], dir.path());
        w.onSearchNow();
        QCOMPARE(tab->Results().rowCountAll(), 3);

        // Clear Results empties the list and turns the tab's commands off.
        test::ScriptedMessages script;
        script.expect("Clear Results Confirmation", MsgAnswer::Ok);
        w.RunResultsCommand(frmExplorer::ResultsCmd::Clear);
        QCOMPARE(tab->Results().rowCountAll(), 0);
        QVERIFY(!tab->cmdSrch[2]->isEnabled());
        QVERIFY(!tab->cmdSrch[3]->isEnabled());
        QCOMPARE(w.StatusText(), QString("Ready"));
    }

private:
    static void mComboItemOnTop(QComboBox* combo, const QString& text) {
        combo->insertItem(0, text);
        combo->setCurrentIndex(0);
    }
};

QTEST_MAIN(SearchTabWiringTest)
#include "SearchTabWiring_qtest.moc"
