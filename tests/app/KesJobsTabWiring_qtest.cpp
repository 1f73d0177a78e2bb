// The Kestrane Jobs page on the real main window: the Search tab's "Kestrane
// Operation..." prepares a job from the search list, the window shows the
// page, Refresh repaints the job list, and Start Job runs it.
#include "app/KesJobsTabWiring.h"
#include "app/frmExplorer.h"
#include "common/mComboItem.h"
#include "ops/JobListModel.h"
#include "ops/JobTexts.h"
#include "ops/KesJobsTab.h"
#include "results/ResultListView.h"
#include "results/ResultModel.h"
#include "search/SearchTab.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace kes;

namespace {

// Counts the paint events of every object it is installed on; returning false lets each event
// still reach its widget, so painting goes on as usual.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Makes the parent folders first, so a path such as "sub/b.txt" works inside a fresh temporary
// folder. A failed open is recorded as a test failure but only leaves this helper.
void WriteFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Looks through all rows by the Name column and gives the first match, or -1 when no row has that
// name.
int RowOf(const ResultModel& list, const QString& name) {
    for (int r = 0; r < list.rowCountAll(); ++r)
        if (list.text(r, ResultColumn::Name) == name) return r;
    return -1;
}

} // namespace

class KesJobsTabWiringTest : public QObject {
    Q_OBJECT

private slots:
    void kestraneOperationPreparesTheJobOfTheSearchedFolder() {
        test::TempSettings settings;
        QTemporaryDir tree, target, elsewhere;
        WriteFile(tree.filePath("sub/b.txt"), "beta");
        WriteFile(tree.filePath("a.txt"), "alpha");

        frmExplorer w;
        w.Form_Load();
        w.show();
        QVERIFY(w.kesJobsTab);
        QCOMPARE(w.Page(frmExplorer::TabKestrane)->findChildren<ops::KesJobsTab*>().size(), 1);
        std::vector<ops::SourceKind> asked;
        QWidget* askedOver = nullptr;
        // Stands in for the options dialog: records the window it was asked over and the source
        // kind, and answers a Copy into `target` that is not cancelled, so the command goes on to
        // build a job.
        w.askKesOptions = [&](QWidget* owner, ops::SourceKind kind) {
            askedOver = owner;
            asked.push_back(kind);
            ops::KesOptions o;
            o.Operation = ops::OperationKind::Copy;
            o.Target = QFile::encodeName(target.path()).toStdString() + "/";
            o.DateBasis = ops::DateBasisKind::NotUsed;
            o.Cancelled = false;
            return o;
        };

        w.SelectTab(frmExplorer::TabSearch);
        w.searchTab->SearchFrom(QFile::encodeName(tree.path()));
        ResultModel& list = w.lvwSrch->resultModel();
        const int b = RowOf(list, "b.txt");
        QVERIFY(b >= 0);
        // Only b.txt is checked, so the job holds just that file.
        list.setChecked(b, true);
        // The location list shows another folder by now; the job follows the
        // folder that was searched.
        mComboItem::PutComboItemOnTop(w.searchTab->cboSrch[1], elsewhere.path());
        QVERIFY(w.mnuKestraneKesOptions->isEnabled());
        w.mnuKestraneKesOptions->trigger();

        // Exactly one question, for search results that are files only, asked over the main
        // window.
        QCOMPARE(asked, std::vector<ops::SourceKind>{ops::SourceKind::SearchFilesOnly});
        QCOMPARE(askedOver, static_cast<QWidget*>(&w));
        QCOMPARE(w.SelectedTab(), int(frmExplorer::TabKestrane));
        QCOMPARE(w.StatusText(), QString("Kestrane is Ready"));
        const ops::JobListModel& jobs = w.kesJobsTab->Jobs();
        QCOMPARE(jobs.rowCount(), 1);
        // Column 2 holds the destination: b.txt lies in "sub" under the searched tree, so the
        // target gets "sub/" added; a path under `elsewhere` would show the wrong source was used.
        QCOMPARE(jobs.data(jobs.index(0, 2), Qt::DisplayRole).toString(), target.path() + "/sub/");
        QVERIFY(w.kesJobsTab->cmdKesJobs[2]->isEnabled());
        QVERIFY(w.kesJobsTab->cmdKesJobs[2]->isVisible());

        // Refresh repaints the job list's rows.
        PaintCounter counter;
        w.kesJobsTab->lvwKesJobs->viewport()->installEventFilter(&counter);
        // Lets the pending paints from showing the page happen before the count is reset, so only
        // Refresh's repaint is counted.
        QApplication::processEvents();
        counter.paints = 0;
        w.mnuViewRefresh->trigger();
        // Polls until a paint arrives or QTRY_VERIFY's timeout ends.
        QTRY_VERIFY(counter.paints > 0);
        w.kesJobsTab->lvwKesJobs->viewport()->removeEventFilter(&counter);

        {
            // Answers the question about opening the log with No, then checks it was asked and
            // that no other message came up.
            test::ScriptedMessages script;
            script.expect(QString::fromUtf8(ops::JobTexts::kOpenLogTitle.data()), MsgAnswer::No);
            QTest::mouseClick(w.kesJobsTab->cmdKesJobs[2], Qt::LeftButton);
            QVERIFY(script.allShown());
            QCOMPARE(script.unexpected(), 0);
        }
        // The copy keeps the file's subfolder below the target.
        QFile copied(target.filePath("sub/b.txt"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("beta"));
        QCOMPARE(jobs.rows()[0].State, ops::RowState::Done);
        w.close();
    }

    // The command opens the real "Kestrane Options" dialog; leaving it with
    // Cancel builds nothing.
    void theOptionsDialogOpensAndCancelBuildsNothing() {
        test::TempSettings settings;
        QTemporaryDir tree;
        WriteFile(tree.filePath("a.txt"), "alpha");
        frmExplorer w;
        w.Form_Load();
        w.show();
        // Form_Load leaves a real dialog behind this callable, unlike the first test, which
        // replaces it.
        QVERIFY(w.askKesOptions);
        w.SelectTab(frmExplorer::TabSearch);
        w.searchTab->SearchFrom(QFile::encodeName(tree.path()));
        w.lvwSrch->resultModel().setChecked(0, true);
        QString seenTitle;
        // trigger() does not return while the modal dialog is open, so this zero-delay timer runs
        // inside the dialog's own event loop and rejects it, as Cancel would.
        QTimer::singleShot(0, &w, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seenTitle = d->windowTitle();
                d->reject();
            }
        });
        w.mnuKestraneKesOptions->trigger();
        QCOMPARE(seenTitle, QStringLiteral("Kestrane Options"));
        // A cancelled dialog keeps the Search tab, adds no job and leaves Start Job disabled.
        QCOMPARE(w.SelectedTab(), int(frmExplorer::TabSearch));
        QCOMPARE(w.kesJobsTab->Jobs().rowCount(), 0);
        QVERIFY(!w.kesJobsTab->cmdKesJobs[2]->isEnabled());
        w.close();
    }
};

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(KesJobsTabWiringTest)
#include "KesJobsTabWiring_qtest.moc"
