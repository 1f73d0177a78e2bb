// "Undo Kestrane Job...": the journals of the log folder newest first, the
// preview of the chosen run (a delete said to be for good), and the undo run
// through the busy dialog, with its result. Also saves a picture of the
// window (build/screenshots/frmUndoJob.png; under xvfb-run with
// -platform xcb it has its frame).
#include "ops/JobFixture.h"
#include "ops/frmUndoJob.h"
#include "support/Screenshots.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace kes;
using namespace kes::test;

namespace {

ops::RunSummary RunJob(std::vector<ops::KesJobRow> rows, const std::string& logs, std::int64_t when) {
    ops::RunSettings settings;
    settings.logFolder = logs;
    settings.clock = [when] { return when; };
    std::atomic<bool> cancel{false};
    RecordingHost host;
    return ops::RunKesJob(rows, settings, cancel, host);
}

QStringList Column(const QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

class frmUndoJobTest : public QObject {
    Q_OBJECT
private slots:
    void listsPreviewsAndUndoes();
    void anEmptyLogFolderOffersNothing();
};

void frmUndoJobTest::listsPreviewsAndUndoes() {
    JobTempDir dir;
    for (const char* name : {"report.doc", "photo \"1\".jpg", "notes.txt"})
        WriteFile(dir / "src/" + name, std::string("content of ") + name);
    WriteFile(dir / "src/old.tmp", "scratch");
    // An older run deletes a file; the newer one moves three into folders it makes.
    const auto older = RunJob({FileRow(dir / "src", "old.tmp", "", ops::OperationKind::Delete)},
                              dir / "logs", 1'700'000'000);
    std::vector<ops::KesJobRow> rows;
    for (const char* name : {"report.doc", "photo \"1\".jpg", "notes.txt"})
        rows.push_back(FileRow(dir / "src", name, dir / "t/2024/", ops::OperationKind::Move, dir / "t/"));
    const auto newer = RunJob(rows, dir / "logs", 1'700'100'000);
    QVERIFY(!older.journalPath.empty() && !newer.journalPath.empty());
    QCOMPARE(NamesIn(dir / "src").size(), std::size_t(0));

    ops::frmUndoJob undo(nullptr, dir / "logs");
    undo.quiet = true;
    undo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&undo));
    QCOMPARE(undo.lvwRuns->topLevelItemCount(), 2);
    QCOMPARE(Column(undo.lvwRuns, 1), (QStringList{"Move", "Delete"}));
    QCOMPARE(Column(undo.lvwRuns, 2), (QStringList{"3", "1"}));
    QCOMPARE(undo.SelectedJournal(), newer.journalPath);
    // The newest run is chosen: three files go back, then two folders go.
    const QStringList steps = Column(undo.lvwPreview, 1);
    QCOMPARE(steps.size(), 5);
    QCOMPARE(steps.filter("move back to " + QString::fromStdString(dir / "src/")).size(), 3);
    QCOMPARE(steps.filter("remove this folder the job created").size(), 2);
    QVERIFY(undo.cmdUndo->isEnabled());
    QVERIFY(undo.lblNote->text().contains("5 of 5 items will be changed"));
    SaveScreenshot(TakePicture(undo), "frmUndoJob.png");

    // The delete run: nothing to do, and the preview says why.
    undo.lvwRuns->setCurrentItem(undo.lvwRuns->topLevelItem(1));
    QCOMPARE(Column(undo.lvwPreview, 1),
             (QStringList{"deleted for good: a permanent delete cannot be undone"}));
    QVERIFY(undo.lblNote->text().contains("a permanent delete cannot be undone"));
    QVERIFY(!undo.cmdUndo->isEnabled());
    QTest::qWait(200); // the new preview painted before the picture
    SaveScreenshot(TakePicture(undo), "frmUndoJob-delete.png");

    // Undo the move run through the busy dialog.
    undo.lvwRuns->setCurrentItem(undo.lvwRuns->topLevelItem(0));
    undo.RunUndo();
    QVERIFY2(undo.LastResult().startsWith("Undo: 5 undone, 0 already undone, 0 left"),
             qPrintable(undo.LastResult()));
    for (const char* name : {"report.doc", "photo \"1\".jpg", "notes.txt"})
        QCOMPARE(ReadFile(dir / "src/" + name), std::string("content of ") + name);
    QVERIFY(!Exists(dir / "t"));
    QCOMPARE(Column(undo.lvwPreview, 1).filter("already undone").size(), 5);
    QVERIFY(!undo.cmdUndo->isEnabled());
    QVERIFY(undo.lblNote->text().contains("5 undone"));
    // The undo journal is not offered as a run of its own.
    undo.Reload();
    QCOMPARE(undo.lvwRuns->topLevelItemCount(), 2);
}

void frmUndoJobTest::anEmptyLogFolderOffersNothing() {
    JobTempDir dir;
    ops::frmUndoJob undo(nullptr, dir / "logs");
    QCOMPARE(undo.lvwRuns->topLevelItemCount(), 0);
    QVERIFY(!undo.cmdUndo->isEnabled());
    QVERIFY(undo.lblNote->text().startsWith("No Kestrane job has left a journal"));
}

QTEST_MAIN(frmUndoJobTest)
#include "frmUndoJob_qtest.moc"
