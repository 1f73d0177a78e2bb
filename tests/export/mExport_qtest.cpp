/*
 * Tests the export of result lists to CSV files: the check-box question, the save dialog request,
 * the status texts, the error paths, and byte-for-byte agreement with the kestrane-cli command
 * line. Every test gets fresh settings and a fresh job folder from init. Message boxes are
 * answered by ScriptedMessages from a list of expected titles, and the save dialog is replaced
 * through SetSaveFileHandler. Python's csv module reads the files back to check the values.
 */
#include "common/FileDialogs.h"
#include "app/frmExplorer.h"
#include "common/mRegistry.h"
#include "export/mExport.h"
#include "scan/FolderScanList.h"
#include "results/ResultListTypes.h"
#include "results/ResultModel.h"
#include "search/SearchHitQueue.h"
#include "common/mConvertTime.h"
#include "search/mSrchList.h"
#include "support/AwkwardTree.h"
#include "support/PythonCsv.h"
#include "support/RawProcess.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kes;

namespace {

// A file that cannot be opened reads as "<missing>", so it can never match empty or real expected
// content.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Splits an export file at its CR LF line ends (names in it hold no CR LF).
QList<QByteArray> Lines(const QByteArray& text) {
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; the empty piece is
    // dropped and each \r is chopped, giving "a" and "b".
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines) {
        // A single marker entry makes any size or content check fail when a line lacks its CR.
        if (!l.endsWith('\r')) return {"<line without CR LF>"};
        l.chop(1);
    }
    return lines;
}

// Answers the save dialog with a fixed path and keeps the request.
struct SaveDialogScript {
    // Each request is recorded in requests. The answer is the fixed path with the first offered
    // filter; value(0) gives an empty string if no filters were offered.
    explicit SaveDialogScript(QString answer) : answer_(std::move(answer)) {
        SetSaveFileHandler([this](QWidget*, const SaveFileRequest& r) {
            requests.push_back(r);
            return SaveFileAnswer{answer_, r.filters.value(0)};
        });
    }
    // The handler captures this, so it is cleared before the object goes away.
    ~SaveDialogScript() { SetSaveFileHandler({}); }
    std::vector<SaveFileRequest> requests;

private:
    QString answer_;
};

// Three search rows: a file, a file with a quote in its name and a folder.
void FillSearchList(ResultModel& list) {
    using platform::FileTime;
    const FileTime t = platform::AtSeconds(1709647200); // 2024-03-05 14:00 UTC
    // The second row has a quote pair in its name, a seven-digit size and kNoTime for one of its
    // times. The third row is a folder with no type and a folder path that ends in "/".
    mSrchList::AddSearchRow(list, "one.txt", 1, "/data", "Text", t, t, t, RowKind::File);
    mSrchList::AddSearchRow(list, "two \"quoted\".txt", 1234567, "/data/sub", "Text", t,
                            platform::kNoTime, t, RowKind::File);
    mSrchList::AddSearchRow(list, "folder", 0, "/data/", {}, t, t, t, RowKind::Folder);
}

std::uint64_t RowsChecked(const ResultModel& list) {
    std::uint64_t n = 0;
    for (int r = 0; r < list.rowCountAll(); ++r)
        n += list.isChecked(r);
    return n;
}

} // namespace

// QtTest runs init before and cleanup after every private test slot.
class mExportTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        settings_ = std::make_unique<test::TempSettings>();
        jobsDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(jobs().isValid());
        // The registry value is written after TempSettings is created, so it goes into the
        // temporary settings and not the real ones.
        mRegistry::WriteProgramValue("JOBPATH", "PATH", jobs().path().toStdString(),
                                     mRegistry::REG_SZ);
    }
    void cleanup() {
        // Teardown runs in the reverse order of init.
        jobsDir_.reset();
        settings_.reset();
    }

    void checkBoxAnswerChoosesTheRows_data();
    void checkBoxAnswerChoosesTheRows();
    void saveDialogAndStatusTexts();
    void folderListLinesHaveSixFieldsAndExactBytes();
    void txtFileHasTheSameContent();
    void rowsAreWrittenInTheListsCurrentOrder();
    void tabsWithoutRowsSayThereIsNothingToExport_data();
    void tabsWithoutRowsSayThereIsNothingToExport();
    void aPlaceThatCannotBeWrittenShowsTheErrorAndLeavesNoFile();
    void aWriteThatFailsMidwayKeepsTheEarlierFile();
    void awkwardNamesRoundTripAndMatchTheCommandLine();
    void searchListsMatchTheCommandLine();

private:
    std::unique_ptr<test::TempSettings> settings_;
    // A fresh job folder for every test: the export's default folder.
    std::unique_ptr<QTemporaryDir> jobsDir_;
    const QTemporaryDir& jobs() const { return *jobsDir_; }
};

namespace {

// Scans `root` and lists its folders as the Folders tab does.
void ScanIntoFolderList(const std::string& root, ResultModel& list) {
    // Nothing sets cancel, so the scan runs to the end.
    std::atomic<bool> cancel{false};
    struct Sink : mSearchFolder::FolderScanSink {
        ResultModel* list = nullptr;
        // Each scanned row is appended on its own; the second argument is not used.
        void OnRow(const mSearchFolder::FolderRow& r, std::uint64_t) override {
            FolderScanList::AddScannedFolders(*list, std::span(&r, 1));
        }
    } sink;
    // OnRow dereferences list, so it has to be set before the scan starts.
    sink.list = &list;
    mSearchFolder::RunFolderScan(root, cancel, sink);
}

} // namespace

void mExportTest::checkBoxAnswerChoosesTheRows_data() {
    // The lines count includes the header. Yes with one row checked gives the header and 1 row,
    // which is 2 lines. No gives the header and all 3 rows, which is 4 lines. Yes with nothing
    // checked writes no file and raises a Critical "No data" box. Cancel writes no file and shows
    // no further message.
    QTest::addColumn<int>("checkedRow"); // -1: none
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("lines"); // -1: no file
    QTest::addColumn<QString>("noDataText");
    QTest::newRow("yes, one checked") << 1 << int(MsgAnswer::Yes) << 2 << QString();
    QTest::newRow("no, one checked") << 1 << int(MsgAnswer::No) << 4 << QString();
    QTest::newRow("yes, none checked")
        << -1 << int(MsgAnswer::Yes) << -1 << QString("No items were checked in the results.");
    QTest::newRow("no, none checked") << -1 << int(MsgAnswer::No) << 4 << QString();
    QTest::newRow("cancel") << 1 << int(MsgAnswer::Cancel) << -1 << QString();
}

void mExportTest::checkBoxAnswerChoosesTheRows() {
    QFETCH(int, checkedRow);
    QFETCH(int, answer);
    QFETCH(int, lines);
    QFETCH(QString, noDataText);

    frmExplorer w;
    ResultModel list(ResultModel::ListKind::Search);
    FillSearchList(list);
    if (checkedRow >= 0) list.setChecked(checkedRow, true);
    const QString path = jobs().filePath("out.csv");

    test::ScriptedMessages msgs;
    msgs.expect(
        "Check Boxes Detected", MsgAnswer(answer),
        "Checkboxes are enabled in the result list. \r\nDo you wish to save only the results "
        "that have been checked?\r\n\r\nClick 'Yes' to save only checked items.\r\nClick "
        "'No' to save all items, ignoring checked items.\r\nClick 'Cancel' to abort save "
        "operation.");
    if (!noDataText.isEmpty()) msgs.expect("No data to write to file.", MsgAnswer::Ok, noDataText);
    // The completion question appears only when a file was written.
    if (lines > 0) msgs.expect("Export Completed", MsgAnswer::No);

    const bool written = mExport::SaveListViewToFile(w, list, path);
    QVERIFY(msgs.allShown());
    QCOMPARE(msgs.unexpected(), 0);
    // The return value and the file's existence must both agree with whether lines were expected.
    QCOMPARE(written, lines > 0);
    QCOMPARE(QFile::exists(path), lines > 0);
    if (lines > 0) {
        const QList<QByteArray> got = Lines(ReadFile(path));
        QCOMPARE(got.size(), lines);
        QCOMPARE(
            got[0],
            QByteArray(
                "\"Name\",\"Size\",\"In Folder\",\"Type\",\"Modified\",\"Created\",\"Accessed\","));
        // Checked row 1 is the quoted name: its quotes come out doubled and its size as plain
        // digits.
        if (lines == 2)
            QVERIFY(got[1].startsWith("\"two \"\"quoted\"\".txt\",\"1234567\",\"/data/sub\","));
        QCOMPARE(w.StatusText(), QString("Export Complete"));
    }
    if (!noDataText.isEmpty()) QCOMPARE(msgs.shown().back().icon, MsgIcon::Critical);
    QCOMPARE(RowsChecked(list), checkedRow >= 0 ? 1u : 0u); // the export changes no check
}

// Runs both kinds of export, 0 for folder sizes and 1 for search results. A cancelled dialog is
// checked first, then a dialog that chooses a file.
void mExportTest::saveDialogAndStatusTexts() {
    struct Case {
        int which;
        QString title, name, firstStatus;
    } cases[] = {
        {0, "Save Folder Utilizaton Results", "Folder Size Results",
         "Export Folder Size Results..."},
        {1, "Save Search Results", "Search Results", "Export Search Results..."},
    };
    for (const Case& c : cases) {
        frmExplorer w;
        ResultModel list(ResultModel::ListKind::Search);
        FillSearchList(list);
        // Cancelling the dialog writes nothing and ends on "Ready".
        QStringList statuses;
        {
            std::vector<SaveFileRequest> seen;
            // A default SaveFileAnswer counts as a cancel. The status is recorded while the dialog
            // is up, so the test can tell that status from the one afterwards. The previous
            // handler is put back before any comparison.
            SaveFileHandler prev = SetSaveFileHandler([&](QWidget*, const SaveFileRequest& r) {
                statuses << w.StatusText();
                seen.push_back(r);
                return SaveFileAnswer{};
            });
            // This instance expects no message at all, so any box shown is counted as unexpected.
            test::ScriptedMessages none;
            QVERIFY(!mExport::ExportResults(w, c.which, list));
            SetSaveFileHandler(prev);
            QCOMPARE(none.unexpected(), 0);
            QCOMPARE(seen.size(), 1u);
            const SaveFileRequest& r = seen[0];
            QCOMPARE(r.title, c.title);
            QCOMPARE(r.defaultName, c.name);
            QCOMPARE(r.filters, (QStringList{"Comma Seperated Values File (*.csv)",
                                             "Text Documents (*.txt)"}));
            // Canonical paths are compared so that different spellings of the same temporary
            // folder still match.
            QCOMPARE(QDir(r.startFolder).canonicalPath(), QDir(jobs().path()).canonicalPath());
            QCOMPARE(r.defaultSuffix, QString("csv"));
            QVERIFY(r.confirmOverwrite);
        }
        QCOMPARE(statuses, QStringList{c.firstStatus});
        QCOMPARE(w.StatusText(), QString("Ready"));
        QVERIFY(!QFile::exists(jobs().filePath(c.name + ".csv")));

        // A chosen file is written and the status still ends on "Ready".
        SaveDialogScript dialog(jobs().filePath(c.name + ".csv"));
        test::ScriptedMessages msgs;
        msgs.expect("Check Boxes Detected", MsgAnswer::No);
        msgs.expect("Export Completed", MsgAnswer::No,
                    "Export Complete. File is located at \r\n'" + jobs().filePath(c.name + ".csv") +
                        "'. Would you like to open this file now?");
        QVERIFY(mExport::ExportResults(w, c.which, list));
        QVERIFY(msgs.allShown());
        QCOMPARE(w.StatusText(), QString("Ready"));
        QCOMPARE(Lines(ReadFile(jobs().filePath(c.name + ".csv"))).size(), 4);
    }
}

// AwkwardTree gives a folder tree with awkward names and known own byte counts. ownBytes has one
// entry per folder, so the list must hold exactly that many rows.
void mExportTest::folderListLinesHaveSixFieldsAndExactBytes() {
    test::AwkwardTree tree;
    QVERIFY(tree.ok());
    ResultModel list(ResultModel::ListKind::Folders);
    ScanIntoFolderList(tree.root(), list);
    QCOMPARE(std::size_t(list.rowCountAll()), tree.ownBytes().size());

    frmExplorer w;
    const QString path = jobs().filePath("folders.csv");
    test::ScriptedMessages msgs;
    msgs.expect("Check Boxes Detected", MsgAnswer::No);
    msgs.expect("Export Completed", MsgAnswer::No);
    QVERIFY(mExport::SaveListViewToFile(w, list, path));

    const auto rows = test::ReadCsvWithPython(path);
    QVERIFY2(rows.has_value(), "python3 could not read the file");
    QCOMPARE(rows->size(), tree.ownBytes().size() + 1);
    // The Folders list exports six columns, while the search list exports seven.
    QCOMPARE((*rows)[0], (std::vector<std::string>{"Name", "Size", "Type", "Modified", "Created",
                                                   "Accessed", ""}));
    for (std::size_t i = 1; i < rows->size(); ++i) {
        const auto& fields = (*rows)[i];
        QCOMPARE(fields.size(), 7u); // six values and the empty one after the last comma
        QVERIFY(fields[6].empty());
        // Names are full paths, so they look up their own byte counts directly in ownBytes.
        const auto own = tree.ownBytes().find(fields[0]);
        QVERIFY2(own != tree.ownBytes().end(), fields[0].c_str());
        QCOMPARE(fields[1], std::to_string(own->second)); // plain digits, not "1,206 KB"
    }
    // The 1,234,567-byte folder shows "1,206 KB" in the list but its exact count in the file.
    const std::string deep = tree.root() + "/-dash/deep";
    bool seen = false;
    for (int r = 0; r < list.rowCountAll(); ++r) {
        // Folder rows hold the full path as name bytes, which is why the row is compared with the
        // full path of deep.
        if (list.nameBytes(r).toStdString() != deep) continue;
        seen = true;
        QCOMPARE(list.text(r, ResultColumn::Size), QString("1,206 KB"));
    }
    QVERIFY(seen);
    // The raw bytes must show the quoted path immediately followed by the exact size field.
    QVERIFY(ReadFile(path).contains("\"" + QByteArray::fromStdString(deep) + "\",\"1234567\","));
}

void mExportTest::txtFileHasTheSameContent() {
    frmExplorer w;
    ResultModel list(ResultModel::ListKind::Search);
    FillSearchList(list);
    QByteArray contents[2];
    const QString names[2] = {"Search Results.csv", "Search Results.txt"};
    for (int i = 0; i < 2; ++i) {
        // On pass i the handler chooses filter i, so pass 0 saves as csv and pass 1 as txt.
        // Identical contents show that the chosen type changes only the name. The handler is
        // cleared inside the loop while i is still live.
        SetSaveFileHandler([&](QWidget*, const SaveFileRequest& r) {
            return SaveFileAnswer{jobs().filePath(names[i]), r.filters.value(i)};
        });
        test::ScriptedMessages msgs;
        msgs.expect("Check Boxes Detected", MsgAnswer::No);
        msgs.expect("Export Completed", MsgAnswer::No);
        QVERIFY(mExport::ExportResults(w, 1, list));
        SetSaveFileHandler({});
        contents[i] = ReadFile(jobs().filePath(names[i]));
    }
    QVERIFY(contents[0].startsWith("\"Name\","));
    QCOMPARE(contents[1], contents[0]);
}

void mExportTest::rowsAreWrittenInTheListsCurrentOrder() {
    frmExplorer w;
    ResultModel list(ResultModel::ListKind::Search);
    FillSearchList(list);
    // Shown order after this call: folder (row 2), one.txt (row 0), then the quoted name (row 1).
    list.applyOrder({2, 0, 1}); // as a sort leaves it
    list.setChecked(0, true);   // the row shown first: "folder"
    // This checks the third shown row, the quoted name. With Yes, the file holds the header, then
    // folder, then the quoted name, in that shown order.
    list.setChecked(2, true);
    const QString path = jobs().filePath("sorted.csv");
    test::ScriptedMessages msgs;
    msgs.expect("Check Boxes Detected", MsgAnswer::Yes);
    msgs.expect("Export Completed", MsgAnswer::No);
    QVERIFY(mExport::SaveListViewToFile(w, list, path));
    const QList<QByteArray> lines = Lines(ReadFile(path));
    QCOMPARE(lines.size(), 3);
    // The folder row was added with no type and is written as "File Folder".
    QVERIFY(lines[1].startsWith("\"folder\",\"0\",\"/data/\",\"File Folder\","));
    QVERIFY(lines[2].startsWith("\"two \"\"quoted\"\".txt\",\"1234567\","));
}

void mExportTest::tabsWithoutRowsSayThereIsNothingToExport_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("key");
    QTest::newRow("System") << int(frmExplorer::TabSystem) << "System";
    QTest::newRow("Kestrane") << int(frmExplorer::TabKestrane) << "Kestrane";
    QTest::newRow("empty Folders") << int(frmExplorer::TabFolders) << "Folders";
}

// On a tab without rows an Information box appears and no save dialog is requested. Then on the
// Search tab the dialog answers never.csv, and Cancel at the check-box question stops the export
// before anything is written.
void mExportTest::tabsWithoutRowsSayThereIsNothingToExport() {
    QFETCH(int, tab);
    QFETCH(QString, key);
    frmExplorer w;
    w.SelectTab(tab);
    QCOMPARE(w.SelectedTabKey(), key);
    ResultModel folders(ResultModel::ListKind::Folders);
    ResultModel search(ResultModel::ListKind::Search);
    FillSearchList(search); // rows on another tab do not count

    SaveDialogScript dialog(jobs().filePath("never.csv"));
    test::ScriptedMessages msgs;
    msgs.expect("Export Results Error", MsgAnswer::Ok,
                "There are no items to export on the \"" + key + "\" tab.");
    mExport::mnuToolsExportResults_Click(w, 0, {&folders, &search});
    QVERIFY(msgs.allShown());
    QCOMPARE(msgs.unexpected(), 0);
    QCOMPARE(msgs.shown()[0].icon, MsgIcon::Information);
    QVERIFY(dialog.requests.empty());

    // The Search tab with rows goes on to the save dialog.
    w.SelectTab(frmExplorer::TabSearch);
    test::ScriptedMessages more;
    // The dialog comes before the check-box question, so the request is recorded even though
    // Cancel leaves no file.
    more.expect("Check Boxes Detected", MsgAnswer::Cancel);
    mExport::mnuToolsExportResults_Click(w, 0, {&folders, &search});
    QCOMPARE(dialog.requests.size(), 1u);
    QCOMPARE(dialog.requests[0].title, QString("Save Search Results"));
    QVERIFY(!QFile::exists(jobs().filePath("never.csv")));
}

void mExportTest::aPlaceThatCannotBeWrittenShowsTheErrorAndLeavesNoFile() {
    frmExplorer w;
    ResultModel list(ResultModel::ListKind::Search);
    FillSearchList(list);
    // "plain" is a regular file, so saving to "plain/out.csv" fails with ENOTDIR.
    QFile plain(jobs().filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    SaveDialogScript dialog(jobs().filePath("plain/out.csv"));
    QStringList statuses;
    test::ScriptedMessages msgs;
    msgs.expect("Check Boxes Detected", MsgAnswer::No);
    msgs.expect("Kestrane Explorer", MsgAnswer::Ok,
                QString("%1: %2").arg(ENOTDIR).arg(strerror(ENOTDIR)));
    QVERIFY(!mExport::ExportResults(w, 1, list));
    QVERIFY(msgs.allShown());
    QCOMPARE(msgs.shown().back().icon, MsgIcon::Critical);
    QCOMPARE(w.StatusText(), QString("Ready"));
    // Only "plain" remains, so no partial or temporary file was left behind.
    QCOMPARE(QDir(jobs().path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"plain"});
}

void mExportTest::aWriteThatFailsMidwayKeepsTheEarlierFile() {
    frmExplorer w;
    ResultModel list(ResultModel::ListKind::Search);
    for (int i = 0; i < 3000; ++i)
        FillSearchList(list); // about 600 KB
    const QString path = jobs().filePath("out.csv");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    // A file size limit fails the write partway, as a full disk does.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring the
    // signal makes the write fail with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

    test::ScriptedMessages msgs;
    msgs.expect("Check Boxes Detected", MsgAnswer::No);
    msgs.expect("Kestrane Explorer", MsgAnswer::Ok,
                QString("%1: %2").arg(EFBIG).arg(strerror(EFBIG)));
    const bool written = mExport::SaveListViewToFile(w, list, path);
    // The limit and the signal handler are restored before any check, so a failing check cannot
    // leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY(msgs.allShown());
    // A failed write ends on "Export Error", while the ENOTDIR case above ends on "Ready".
    QCOMPARE(w.StatusText(), QString("Export Error"));
    QCOMPARE(ReadFile(path), QByteArray("earlier export"));
    // Hidden entries are listed too, so a leftover hidden temporary file would show up. The
    // earlier file must keep its old content.
    QCOMPARE(QDir(jobs().path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"out.csv"});
}

void mExportTest::awkwardNamesRoundTripAndMatchTheCommandLine() {
    test::AwkwardTree tree;
    QVERIFY(tree.ok());
    ResultModel list(ResultModel::ListKind::Folders);
    ScanIntoFolderList(tree.root(), list);

    frmExplorer w;
    const QString exported = jobs().filePath("window.csv");
    test::ScriptedMessages msgs;
    msgs.expect("Check Boxes Detected", MsgAnswer::No);
    msgs.expect("Export Completed", MsgAnswer::No);
    QVERIFY(mExport::SaveListViewToFile(w, list, exported));

    // The command-line program is expected next to the test binary.
    const QString cli = QCoreApplication::applicationDirPath() + "/kestrane-cli";
    QVERIFY2(QFile::exists(cli), "build kestrane-cli first");
    const QString fromCli = jobs().filePath("cli.csv");
    const test::ProcessResult p =
        test::RunRaw(QFile::encodeName(cli).toStdString(),
                     {"scan", tree.root(), "--csv", fromCli.toStdString()});
    QCOMPARE(p.exitCode, 0);
    // The window's export and the CLI scan must be identical byte for byte.
    QCOMPARE(ReadFile(fromCli), ReadFile(exported));

    const auto rows = test::ReadCsvWithPython(exported);
    QVERIFY(rows.has_value());
    QCOMPARE(rows->size(), std::size_t(list.rowCountAll()) + 1);
    std::set<std::string> names;
    for (std::size_t i = 1; i < rows->size(); ++i) {
        const auto& f = (*rows)[i];
        // Python rows come back in list order, so row i of the file is list row i - 1.
        const int r = int(i) - 1;
        names.insert(f[0]);
        QCOMPARE(f[0], list.nameBytes(r).toStdString());
        QCOMPARE(f[1], std::to_string(tree.ownBytes().at(f[0])));
        // The modified date as the list shows it, from the folder's own time.
        struct stat st;
        QCOMPARE(::lstat(f[0].c_str(), &st), 0);
        const platform::FileTime mtime =
            platform::AtSeconds(st.st_mtim.tv_sec, std::int32_t(st.st_mtim.tv_nsec));
        QCOMPARE(QString::fromStdString(f[3]), mConvertTime::FileTimeToText(mtime));
        QCOMPARE(QString::fromStdString(f[4]), list.text(r, ResultColumn::Created));
        QCOMPARE(QString::fromStdString(f[5]), list.text(r, ResultColumn::Accessed));
    }
    std::set<std::string> expected;
    for (const auto& [path, bytes] : tree.ownBytes())
        expected.insert(path);
    // Every folder of the tree appears, and appears only once.
    QCOMPARE(names, expected);
}

// One folder searched without its subfolders gives one batch of hits, so the
// window and the command line list the same rows in the same order.
void mExportTest::searchListsMatchTheCommandLine() {
    test::AwkwardTree tree;
    QVERIFY(tree.ok());
    const QString cli = QCoreApplication::applicationDirPath() + "/kestrane-cli";
    QVERIFY2(QFile::exists(cli), "build kestrane-cli first");
    struct Case {
        std::string folder;
        bool foldersOnly;
    } cases[] = {
        {tree.root() + "/new\nline", false},
        {tree.root() + "/bad\xff\xfe", false},
        {tree.root() + "/say \"hi\"", false},
        {tree.root(), false},
        {tree.root(), true},
    };
    frmExplorer w;
    for (const Case& c : cases) {
        ResultModel list(ResultModel::ListKind::Search);
        // File type names are set before the hits arrive, so the Type column matches what the CLI
        // writes.
        ResultListTypes::UseFileTypeNames(list);
        SearchHitQueue hits;
        mSearch::SearchState state;
        state.Path = c.folder;
        state.Pattern = "*.*";
        mSearch::SearchOptions options;
        options.Subfolders = false;
        options.IncludeFiles = !c.foldersOnly;
        options.IncludeFolders = c.foldersOnly;
        std::atomic<bool> cancel{false};
        mSearch::RunSearch(state, options, cancel, hits);
        hits.MoveInto(list);
        // An empty list would make the byte comparison trivially pass.
        QVERIFY(list.rowCountAll() > 0);

        const QString exported = jobs().filePath("window.csv");
        test::ScriptedMessages msgs;
        msgs.expect("Check Boxes Detected", MsgAnswer::No);
        msgs.expect("Export Completed", MsgAnswer::No);
        QVERIFY(mExport::SaveListViewToFile(w, list, exported));

        const QString fromCli = jobs().filePath("cli.csv");
        std::vector<std::string> args{"search", c.folder, "--no-subfolders", "--csv",
                                      fromCli.toStdString()};
        if (c.foldersOnly) args.push_back("--folders-only");
        const test::ProcessResult p = test::RunRaw(QFile::encodeName(cli).toStdString(), args);
        QVERIFY2(p.exitCode == 0, p.err.constData());
        QCOMPARE(ReadFile(fromCli), ReadFile(exported));

        // Python reads back the names, the exact sizes, the folder and the dates.
        const auto rows = test::ReadCsvWithPython(exported);
        QVERIFY(rows.has_value());
        QCOMPARE(rows->size(), std::size_t(list.rowCountAll()) + 1);
        for (std::size_t i = 1; i < rows->size(); ++i) {
            const auto& f = (*rows)[i];
            // Seven values plus the empty field after the last comma.
            QCOMPARE(f.size(), 8u);
            QCOMPARE(f[2], c.folder);
            const std::string full = c.folder + "/" + f[0];
            struct stat st;
            QVERIFY2(::lstat(full.c_str(), &st) == 0, full.c_str());
            // Folders are written with size 0, and files with their exact byte count from lstat.
            QCOMPARE(f[1], S_ISDIR(st.st_mode) ? std::string("0") : std::to_string(st.st_size));
            const platform::FileTime mtime =
                platform::AtSeconds(st.st_mtim.tv_sec, std::int32_t(st.st_mtim.tv_nsec));
            QCOMPARE(QString::fromStdString(f[4]), mConvertTime::FileTimeToText(mtime));
            QCOMPARE(f[7], std::string());
        }
    }
}

QTEST_MAIN(mExportTest)
#include "mExport_qtest.moc"
