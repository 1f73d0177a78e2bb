// Folder names that are not valid UTF-8 on the real main window: the
// location lists, "Folder Search From Here", "File Search From Here", Browse
// and Open all reach the file system with the folder's own bytes.
#include "app/frmExplorer.h"
#include "common/FileDialogs.h"
#include "common/mComboItem.h"
#include "platform/ShellOpen.h"
#include "results/ResultListView.h"
#include "results/ResultModel.h"
#include "scan/FolderSizeTab.h"
#include "search/SearchTab.h"
#include "support/ScriptedMessages.h"
#include "support/TempDesktop.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace kes;

namespace {

// root/<folder>/a<e9>.txt (3 bytes) and root/<folder>/inner/b.txt (5 bytes),
// made with raw calls so that the names are exactly these bytes.
class Tree {
public:
    explicit Tree(const QByteArray& folder) {
        root_ = QFile::encodeName(dir_.path());
        folder_ = root_ + '/' + folder;
        ok_ = ::mkdir(folder_.constData(), 0755) == 0 &&
              ::mkdir((folder_ + "/inner").constData(), 0755) == 0 &&
              file(folder_ + "/a\xe9.txt", "abc") && file(folder_ + "/inner/b.txt", "12345");
    }
    // QTemporaryDir cannot remove names that are not valid UTF-8.
    ~Tree() {
        std::error_code ec;
        std::filesystem::remove_all(root_.toStdString(), ec);
    }
    bool ok() const { return ok_ && dir_.isValid(); }
    const QByteArray& root() const { return root_; }
    const QByteArray& folder() const { return folder_; }

private:
    static bool file(const QByteArray& path, const QByteArray& content) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        const bool written =
            ::write(fd, content.constData(), size_t(content.size())) == content.size();
        ::close(fd);
        return written;
    }
    QTemporaryDir dir_;
    QByteArray root_, folder_;
    bool ok_ = false;
};

int rowWithBytes(const ResultModel& model, const QByteArray& path) {
    for (int r = 0; r < model.rowCountAll(); ++r)
        if (model.fullPathBytes(r) == path) return r;
    return -1;
}

QList<QByteArray> allPaths(const ResultModel& model) {
    QList<QByteArray> paths;
    for (int r = 0; r < model.rowCountAll(); ++r)
        paths << model.fullPathBytes(r);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Scans `path` on the Folders tab, from its location list.
void scanFrom(frmExplorer& w, const QByteArray& path) {
    w.SelectTab(frmExplorer::TabFolders);
    mComboItem::PutPathOnTop(w.foldersTab->cboFldrs[0], path);
    w.foldersTab->cmdFldrsCmd_Click(1);
}

// Answers the folder chooser with `answer`.
struct FolderChoice {
    explicit FolderChoice(const QString& answer)
        : previous(SetFolderHandler([answer](QWidget*, const FolderRequest&) { return answer; })) {}
    ~FolderChoice() { SetFolderHandler(std::move(previous)); }
    FolderHandler previous;
};

} // namespace

class RawPathsTest : public QObject {
    Q_OBJECT
private slots:
    void searchFromHereKeepsTheFolderBytes_data();
    void searchFromHereKeepsTheFolderBytes();
    void locationEntriesKeepTheirBytes_data();
    void locationEntriesKeepTheirBytes();
    void openHandsTheDesktopTheRowsBytes();
};

void RawPathsTest::searchFromHereKeepsTheFolderBytes_data() {
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("not UTF-8") << QByteArray("bad\xff\xfe name");
    QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xb6\xc3\x9f"
                                         "e \xe6\x97\xa5\xe6\x9c\xac");
}

void RawPathsTest::searchFromHereKeepsTheFolderBytes() {
    QFETCH(QByteArray, folder);
    test::TempSettings settings;
    Tree tree(folder);
    QVERIFY(tree.ok());
    frmExplorer w;
    w.Form_Load();
    scanFrom(w, tree.root());
    const ResultModel& folders = w.lvwFldrs->resultModel();
    QCOMPARE(folders.rowCountAll(), 3);

    // Folder Search From Here on the folder's row scans that folder.
    int row = rowWithBytes(folders, tree.folder());
    QVERIFY(row >= 0);
    w.lvwFldrs->setCurrentIndex(folders.index(row, 0));
    w.RunResultsCommand(frmExplorer::ResultsCmd::FolderSearch);
    QCOMPARE(allPaths(folders), (QList<QByteArray>{tree.folder(), tree.folder() + "/inner"}));
    QCOMPARE(w.foldersTab->txtFldrs[1]->text(), QString("8 bytes"));
    QCOMPARE(mComboItem::CurrentEntryBytes(w.foldersTab->cboFldrs[0]), tree.folder());
    QCOMPARE(w.foldersTab->cboFldrs[0]->currentText(), QFile::decodeName(tree.folder()));

    // File Search From Here on it lists its two files on the Search tab.
    row = rowWithBytes(folders, tree.folder());
    w.lvwFldrs->setCurrentIndex(folders.index(row, 0));
    w.RunResultsCommand(frmExplorer::ResultsCmd::FileSearch);
    QCOMPARE(w.SelectedTab(), int(frmExplorer::TabSearch));
    QCOMPARE(allPaths(w.lvwSrch->resultModel()),
             (QList<QByteArray>{tree.folder() + "/a\xe9.txt", tree.folder() + "/inner/b.txt"}));
    QCOMPARE(mComboItem::CurrentEntryBytes(w.searchTab->cboSrch[1]), tree.folder());
    QVERIFY2(w.StatusText().startsWith("8 bytes. 2 Files in 1 Subfolders."),
             qPrintable(w.StatusText()));
    w.close();
}

void RawPathsTest::locationEntriesKeepTheirBytes_data() {
    QTest::addColumn<bool>("browse"); // the entry comes from the folder chooser
    QTest::newRow("location list entry") << false;
    QTest::newRow("chosen in the folder chooser") << true;
}

void RawPathsTest::locationEntriesKeepTheirBytes() {
    QFETCH(bool, browse);
    test::TempSettings settings;
    Tree tree("bad\xff\xfe name");
    QVERIFY(tree.ok());
    // The chooser answers with text, as the real one does: each byte that is
    // not UTF-8 has become a replacement character.
    FolderChoice choice(QFile::decodeName(tree.folder()));
    frmExplorer w;
    w.Form_Load();

    // The Folders tab scans the entry's folder.
    FolderSizeTab& folders = *w.foldersTab;
    if (browse)
        folders.cmdFldrsCmd_Click(0);
    else
        mComboItem::PutPathOnTop(folders.cboFldrs[0], tree.folder());
    QCOMPARE(mComboItem::CurrentEntryBytes(folders.cboFldrs[0]), tree.folder());
    folders.cmdFldrsCmd_Click(1);
    QCOMPARE(allPaths(w.lvwFldrs->resultModel()),
             (QList<QByteArray>{tree.folder(), tree.folder() + "/inner"}));

    // The Search tab searches it, also after the list lost the focus (which
    // puts the entry on top again).
    SearchTab& search = *w.searchTab;
    w.SelectTab(frmExplorer::TabSearch);
    if (browse)
        search.cmdSrch_Click(0);
    else
        mComboItem::PutPathOnTop(search.cboSrch[1], tree.folder());
    search.cboSrch_LostFocus(1);
    QCOMPARE(mComboItem::CurrentEntryBytes(search.cboSrch[1]), tree.folder());
    QCOMPARE(QByteArray::fromStdString(search.ReadSearchCriteria().Path), tree.folder());
    search.cmdSrch_Click(1);
    QCOMPARE(search.Results().rowCountAll(), 2);
    w.close();
}

void RawPathsTest::openHandsTheDesktopTheRowsBytes() {
    test::TempSettings settings;
    test::TempDesktop desktop; // a program for text files
    QVERIFY(desktop.ok());
    Tree tree("bad\xff\xfe name");
    QVERIFY(tree.ok());
    std::vector<QByteArray> opened;
    auto previous = platform::SetOpenUrlHandler([&](const QUrl& url) {
        opened.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        return true;
    });
    test::ScriptedMessages messages;
    frmExplorer w;
    w.Form_Load();

    // A folder row opens the folder.
    scanFrom(w, tree.folder());
    w.lvwFldrs->setCurrentIndex(w.lvwFldrs->resultModel().index(0, 0));
    w.RunResultsCommand(frmExplorer::ResultsCmd::Open);
    // A search row opens the file.
    w.SelectTab(frmExplorer::TabSearch);
    w.searchTab->SearchFrom(tree.folder());
    const ResultModel& found = w.lvwSrch->resultModel();
    const int row = rowWithBytes(found, tree.folder() + "/a\xe9.txt");
    QVERIFY(row >= 0);
    w.lvwSrch->setCurrentIndex(found.index(row, 0));
    w.RunResultsCommand(frmExplorer::ResultsCmd::Open);
    platform::SetOpenUrlHandler(std::move(previous));

    QCOMPARE(opened, (std::vector<QByteArray>{tree.folder(), tree.folder() + "/a\xe9.txt"}));
    for (const QByteArray& path : opened)
        QCOMPARE(::access(path.constData(), F_OK), 0);
    QVERIFY(messages.shown().empty());
    w.close();
}

QTEST_MAIN(RawPathsTest)
#include "RawPaths_qtest.moc"
