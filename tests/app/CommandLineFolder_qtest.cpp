// `kestrane FOLDER`: which argument names the folder, and the window opening
// the Folder Size tab on it with its scan done.
#include "app/CommandLine.h"
#include "app/frmExplorer.h"
#include "results/ResultListView.h"
#include "scan/FolderSizeTab.h"
#include "support/SizedFile.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace kes;

namespace {

// FolderFromArguments takes raw bytes, so each test string is turned into local file-name
// encoding, as a real command line would arrive.
std::vector<QByteArray> argsOf(const QStringList& list) {
    std::vector<QByteArray> args;
    for (const QString& a : list)
        args.push_back(QFile::encodeName(a));
    return args;
}

} // namespace

class CommandLineFolderTest : public QObject {
    Q_OBJECT
private slots:
    void folderArgument_data();
    void folderArgument();
    void nameThatIsNotUtf8KeepsItsBytes();
    void windowOpensFolderSizeTabOnTheFolder();
};

// An empty expected text means no folder is found. Among the arguments, the first existing folder
// wins, while files, missing paths and options are passed over. The result is absolute, without
// trailing separators or "." and ".." steps.
void CommandLineFolderTest::folderArgument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // "<T>" stands for the temporary folder
    QTest::newRow("no arguments") << QStringList{} << QString();
    QTest::newRow("absolute folder") << QStringList{"<T>/tree"} << "<T>/tree";
    QTest::newRow("trailing separators") << QStringList{"<T>/tree//"} << "<T>/tree";
    QTest::newRow("relative to the current folder") << QStringList{"tree/sub"} << "<T>/tree/sub";
    QTest::newRow("dot steps") << QStringList{"./tree/sub/../sub/."} << "<T>/tree/sub";
    QTest::newRow("current folder") << QStringList{"."} << "<T>";
    QTest::newRow("root") << QStringList{"/"} << "/";
    QTest::newRow("a file is passed over")
        << QStringList{"<T>/tree/a.bin", "<T>/tree/sub"} << "<T>/tree/sub";
    QTest::newRow("missing is passed over") << QStringList{"<T>/none", "tree"} << "<T>/tree";
    QTest::newRow("options are passed over") << QStringList{"--", "-x", "tree"} << "<T>/tree";
    QTest::newRow("first folder of several") << QStringList{"tree/sub", "tree"} << "<T>/tree/sub";
    QTest::newRow("only files") << QStringList{"tree/a.bin"} << QString();
}

void CommandLineFolderTest::folderArgument() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // Each row gets a fresh folder holding tree/sub and a 10-byte file tree/a.bin, so the rows
    // that name a file have a real file to pass over.
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("tree/sub"));
    test::WriteSizedFile(tmp.path() + "/tree/a.bin", 10);
    for (QString& a : args)
        a.replace("<T>", tmp.path());
    expected.replace("<T>", tmp.path());
    // The temporary folder is handed in as the current folder, so relative arguments resolve under
    // it.
    QCOMPARE(QFile::decodeName(FolderFromArguments(argsOf(args), QFile::encodeName(tmp.path()))),
             expected);
}

// The folder name holds bytes that are not valid UTF-8, and both the absolute and the relative
// form must come back as exactly those bytes.
void CommandLineFolderTest::nameThatIsNotUtf8KeepsItsBytes() {
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray folder = base + "/caf\xe9 \xff";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // The trailing separator is dropped. The base "/" plays no part because the argument is
    // absolute.
    const QByteArray absolute = FolderFromArguments({folder + "/"}, "/");
    const QByteArray relative = FolderFromArguments({QByteArray("caf\xe9 \xff")}, base);
    // QTemporaryDir cannot remove a name that is not UTF-8.
    QCOMPARE(::rmdir(folder.constData()), 0);
    QCOMPARE(absolute, folder);
    QCOMPARE(relative, folder);
}

// Settings are isolated for the test, and every message box is recorded, so the test can check
// that opening the folder shows none.
void CommandLineFolderTest::windowOpensFolderSizeTabOnTheFolder() {
    test::TempSettings settings;
    test::ScriptedMessages none; // no message is expected
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath("sub"));
    // One 1000-byte file in sub makes the scan list exactly two folders, the root and sub, with
    // totals of "1,000 bytes" and "1 Files".
    test::WriteSizedFile(tree.path() + "/sub/a.bin", 1000);
    const QByteArray folder = FolderFromArguments({QFile::encodeName(tree.path())}, "/");
    QCOMPARE(folder, QFile::encodeName(tree.path()));

    frmExplorer w;
    w.Form_Load();
    QCOMPARE(w.SelectedTabKey(), QString("System")); // the first start's tab
    w.OpenFolderSize(folder);

    QCOMPARE(w.SelectedTabKey(), QString("Folders"));
    FolderSizeTab& tab = *w.foldersTab;
    QCOMPARE(tab.cboFldrs[0]->currentText(), tree.path());
    const ResultModel& model = tab.lvwFldrs->resultModel();
    QCOMPARE(model.rowCountAll(), 2);
    QCOMPARE(model.text(0, 0), tree.path());
    QCOMPARE(model.text(1, 0), tree.path() + "/sub");
    QCOMPARE(tab.txtFldrs[1]->text(), QString("1,000 bytes"));
    QCOMPARE(tab.txtFldrs[3]->text(), QString("1 Files"));
    QVERIFY(tab.lvwFldrs->isVisible());
    QCOMPARE(int(none.shown().size()), 0);
    w.close();
}

QTEST_MAIN(CommandLineFolderTest)
#include "CommandLineFolder_qtest.moc"
