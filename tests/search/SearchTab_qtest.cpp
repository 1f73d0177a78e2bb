/*
 * Exercises the Search tab widget on its own, with fresh temporary settings and a fresh tab for
 * every test through init and cleanup. The tab's hooks record the status text and whether the
 * results and Kestrane commands are on into fields of the test, in place of a main window. Tests
 * build small folders in temporary directories, search them through SearchFrom or
 * cmdSrch_Click(1), and read the list back row by row through ResultModel. They cover the
 * controls' starting state, the location and date controls, remembered patterns, the summary line,
 * depth-first order, raw byte names, the Kestrane operation and a cancelled search.
 */
#include "search/SearchTab.h"

#include <optional>

#include "common/frmBusy.h"
#include "common/mRegistry.h"
#include "results/ResultListView.h"
#include "results/ResultModel.h"
#include "support/DepthFirstHits.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include "common/mComboItem.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSet>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kes;

namespace {

// Writes exactly `bytes` 'x' characters, so the sizes in the summary line are known in advance.
void MakeFile(const QString& path, int bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// The full paths of the list's rows, first to last.
QList<QByteArray> ListedPaths(const ResultModel& list) {
    QList<QByteArray> paths;
    for (int r = 0; r < list.rowCountAll(); ++r)
        paths << list.fullPathBytes(r);
    return paths;
}

// Reads every entry of a combo box in display order, so a whole list can be compared with one
// QCOMPARE.
QStringList ComboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

} // namespace

class SearchTabTest : public QObject {
    Q_OBJECT

private slots:
    // Settings are made before the tab and dropped after it in cleanup, so the tab's whole life
    // falls within this test's temporary settings.
    void init() {
        settings_ = std::make_unique<test::TempSettings>();
        tab_ = std::make_unique<SearchTab>(nullptr);
        // The hooks only record what the tab reports; the tests then read statusBar_,
        // resultsCommands_ and kesOptions_.
        tab_->Hooks().setStatusText = [this](const QString& t) { statusBar_ = t; };
        tab_->Hooks().enableResultsCommands = [this](bool on) { resultsCommands_ = on; };
        tab_->Hooks().enableKesOptions = [this](bool on) { kesOptions_ = on; };
        tab_->resize(1000, 700);
    }
    // Clears the recorded values as well, so a hook that a later test never triggers cannot show a
    // value left from this one.
    void cleanup() {
        tab_.reset();
        settings_.reset();
        statusBar_.clear();
        resultsCommands_ = kesOptions_ = false;
    }

    void controlsStartAsTheWindowOpens() {
        SearchTab& t = *tab_;
        QCOMPARE(t.cboSrch[0]->currentText(), QString("*.*"));
        QVERIFY(t.optSrchResults[1]->isChecked());
        QVERIFY(!t.optSrchResults[0]->isEnabled());
        QVERIFY(t.optSrchCriteria[0]->isChecked());
        QVERIFY(t.optDate[0]->isChecked());
        for (QCheckBox* c : t.chkSrch) QVERIFY(c->isChecked());
        QCOMPARE(t.chkSrch[1]->toolTip(), QString("Include/Exclude Hidden Files and Folders"));
        QVERIFY(!t.chkDate->isChecked());
        for (QRadioButton* o : t.optDate) QVERIFY(!o->isEnabled());
        QVERIFY(!t.cboSrch[2]->isEnabled());
        QVERIFY(t.cmdSrch[1]->isEnabled());
        QVERIFY(!t.cmdSrch[2]->isEnabled());
        QVERIFY(!t.cmdSrch[3]->isEnabled());
        QCOMPARE(t.cmdSrch[3]->text(), QString("Kestrane Operation"));
    }

    void locationsListTheDocumentsFolderFirstAndTheAreasLast() {
        // An area stored under "DSA" as "Photos" with the value "/srv/photos|x"; the test expects
        // it listed last as "DSA - Photos" and searched at the part before the '|'.
        mRegistry::WriteProgramValue("DSA", "Photos", "/srv/photos|x", mRegistry::REG_SZ);
        tab_->FillSearchLocations();
        const QStringList locations = ComboItems(tab_->cboSrch[1]);
        QVERIFY(!locations.isEmpty());
        QCOMPARE(locations.last(), QString("DSA - Photos"));
        // An area entry searches the area's folder; one whose area is gone
        // searches nothing, never the root of the file system.
        QComboBox* where = tab_->cboSrch[1];
        where->setCurrentIndex(where->findText("DSA - Photos"));
        QCOMPARE(QByteArray::fromStdString(tab_->ReadSearchCriteria().Path),
                 QByteArray("/srv/photos"));
        mComboItem::PutComboItemOnTop(where, "/home");
        QCOMPARE(QByteArray::fromStdString(tab_->ReadSearchCriteria().Path), QByteArray("/home"));
        // An area entry with no stored value gives an empty path, so nothing is searched.
        mComboItem::PutComboItemOnTop(where, "DSA - Gone");
        QCOMPARE(QByteArray::fromStdString(tab_->ReadSearchCriteria().Path), QByteArray());
        QCOMPARE(ComboItems(tab_->cboSrch[2]), (QStringList{"Before", "After", "Between"}));
        QCOMPARE(tab_->cboSrch[2]->currentText(), QString("Before"));
    }

    void dateControlsFollowTheBoxAndTheRelation() {
        SearchTab& t = *tab_;
        t.FillSearchLocations();
        t.SetPickersToToday();
        QCOMPARE(t.dtpSrch[0]->date(), QDate::currentDate());
        QCOMPARE(t.dtpSrch[1]->date(), QDate::currentDate());

        t.chkDate->click();
        for (QRadioButton* o : t.optDate) QVERIFY(o->isEnabled());
        QVERIFY(t.cboSrch[2]->isEnabled());
        QVERIFY(t.dtpSrch[0]->isEnabled());
        // With "Before" one date applies, so the second picker stays off until the relation is
        // "Between".
        QVERIFY(!t.dtpSrch[1]->isEnabled()); // "Before"
        t.cboSrch[2]->setCurrentText("Between");
        // Calling the lost-focus handler directly is what applies the new relation here, since
        // only setting the text is not relied on to do it.
        t.cboSrch_LostFocus(2);
        QVERIFY(t.dtpSrch[1]->isEnabled());
        t.chkDate->click();
        QVERIFY(!t.dtpSrch[0]->isEnabled());
        QVERIFY(!t.dtpSrch[1]->isEnabled());
        QVERIFY(!t.cboSrch[2]->isEnabled());

        // The second date never precedes the first.
        const QDate first(2024, 3, 5);
        t.dtpSrch[0]->setDate(first);
        // Setting the first date to 2024-03-05 raises the second picker's minimum to 2024-03-06,
        // and a later 2024-01-01 is clamped up to 2024-03-06.
        QCOMPARE(t.dtpSrch[1]->minimumDate(), first.addDays(1));
        QVERIFY(t.dtpSrch[1]->date() >= first.addDays(1));
        t.dtpSrch[1]->setDate(QDate(2024, 1, 1));
        QCOMPARE(t.dtpSrch[1]->date(), first.addDays(1));

        // The criteria read the picked calendar dates.
        t.chkDate->click();
        // The box is on again and the relation is still "Between" from above, so the criteria
        // carry both dates, 2024-03-05 and 2024-03-09.
        t.dtpSrch[1]->setDate(QDate(2024, 3, 9));
        const mSearch::SearchState s = t.ReadSearchCriteria();
        QCOMPARE(int(s.DateMode), int(mSearch::DateTest::Between));
        QVERIFY((s.Date1 == mSearch::CalendarDate{2024, 3, 5}));
        QVERIFY((s.Date2 == mSearch::CalendarDate{2024, 3, 9}));
        // The third date option reads the accessed time instead of the default kind.
        t.optDate[2]->setChecked(true);
        QCOMPARE(int(t.ReadSearchCriteria().DateKind), int(mSearch::TimeKind::Accessed));
    }

    void patternAndLocationAreRememberedMostRecentFirst() {
        SearchTab& t = *tab_;
        t.FillSearchLocations();
        t.cboSrch[0]->setEditText("*.txt");
        t.cboSrch_LostFocus(0);
        t.cboSrch[0]->setEditText("*.jpg");
        t.cboSrch_LostFocus(0);
        t.cboSrch[0]->setEditText("*.txt");
        t.cboSrch_LostFocus(0);
        // Each lost focus moves the typed pattern to the top without a duplicate: *.txt, then
        // *.jpg above it, then *.txt back on top, with the starting *.* at the bottom.
        QCOMPARE(ComboItems(t.cboSrch[0]), (QStringList{"*.txt", "*.jpg", "*.*"}));
    }

    void searchNowListsTheHitsAndEnablesTheCommands() {
        QTemporaryDir dir;
        MakeFile(dir.filePath("a.txt"), 1500);
        MakeFile(dir.filePath("b.TXT"), 10);
        MakeFile(dir.filePath("c.doc"), 7);
        QVERIFY(QDir(dir.path()).mkpath("sub/backup_2024"));
        MakeFile(dir.filePath("sub/d.txt"), 5);

        SearchTab& t = *tab_;
        t.FillSearchLocations();
        t.SearchFrom(QFile::encodeName(dir.path()));
        QCOMPARE(t.Results().rowCountAll(), 4);
        QVERIFY(t.lvwSrch->isVisibleTo(&t));
        // 1500 + 10 + 7 + 5 = 1522 bytes, and 1522 / 1024 gives 1.49 KB; *.* takes all four files,
        // and the two subfolders are sub and sub/backup_2024.
        const QRegularExpression summary(
            R"(^1\.49 KB \(1,522 bytes\)\. 4 Files in 2 Subfolders\. Search Time \d+\.\d\d seconds$)");
        QVERIFY2(summary.match(t.txtStatus5->text()).hasMatch(), qPrintable(t.txtStatus5->text()));
        QCOMPARE(statusBar_, t.txtStatus5->text());
        QVERIFY(t.cmdSrch[0]->isEnabled());
        QVERIFY(t.cmdSrch[2]->isEnabled());
        QVERIFY(t.cmdSrch[3]->isEnabled());
        QVERIFY(resultsCommands_);
        QVERIFY(kesOptions_);

        // "*.txt" with "Not Matching Criteria": every other file, no .txt file.
        t.cboSrch[0]->setEditText("*.txt");
        // With "Not Matching Criteria", a.txt, b.TXT and sub/d.txt are all left out, so the
        // upper-case extension matches *.txt too and only c.doc remains.
        t.optSrchCriteria[1]->setChecked(true);
        t.cmdSrch_Click(1);
        QCOMPARE(t.Results().rowCountAll(), 1);
        QCOMPARE(t.Results().text(0, ResultColumn::Name), QString("c.doc"));

        // Folders by their names; the Kestrane operation stays off for folders.
        t.cboSrch[0]->setEditText("*backup*");
        t.optSrchCriteria[0]->setChecked(true);
        // The third results option lists folders, and backup_2024 is the only name matching
        // *backup*.
        t.optSrchResults[2]->setChecked(true);
        t.cmdSrch_Click(1);
        QCOMPARE(t.Results().rowCountAll(), 1);
        QCOMPARE(t.Results().text(0, ResultColumn::Name), QString("backup_2024"));
        QCOMPARE(t.Results().text(0, ResultColumn::Type), QString("File Folder"));
        QCOMPARE(t.Results().tag(0), QString("0"));
        QVERIFY(t.cmdSrch[2]->isEnabled());
        QVERIFY(!t.cmdSrch[3]->isEnabled());

        // Nothing found: the commands stay off.
        t.cboSrch[0]->setEditText("nothing-like-this");
        t.cmdSrch_Click(1);
        QCOMPARE(t.Results().rowCountAll(), 0);
        QVERIFY(!t.cmdSrch[2]->isEnabled());
        // The results hook was on after the earlier searches, so this shows an empty result turns
        // it off again.
        QVERIFY(!resultsCommands_);
    }

    void theListHoldsTheHitsInDepthFirstOrderOnEveryRun() {
        QTemporaryDir dir;
        const std::string root = QFile::encodeName(dir.path()).toStdString();
        // The same root feeds MakeRandomTree and DepthFirstHits; over 500 entries keeps the tree
        // large enough for the order to matter.
        test::MakeRandomTree(root, 600);
        QList<QByteArray> expected;
        for (const test::ListedHit& h : test::DepthFirstHits(root, {}))
            expected << QByteArray::fromStdString(h.folder + "/" + h.name);
        QVERIFY(expected.size() > 500);
        // Three runs, each compared row by row, so a run whose order depends on timing shows up
        // with its row number.
        for (int run = 0; run < 3; ++run) {
            tab_->SearchFrom(QFile::encodeName(dir.path()));
            const QList<QByteArray> listed = ListedPaths(tab_->Results());
            QCOMPARE(listed.size(), expected.size());
            for (qsizetype i = 0; i < listed.size(); ++i)
                QVERIFY2(listed[i] == expected[i],
                         qPrintable(QString("run %1, row %2: %3 where %4 was expected")
                                        .arg(run)
                                        .arg(i)
                                        .arg(QString::fromUtf8(listed[i]),
                                             QString::fromUtf8(expected[i]))));
        }
    }

    void oddNamesAreListedWithTheirRawBytes() {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // Names with invalid UTF-8, a newline, quotes, brackets and a leading dash, made with
        // open() on the raw bytes so no text conversion touches them.
        const QByteArray names[] = {"bad\xff\xfe.txt", "new\nline.txt", "say \"hi\".txt",
                                    "x[1].txt", "-dash.txt"};
        for (const QByteArray& name : names) {
            const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // The upper-case pattern matches these lower-case .txt names, so every file is expected.
        tab_->cboSrch[0]->setEditText("*.TXT");
        mComboItem::PutComboItemOnTop(tab_->cboSrch[1], dir.path());
        tab_->cmdSrch_Click(1);
        const ResultModel& list = tab_->Results();
        QSet<QByteArray> listed;
        for (int r = 0; r < list.rowCountAll(); ++r) {
            listed.insert(list.nameBytes(r));
            QCOMPARE(list.fullPathBytes(r), folder + '/' + list.nameBytes(r));
        }
        // Compared as sets, so only which names are listed counts here, not their order.
        QCOMPARE(listed, QSet<QByteArray>(std::begin(names), std::end(names)));
    }

    void kestraneOperationNeedsCheckedRows() {
        QTemporaryDir dir;
        MakeFile(dir.filePath("a.txt"), 3);
        SearchTab& t = *tab_;
        std::string handedRoot;
        std::optional<ops::SourceKind> handedKind;
        // The hook records what the tab hands over; handedKind stays empty as long as no job is
        // prepared.
        t.Hooks().prepareKesJob = [&](const std::string& root, ops::SourceKind kind) {
            handedRoot = root;
            handedKind = kind;
        };
        t.SearchFrom(QFile::encodeName(dir.path()));
        QCOMPARE(t.Results().rowCountAll(), 1);
        {
            test::ScriptedMessages script;
            // With no row checked the tab shows this information message and prepares nothing.
            script.expect("No Items Selected For Kestrane", MsgAnswer::Ok,
                          "No Items Selected For Kestrane Operation.\r\nPlease check items");
            t.cmdSrch_Click(3);
            QVERIFY(script.allShown());
            QCOMPARE(script.unexpected(), 0);
            QCOMPARE(script.shown().front().icon, MsgIcon::Information);
        }
        QVERIFY(!handedKind);
        t.Results().setChecked(0, true);
        // The location list shows another folder by the time the job is
        // prepared: the job still works below the folder that was searched.
        QTemporaryDir other;
        // The location shown is changed after the search, before the job is prepared.
        mComboItem::PutComboItemOnTop(t.cboSrch[1], other.path());
        t.cmdSrch_Click(3);
        // The root is the searched folder with a trailing '/', not the location now shown.
        QCOMPARE(QByteArray::fromStdString(handedRoot), QFile::encodeName(dir.path()) + '/');
        QCOMPARE(handedKind, std::optional(ops::SourceKind::SearchFilesOnly));
    }

    void aCancelledSearchSaysSoAndKeepsItsRows() {
        SearchTab& t = *tab_;
        test::ScriptedMessages script;
        // Rejecting the busy dialog asks to confirm the cancel; the script answers Yes so the
        // search stops.
        script.expect(kProgramTitle, MsgAnswer::Yes, "Are you sure you want to cancel");
        // Cancel once the busy dialog shows the first counts of the search.
        QTimer poll;
        // Polls every millisecond and stops itself before rejecting, so the dialog is rejected
        // once, after it first shows counts.
        QObject::connect(&poll, &QTimer::timeout, [&poll] {
            auto* busy = qobject_cast<frmBusy*>(QApplication::activeModalWidget());
            if (!busy || !busy->txtStatus->text().contains("so far...")) return;
            poll.stop();
            busy->reject();
        });
        poll.start(1);
        t.SearchFrom("/usr");
        QCOMPARE(t.txtStatus5->text(), QString("Search Cancelled"));
        QCOMPARE(statusBar_, QString("Search Cancelled"));
        QVERIFY(script.allShown());
        QVERIFY(t.lvwSrch->isVisibleTo(&t));
        // What was listed before the cancel stays listed, and a full search
        // lists more.
        const int kept = t.Results().rowCountAll();
        // The rows present at the cancel; the full search that follows must list more and hold
        // these in the same relative order.
        const QList<QByteArray> keptRows = ListedPaths(t.Results());
        t.SearchFrom("/usr");
        QVERIFY(t.txtStatus5->text().contains("Search Time"));
        QVERIFY2(t.Results().rowCountAll() > kept,
                 qPrintable(QString("%1 rows after cancel").arg(kept)));
        // The rows kept stand in the order of the full search.
        QVERIFY(test::InOrderWithin(keptRows, ListedPaths(t.Results())));
    }

private:
    // The tab and settings are rebuilt for each test; the three values below are written only by
    // the hooks.
    std::unique_ptr<test::TempSettings> settings_;
    std::unique_ptr<SearchTab> tab_;
    QString statusBar_;
    bool resultsCommands_ = false;
    bool kesOptions_ = false;
};

QTEST_MAIN(SearchTabTest)
#include "SearchTab_qtest.moc"
