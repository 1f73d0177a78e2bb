// The Kestrane Jobs page: preparing job lists from result lists, the page's
// controls, and running the list under the busy dialog on real files.
#include "ops/KesJobsTab.h"

#include "common/CancelFlags.h"
#include "common/LayoutTwips.h"
#include "common/frmBusy.h"
#include "common/mRegistry.h"
#include "ops/JobListModel.h"
#include "ops/JobTexts.h"
#include "results/ResultModel.h"
#include "results/mLVSortDate.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kes;
using namespace kes::ops;

namespace {

// Converts a path to the local file-name encoding as a std::string, the form in which the page,
// the options and the result rows take paths.
std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Creates the parent folders first, so that nested paths such as root + "/sub/b.txt" can be
// written directly. A failed check records the failure but returns only from this helper.
void WriteFile(const std::string& path, const std::string& data) {
    QDir().mkpath(QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).path());
    QFile f(QFile::decodeName(QByteArray::fromStdString(path)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data.data(), qint64(data.size())), qint64(data.size()));
}

// Returns nullopt when the file cannot be opened, which is how the tests tell a moved or
// never-written file from one that is present.
std::optional<std::string> ReadFile(const std::string& path) {
    QFile f(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll().toStdString();
}

// One row to put in a search list. The folder and name are kept apart, as the result rows keep
// them.
struct Listed {
    Listed(std::string f, std::string n, QString t = {})
        : folder(std::move(f)), name(std::move(n)), type(std::move(t)) {}
    std::string folder; // without "/" at its end
    std::string name;
    QString type; // empty: a file
};

// A search list holding `rows`, every row checked.
std::unique_ptr<ResultModel> SearchList(const std::vector<Listed>& rows) {
    // Only the name, folder, type and kind are filled in, and each input row becomes one appended
    // row.
    auto list = std::make_unique<ResultModel>(ResultModel::ListKind::Search);
    for (const Listed& r : rows) {
        ResultRowData d;
        d.name = r.name;
        d.folder = r.folder;
        // An empty type becomes "Text Document". Only the exact type "File Folder" makes a folder
        // row; any other type makes a file row.
        d.type = r.type.isEmpty() ? QStringLiteral("Text Document") : r.type;
        d.kind = r.type == "File Folder" ? RowKind::Folder : RowKind::File;
        list->appendRow(d);
    }
    // Rows are checked only after all of them are appended. Tests uncheck single rows later to
    // leave them out of a following preparation.
    for (int i = 0; i < list->rowCountAll(); ++i)
        list->setChecked(i, true);
    return list;
}

// Builds options that are not cancelled, with no date basis. The target gets a trailing "/" unless
// it already has one or is empty: "/tmp/x" becomes "/tmp/x/", and "" stays "" for a Delete that
// has no target.
KesOptions Options(OperationKind op, const std::string& target,
                   StructureKind structure = StructureKind::PreserveExisting) {
    KesOptions o;
    o.Operation = op;
    o.Target = target.empty() || target.back() == '/' ? target : target + '/';
    o.Structure = structure;
    o.DateBasis = DateBasisKind::NotUsed;
    o.Cancelled = false;
    return o;
}

// Sees every message box before the script answers it: on which thread it
// was asked, and a step to take when a given title shows.
class MessageWatch {
public:
    // Puts itself in front of whatever handler was installed before, usually a ScriptedMessages
    // script, and keeps that handler in inner_. onShown runs while the box is still unanswered, so
    // a test can change shared state, such as the cancel flag, while the engine waits on the box.
    // The lambda captures this, which is why copying is deleted.
    MessageWatch() {
        inner_ = SetMessageHandler([this](QWidget* owner, const MsgRequest& r) {
            onUiThread.push_back(QThread::currentThread() == qApp->thread());
            if (onShown) onShown(r);
            return inner_(owner, r);
        });
    }
    // Gives the saved handler back. Declared after the script, a watch is destroyed before it, so
    // the chain unwinds in reverse order.
    ~MessageWatch() { SetMessageHandler(std::move(inner_)); }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    // One entry per message box, in the order shown; true when the box was asked for on the
    // application's main thread.
    std::vector<bool> onUiThread;
    std::function<void(const MsgRequest&)> onShown;

private:
    MsgHandler inner_;
};

// The action logs in the log folder the registry reports. The tests expect each finished run to
// add exactly one.
QStringList LogFiles() {
    const QDir logs(QFile::decodeName(QByteArray::fromStdString(mRegistry::GetLogPath())));
    return logs.entryList({"KESAction_*.htm"}, QDir::Files);
}

// Reads one cell of the jobs list as a string, by default its display text.
QString Cell(const JobListModel& jobs, int row, int column, int role = Qt::DisplayRole) {
    return jobs.data(jobs.index(row, column), role).toString();
}

// The row's colour as reported for column 0.
QColor Fore(const JobListModel& jobs, int row) {
    return jobs.data(jobs.index(row, 0), Qt::ForegroundRole).value<QColor>();
}

} // namespace

class KesJobsTabTest : public QObject {
    Q_OBJECT

private:
    // Created first in init and reset last in cleanup, so the page is built and torn down while
    // the temporary settings are in effect.
    std::unique_ptr<test::TempSettings> settings_;
    std::unique_ptr<QWidget> owner_;
    KesJobsTab* tab_ = nullptr;
    // The source kind of each options request, in the order the page asked.
    std::vector<SourceKind> asked_;
    // What the options provider returns on its next call; set it with Provide before each
    // preparation.
    KesOptions next_;

    void Provide(const KesOptions& options) { next_ = options; }
    // Button index 2 is "Start Job", as checked in theControlsOfThePage.
    void Start() { tab_->cmdKesJobs_Click(2); }

private slots:
    // Runs before every test: fresh settings, a fresh page, a provider that records each request
    // and returns next_, and a cleared global cancel flag so that a cancel left over from an
    // earlier test cannot stop this one.
    void init() {
        settings_ = std::make_unique<test::TempSettings>();
        owner_ = std::make_unique<QWidget>();
        tab_ = new KesJobsTab(owner_.get(), owner_.get());
        owner_->show(); // a hidden page lays out only once it is shown
        asked_.clear();
        tab_->SetOptionsProvider([this](SourceKind kind) {
            asked_.push_back(kind);
            return next_;
        });
        OperationCancelled = false;
    }
    // The page goes before the settings it was built under.
    void cleanup() {
        owner_.reset();
        settings_.reset();
    }

    // Checks the list's column headers, that every control can be found by object name, and the
    // captions, tips and visibility of the empty page.
    void theControlsOfThePage() {
        const KesJobsTab& t = *tab_;
        QStringList headers;
        for (int c = 0; c < t.Jobs().columnCount(); ++c)
            headers << t.Jobs().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers,
                 (QStringList{"Source Name", "Source Folder", "Target Folder", "Operation",
                              "Notification", "Existing", "Subfolders", "Structure", "Date"}));
        // Every control is found by its name.
        for (const char* name : {"lvwKesJobs", "lblKesJobs_0", "lblKesJobs_1", "lblKesJobs_2",
                                 "txtKesJobs_0", "txtKesJobs_1", "txtKesJobs_2", "cmdKesJobs_0",
                                 "cmdKesJobs_1", "cmdKesJobs_2", "cmdKesJobs_3", "cmdKesJobs_4",
                                 "cmdKesJobs_5", "chkKesJobs_0", "dtpKesJobs_0", "dtpKesJobs_1"})
            QVERIFY2(tab_->findChild<QWidget*>(name), name);

        // For each button: its index, caption, tooltip and whether it is visible. Only "Start Job"
        // and "Cancel/Clear" are visible, and both stay disabled until a job is prepared.
        const struct {
            int index;
            const char* caption;
            const char* tip;
            bool shown;
        } buttons[] = {{0, "Save", "Save The Job", false},
                       {1, "Schedule", "Schedule The Job", false},
                       {2, "Start Job", "Start The Job", true},
                       {3, "Pause Job", "Pause the Job", false},
                       {4, "View Log", "View the Job Log", false},
                       {5, "Cancel/Clear", "Cancel The Job", true}};
        for (const auto& b : buttons) {
            QPushButton* button = t.cmdKesJobs[b.index];
            QCOMPARE(button->text(), QString(b.caption));
            QCOMPARE(button->toolTip(), QString(b.tip));
            QCOMPARE(button->isHidden(), !b.shown);
            QVERIFY(!button->isEnabled()); // nothing to start or clear yet
        }
        QVERIFY(t.chkKesJobs0->isHidden());
        QVERIFY(t.chkKesJobs0->isChecked());
        QCOMPARE(t.chkKesJobs0->text(), QString("Run Immediately"));
        // The scheduling date pickers, the job-name and "Execute At" labels, and their text boxes
        // start hidden.
        for (QWidget* w :
             {static_cast<QWidget*>(t.dtpKesJobs[0]), static_cast<QWidget*>(t.dtpKesJobs[1]),
              static_cast<QWidget*>(t.lblKesJobs[0]), static_cast<QWidget*>(t.lblKesJobs[2]),
              t.txtKesJobs[0], t.txtKesJobs[2]})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QCOMPARE(t.lblKesJobs[0]->text(), QString("Selected Job Name:"));
        QCOMPARE(t.lblKesJobs[2]->text(), QString("Execute At:"));
        // The review text constant uses "\r\n" line ends, while the plain-text edit gives back
        // "\n", so the expected text is converted before the compare.
        QCOMPARE(static_cast<QPlainTextEdit*>(t.txtKesJobs[2])->toPlainText(),
                 QString(KesJobsTab::kReviewText).replace("\r\n", "\n"));
    }

    // Above 6515 twips the text width is the page width minus 2000 (9000 → 7000, 6516 → 4516). At
    // or below 6515 it stays 4515, so 3000 → 4515.
    void theTextBoxesTakeThePageWidth_data() {
        QTest::addColumn<int>("pageTwips");
        QTest::addColumn<int>("textTwips");
        QTest::newRow("wide") << 9000 << 7000;
        QTest::newRow("just wider than the threshold") << 6516 << 4516;
        QTest::newRow("at the threshold") << 6515 << 4515;
        QTest::newRow("narrow") << 3000 << 4515;
    }
    void theTextBoxesTakeThePageWidth() {
        QFETCH(int, pageTwips);
        QFETCH(int, textTwips);
        QCOMPARE(KesJobsTab::TextWidthTwips(pageTwips), textTwips);
        // Twips-to-pixels rounding can change the width the page actually gets. The width is
        // therefore read back, and the expected text width is computed from the page width that is
        // actually shown.
        tab_->resize(LayoutTwipsToPixelsX(pageTwips), LayoutTwipsToPixelsY(6000));
        const int shownPage = PixelsToLayoutTwipsX(tab_->width());
        // Only the first two text boxes follow the page width.
        for (int i : {0, 1})
            QCOMPARE(tab_->txtKesJobs[i]->width(),
                     LayoutTwipsToPixelsX(KesJobsTab::TextWidthTwips(shownPage)));
    }

    // Each preparation appends rows and leaves earlier rows as they were, while the caption and
    // path boxes show the latest preparation. Refused preparations change nothing.
    void preparingAppendsRowsAndShowsTheLatestPreparation() {
        QTemporaryDir src, t1, t2;
        const std::string root = Bytes(src.path());
        const auto list = SearchList({{root, "a.txt"}, {root + "/sub", "b.txt"}});
        const KesJobsTab& t = *tab_;

        // First preparation: two checked rows copied to t1, with the existing structure kept.
        Provide(Options(OperationKind::Copy, Bytes(t1.path())));
        QVERIFY(tab_->PrepareKesJob(root, *list, SourceKind::SearchFilesOnly));
        QCOMPARE(t.Jobs().rowCount(), 2);
        QCOMPARE(t.lblKesJobs[1]->text(), QString("Kestrane Copy To:"));
        // The target is shown with the trailing "/" that Options added.
        QCOMPARE(static_cast<QLineEdit*>(t.txtKesJobs[1])->text(), t1.path() + "/");
        QVERIFY(!t.txtKesJobs[2]->isHidden());
        QVERIFY(t.cmdKesJobs[2]->isEnabled());
        QVERIFY(t.cmdKesJobs[5]->isEnabled());
        // Column 2 is the target. Under PreserveExisting, the row from root/sub gets t1/sub/, the
        // subfolder kept below the target.
        QCOMPARE(Cell(t.Jobs(), 1, 2), t1.path() + "/sub/");

        // With row 1 unchecked, the next preparation adds only one row, so the count goes from 2
        // to 3.
        list->setChecked(1, false);
        Provide(Options(OperationKind::Move, Bytes(t2.path()), StructureKind::CollapseSubfolders));
        QVERIFY(tab_->PrepareKesJob(root, *list, SourceKind::SearchFilesOnly));
        QCOMPARE(t.Jobs().rowCount(), 3);
        QCOMPARE(t.lblKesJobs[1]->text(), QString("Kestrane Move To:"));
        QCOMPARE(static_cast<QLineEdit*>(t.txtKesJobs[1])->text(), t2.path() + "/");
        // The first preparation's rows keep their own settings.
        const QStringList operations{Cell(t.Jobs(), 0, 3), Cell(t.Jobs(), 1, 3),
                                     Cell(t.Jobs(), 2, 3)};
        QCOMPARE(operations, (QStringList{"Copy", "Copy", "Move"}));
        // Column 7 is Structure; CollapseSubfolders shows as "Collapse Existing".
        QCOMPARE(Cell(t.Jobs(), 2, 7), QString("Collapse Existing"));

        // A Delete has an empty target. The caption turns to "Delete From", and the path box shows
        // the source root with a trailing "/".
        Provide(Options(OperationKind::Delete, ""));
        QVERIFY(tab_->PrepareKesJob(root, *list, SourceKind::SearchWithFolders));
        QCOMPARE(t.lblKesJobs[1]->text(), QString("Kestrane Delete From:"));
        QCOMPARE(static_cast<QLineEdit*>(t.txtKesJobs[1])->text(), src.path() + "/");
        // The provider is asked once per preparation, with the source kind passed to
        // PrepareKesJob.
        QCOMPARE(asked_,
                 (std::vector<SourceKind>{SourceKind::SearchFilesOnly, SourceKind::SearchFilesOnly,
                                          SourceKind::SearchWithFolders}));

        // A cancelled dialog changes nothing, nor does a page without options.
        KesOptions cancelled = Options(OperationKind::Copy, Bytes(t1.path()));
        // A cancelled dialog and a missing provider are each refused. The count stays at 4 (three
        // rows plus the one from the Delete preparation), and the Delete caption and path remain.
        cancelled.Cancelled = true;
        Provide(cancelled);
        QVERIFY(!tab_->PrepareKesJob(root, *list, SourceKind::SearchFilesOnly));
        tab_->SetOptionsProvider({});
        QVERIFY(!tab_->PrepareKesJob(root, *list, SourceKind::SearchFilesOnly));
        QCOMPARE(t.Jobs().rowCount(), 4);
        QCOMPARE(t.lblKesJobs[1]->text(), QString("Kestrane Delete From:"));
        QCOMPARE(static_cast<QLineEdit*>(t.txtKesJobs[1])->text(), src.path() + "/");
    }

    // When the first preparation is refused, the page keeps its initial state: no rows, review
    // text hidden, Start disabled and no caption.
    void anEmptyPageStaysEmptyWhenTheUserCancels() {
        QTemporaryDir src;
        const auto list = SearchList({{Bytes(src.path()), "a.txt"}});
        // A default-built KesOptions counts as cancelled.
        KesOptions cancelled;
        Provide(cancelled); // Cancelled by default
        QVERIFY(!tab_->PrepareKesJob(Bytes(src.path()), *list, SourceKind::SearchFilesOnly));
        QCOMPARE(tab_->Jobs().rowCount(), 0);
        QVERIFY(tab_->txtKesJobs[2]->isHidden());
        QVERIFY(!tab_->cmdKesJobs[2]->isEnabled());
        QVERIFY(tab_->lblKesJobs[1]->text().isEmpty());
    }

    // A folder from the Folders list and a folder from a search both get the "Fldr" key and the
    // same image; a file gets "File" and a different image.
    void folderRowsShowTheFolderImage() {
        QTemporaryDir src, target;
        const std::string root = Bytes(src.path());
        Provide(Options(OperationKind::Copy, Bytes(target.path())));
        // A folder of the Folders list.
        ResultModel folders(ResultModel::ListKind::Folders);
        const std::string folderPath = root + "/photos";
        ResultRowData row;
        row.name = folderPath;
        row.kind = RowKind::Folder;
        folders.appendRow(row);
        folders.setChecked(0, true);
        QVERIFY(tab_->PrepareKesJob(root, folders, SourceKind::FoldersList));
        // A folder found by a search, and a file next to it.
        const auto search = SearchList({{root, "albums", "File Folder"}, {root, "a.txt"}});
        QVERIFY(tab_->PrepareKesJob(root, *search, SourceKind::SearchWithFolders));

        const JobListModel& jobs = tab_->Jobs();
        QCOMPARE(jobs.rowCount(), 3);
        // A Folders-list row shows "<Is Source Folder>" as its source folder, whereas the searched
        // folder shows the folder it was found in.
        QCOMPARE(Cell(jobs, 0, 1), QString("<Is Source Folder>"));
        const QStringList keys{Cell(jobs, 0, 0, JobListModel::IconKeyRole),
                               Cell(jobs, 1, 0, JobListModel::IconKeyRole),
                               Cell(jobs, 2, 0, JobListModel::IconKeyRole)};
        QCOMPARE(keys, (QStringList{"Fldr", "Fldr", "File"}));
        QCOMPARE(Cell(jobs, 1, 1), src.path());
        // The two images differ, as the result lists' own do.
        const auto icon = [&](int r) {
            return jobs.data(jobs.index(r, 0), Qt::DecorationRole)
                .value<QIcon>()
                .pixmap(16)
                .toImage();
        };
        QCOMPARE(icon(0), icon(1));
        QVERIFY(icon(0) != icon(2));
    }

    // Four rows: three copies, one of which has no source file, then one move. The first run does
    // what it can; after the missing file appears, the second Start runs only the failed row.
    void startJobRunsTheRowsAndASecondStartRetriesTheFailedOnes() {
        QTemporaryDir src, target;
        const std::string root = Bytes(src.path());
        const std::string dest = Bytes(target.path());
        // c.txt is not written yet, so the copy in row 2 fails.
        WriteFile(root + "/a.txt", "alpha");
        WriteFile(root + "/sub/b.txt", "beta");
        WriteFile(root + "/d.txt", "delta");
        const auto copies =
            SearchList({{root, "a.txt"}, {root + "/sub", "b.txt"}, {root, "c.txt"}});
        Provide(Options(OperationKind::Copy, dest));
        QVERIFY(tab_->PrepareKesJob(root, *copies, SourceKind::SearchFilesOnly));
        const auto moves = SearchList({{root, "d.txt"}});
        Provide(Options(OperationKind::Move, dest));
        QVERIFY(tab_->PrepareKesJob(root, *moves, SourceKind::SearchFilesOnly));

        {
            // A run that finishes ends with one question, whether to open the log; answering No
            // keeps the test from opening it.
            test::ScriptedMessages script;
            script.expect(QString::fromUtf8(JobTexts::kOpenLogTitle.data()), MsgAnswer::No,
                          "Would you like to view the KESAction Log file now?");
            // Made after the script, so the watch wraps the script's answers.
            MessageWatch watch;
            Start();
            QVERIFY(script.allShown());
            QCOMPARE(script.unexpected(), 0);
            QCOMPARE(script.shown().front().icon, MsgIcon::Question);
            QCOMPARE(script.shown().front().buttons, MsgButtons::YesNo);
            // Exactly one box was shown, and it was shown on the main thread.
            QCOMPARE(watch.onUiThread, std::vector<bool>{true});
        }
        QCOMPARE(ReadFile(dest + "/a.txt"), std::optional<std::string>("alpha"));
        QCOMPARE(ReadFile(dest + "/sub/b.txt"), std::optional<std::string>("beta"));
        QCOMPARE(ReadFile(dest + "/d.txt"), std::optional<std::string>("delta"));
        QVERIFY(!ReadFile(root + "/d.txt"));                                      // moved
        QCOMPARE(ReadFile(root + "/a.txt"), std::optional<std::string>("alpha")); // copied
        const JobListModel& jobs = tab_->Jobs();
        // Rows 0, 1 and 3 are done; row 2, the missing c.txt, failed.
        const std::vector<RowState> states{jobs.rows()[0].State, jobs.rows()[1].State,
                                           jobs.rows()[2].State, jobs.rows()[3].State};
        QCOMPARE(states, (std::vector<RowState>{RowState::Done, RowState::Done, RowState::Failed,
                                                RowState::Done}));
        // Done rows are drawn green (0,128,0) and ghosted; failed rows are drawn red (192,0,0) and
        // not ghosted.
        QCOMPARE(Fore(jobs, 0), QColor(0, 128, 0));
        QVERIFY(jobs.data(jobs.index(0, 0), JobListModel::GhostedRole).toBool());
        QCOMPARE(Fore(jobs, 2), QColor(192, 0, 0));
        QVERIFY(!jobs.data(jobs.index(2, 0), JobListModel::GhostedRole).toBool());
        QCOMPARE(LogFiles().size(), 1);

        // The missing file turns up; the second run copies only it.
        WriteFile(root + "/c.txt", "gamma");
        {
            test::ScriptedMessages script;
            script.expect(QString::fromUtf8(JobTexts::kOpenLogTitle.data()), MsgAnswer::No);
            Start();
            QVERIFY(script.allShown());
            QCOMPARE(script.unexpected(), 0);
        }
        // Only the retried row changed. If done rows ran again, a.txt would be copied a second
        // time and show up under a "Copy (1) of" name.
        QCOMPARE(jobs.rows()[2].State, RowState::Done);
        QCOMPARE(Fore(jobs, 2), QColor(0, 128, 0));
        const QStringList copied = QDir(target.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(copied, (QStringList{"a.txt", "c.txt", "d.txt"})); // no "Copy (1) of a.txt"
        QCOMPARE(LogFiles().size(), 2);
        // After the run, the Start button's caption is "Start Job" again.
        QCOMPARE(tab_->cmdKesJobs[2]->text(), QString("Start Job"));
    }

    // One header click sorts ascending, so folder "a" goes first; two clicks sort descending, so
    // "b" goes first.
    void aColumnSortBeforeStartSetsTheOrderOfTheRun_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("keepsItsName"); // the folder of the file processed first
        QTest::newRow("ascending") << 1 << "a";
        QTest::newRow("descending") << 2 << "b";
    }
    // Two files with the same name are collapsed into one target. The row run first keeps the
    // plain name and the second becomes "Copy (1) of same.txt", which shows the order of the run.
    void aColumnSortBeforeStartSetsTheOrderOfTheRun() {
        QFETCH(int, clicks);
        QFETCH(QString, keepsItsName);
        QTemporaryDir src, target;
        const std::string root = Bytes(src.path());
        const std::string dest = Bytes(target.path());
        WriteFile(root + "/b/same.txt", "b");
        WriteFile(root + "/a/same.txt", "a");
        // Listed b first; the sort by Source Folder decides.
        const auto list = SearchList({{root + "/b", "same.txt"}, {root + "/a", "same.txt"}});
        Provide(Options(OperationKind::Copy, dest, StructureKind::CollapseSubfolders));
        QVERIFY(tab_->PrepareKesJob(root, *list, SourceKind::SearchFilesOnly));
        // The toggle is shared by every list; start from "the next click ascends".
        mLVSortDate::SortToggle = false;
        // Column 1 is Source Folder.
        for (int i = 0; i < clicks; ++i)
            tab_->lvwKesJobs_ColumnClick(1);
        // The sort reorders the page's rows before the run; row 0 is the one that runs first.
        QCOMPARE(Cell(tab_->Jobs(), 0, 1), src.path() + "/" + keepsItsName);
        test::ScriptedMessages script;
        script.expect(QString::fromUtf8(JobTexts::kOpenLogTitle.data()), MsgAnswer::No);
        Start();
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(ReadFile(dest + "/same.txt"), std::optional(keepsItsName.toStdString()));
        QCOMPARE(ReadFile(dest + "/Copy (1) of same.txt"),
                 std::optional(std::string(keepsItsName == "a" ? "b" : "a")));
    }

    // "Cancel/Clear" first asks. No leaves the prepared rows and controls as they were; Yes
    // empties the list and disables Start and Cancel/Clear.
    void cancelClearAsksFirst() {
        QTemporaryDir src, target;
        const auto list = SearchList({{Bytes(src.path()), "a.txt"}});
        Provide(Options(OperationKind::Copy, Bytes(target.path())));
        QVERIFY(tab_->PrepareKesJob(Bytes(src.path()), *list, SourceKind::SearchFilesOnly));
        const QString title = KesJobsTab::kClearTitle;
        {
            test::ScriptedMessages script;
            script.expect(title, MsgAnswer::No);
            tab_->cmdKesJobs_Click(5);
            QCOMPARE(script.unexpected(), 0);
            // The question text uses "\r\n" line ends and ends with one.
            QCOMPARE(script.shown().front().text,
                     QString("Are you sure you want to cancel this job/clear results?\r\n\r\n"
                             "Click \"Yes\" to cancel the Job\r\nClick \"No\" to continue\r\n"));
            QCOMPARE(script.shown().front().icon, MsgIcon::Question);
            QCOMPARE(script.shown().front().buttons, MsgButtons::YesNo);
        }
        QCOMPARE(tab_->Jobs().rowCount(), 1);
        QVERIFY(tab_->cmdKesJobs[2]->isEnabled());
        QVERIFY(!tab_->txtKesJobs[2]->isHidden());
        {
            test::ScriptedMessages script;
            // Yes clears the list.
            script.expect(title, MsgAnswer::Yes);
            tab_->cmdKesJobs_Click(5);
            QCOMPARE(script.unexpected(), 0);
        }
        QCOMPARE(tab_->Jobs().rowCount(), 0);
        QVERIFY(!tab_->cmdKesJobs[2]->isEnabled());
        QVERIFY(!tab_->cmdKesJobs[5]->isEnabled());
        QVERIFY(tab_->txtKesJobs[2]->isHidden());
        // The latest preparation's caption and path stay.
        QCOMPARE(tab_->lblKesJobs[1]->text(), QString("Kestrane Copy To:"));
        QCOMPARE(static_cast<QLineEdit*>(tab_->txtKesJobs[1])->text(), target.path() + "/");
    }

    // The first row's delete fails (a path through a link that points at
    // itself fails for every user, root included): its message shows on the
    // window's thread while the engine waits, and the user asks to cancel
    // meanwhile. The question between rows then ends or continues the run.
    void theQuestionsOfARunShowOnTheWindowThread_data() {
        // The answer is stored as an int and turned back into a MsgAnswer when the script is set
        // up.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("OK ends the run") << int(MsgAnswer::Ok) << true;
        QTest::newRow("Cancel goes on") << int(MsgAnswer::Cancel) << false;
    }
    void theQuestionsOfARunShowOnTheWindowThread() {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QTemporaryDir src, target;
        const std::string root = Bytes(src.path());
        // A relative link named "loop" that points at "loop" resolves to itself, so any path
        // through root/loop cannot be resolved.
        QVERIFY(::symlink("loop", (root + "/loop").c_str()) == 0);
        WriteFile(root + "/keep.txt", "keep");
        // The failing delete is row 0, and the copy that may or may not follow is row 1.
        const auto deletes = SearchList({{root + "/loop", "x.txt"}});
        Provide(Options(OperationKind::Delete, ""));
        QVERIFY(tab_->PrepareKesJob(root, *deletes, SourceKind::SearchFilesOnly));
        const auto copies = SearchList({{root, "keep.txt"}});
        Provide(Options(OperationKind::Copy, Bytes(target.path())));
        QVERIFY(tab_->PrepareKesJob(root, *copies, SourceKind::SearchFilesOnly));

        test::ScriptedMessages script;
        script.expect(QString::fromUtf8(JobTexts::kUnableToDeleteTitle.data()), MsgAnswer::Ok,
                      "Unable to Delete " + QString::fromStdString(root) + "/loop/x.txt");
        // OK ends the run before row 1; Cancel lets the run go on.
        script.expect("Cancel Deleting Operation", MsgAnswer(answer),
                      "Are you sure you want to cancel this operation?");
        // Only a run that goes on to its end asks about the log.
        if (!ends) script.expect(QString::fromUtf8(JobTexts::kOpenLogTitle.data()), MsgAnswer::No);
        MessageWatch watch;
        // Sets the global cancel flag while the failure box is open, as if the user pressed cancel
        // during the engine's wait, so the cancel question comes before the next row.
        watch.onShown = [](const MsgRequest& r) {
            if (r.title == "Unable to Delete File") OperationCancelled = true;
        };
        Start();
        QVERIFY(script.allShown());
        QCOMPARE(script.unexpected(), 0);
        // Two boxes when the run ends, three when it goes on, and every one on the main thread.
        QCOMPARE(watch.onUiThread, std::vector<bool>(ends ? 2 : 3, true));
        QCOMPARE(script.shown()[0].icon, MsgIcon::Critical);
        QCOMPARE(script.shown()[1].buttons, MsgButtons::OkCancel);
        const JobListModel& jobs = tab_->Jobs();
        QCOMPARE(jobs.rows()[0].State, RowState::Failed);
        // When the run ends, the copy row is never started and stays Pending.
        QCOMPARE(jobs.rows()[1].State, ends ? RowState::Pending : RowState::Done);
        QCOMPARE(bool(ReadFile(Bytes(target.path()) + "/keep.txt")), !ends);
        // Going on clears the flag; the next run's busy dialog clears it anyway.
        QCOMPARE(OperationCancelled.load(), ends);
        // Even a run ended early writes its one log.
        QCOMPARE(LogFiles().size(), 1);
    }

    // While a large file copies, the window's own timer keeps running, and a
    // cancel asked for in the middle of the copy stops it there: the question
    // of the run comes, the copy is dropped and the source stays whole.
    void theWindowKeepsWorkingWhileALargeFileIsCopied() {
        QTemporaryDir src, target;
        const std::string root = Bytes(src.path());
        // A 1 MiB block written 2048 times makes a 2 GiB source.
        const QByteArray block(1 << 20, 'k');
        const int megabytes = 2048;
        {
            // The file is closed at the end of this scope, before the job reads it.
            QFile big(src.filePath("big.bin"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            for (int i = 0; i < megabytes; ++i)
                QCOMPARE(big.write(block), qint64(block.size()));
        }
        const auto list = SearchList({{root, "big.bin"}});
        Provide(Options(OperationKind::Copy, Bytes(target.path())));
        QVERIFY(tab_->PrepareKesJob(root, *list, SourceKind::SearchFilesOnly));

        // Counts the window thread's timer ticks that come while the job's
        // task is running, and asks to cancel once the copy is under way.
        int ticksWhileRunning = 0;
        // -1 until the cancel has been clicked; after that, the progress value at that moment.
        int progressWhenCancelled = -1;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, [&] {
            // While the job runs, the busy dialog is the active modal widget. Ticks before it
            // opens or after its task ends are not counted.
            auto* busy = qobject_cast<frmBusy*>(QApplication::activeModalWidget());
            if (!busy || !busy->taskRunning()) return;
            ++ticksWhileRunning;
            // Clicks close only once, and only after the progress bar has moved past 0, so the
            // cancel falls inside the copy.
            if (progressWhenCancelled < 0 && busy->prgBar->value() > 0) {
                progressWhenCancelled = busy->prgBar->value();
                busy->cmdClose->click();
            }
        });
        timer.start();
        test::ScriptedMessages script;
        // Clicking close brings a question under the program's title, answered Yes; the run's
        // "Cancel Copying Operation" question, answered OK, then ends the run.
        script.expect(QString::fromLatin1(kProgramTitle), MsgAnswer::Yes);
        script.expect(QStringLiteral("Cancel Copying Operation"), MsgAnswer::Ok);
        Start();
        timer.stop();
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(script.allShown());
        QVERIFY2(ticksWhileRunning > 0, "the window's timer never ran during the copy");
        // A value strictly between 0 and 100 shows the cancel came in the middle of the copy.
        QVERIFY(progressWhenCancelled > 0 && progressWhenCancelled < 100);
        QCOMPARE(tab_->Jobs().rows()[0].State, RowState::Failed);
        // The target folder, hidden entries included, is empty, so no partial copy is left.
        QVERIFY(QDir(target.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
        // The source still has all of its 2048 << 20 bytes.
        QCOMPARE(QFileInfo(src.filePath("big.bin")).size(), qint64(megabytes) << 20);
    }
};

// Creates the QApplication the widgets need and runs every private slot as a test, calling init
// before each one and cleanup after it.
QTEST_MAIN(KesJobsTabTest)
#include "KesJobsTab_qtest.moc"
