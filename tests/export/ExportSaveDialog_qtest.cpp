// The export's save dialog: the file gets the suffix of the type the user
// chose, also when the proposed name is kept.
#include "common/FileDialogs.h"
#include "export/mExport.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

using namespace kes;

class ExportSaveDialogTest : public QObject {
    Q_OBJECT
private slots:
    void suffixOfFilter_data();
    void suffixOfFilter();
    void chosenTypeGivesSuffix_data();
    void chosenTypeGivesSuffix();
};

void ExportSaveDialogTest::suffixOfFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("csv") << "Comma Seperated Values File (*.csv)" << "csv";
    QTest::newRow("txt") << "Text Documents (*.txt)" << "txt";
    QTest::newRow("two dots") << "Archives (*.tar.gz)" << "tar.gz";
    QTest::newRow("any file") << "All Files (*)" << "";
    QTest::newRow("several") << "Tables (*.csv *.txt)" << "";
    QTest::newRow("no pattern") << "Documents" << "";
}

void ExportSaveDialogTest::suffixOfFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(SuffixOfFilter(filter), suffix);
}

void ExportSaveDialogTest::chosenTypeGivesSuffix_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("typeDown"); // Down presses on the file type list
    QTest::addColumn<QString>("typedName"); // empty: the proposed name is kept
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("search, csv kept") << 1 << 0 << "" << "Search Results.csv";
    QTest::newRow("search, txt chosen") << 1 << 1 << "" << "Search Results.txt";
    QTest::newRow("folders, txt chosen") << 0 << 1 << "" << "Folder Size Results.txt";
    QTest::newRow("txt chosen, then csv again") << 1 << 2 << "" << "Search Results.csv";
    QTest::newRow("typed name, txt chosen") << 1 << 1 << "mine" << "mine.txt";
    QTest::newRow("typed suffix wins") << 1 << 1 << "mine.csv" << "mine.csv";
}

void ExportSaveDialogTest::chosenTypeGivesSuffix() {
    QFETCH(int, which);
    QFETCH(int, typeDown);
    QFETCH(QString, typedName);
    QFETCH(QString, expectedName);
    test::TempSettings settings;
    QTemporaryDir folder;
    SaveFileRequest request = mExport::SaveRequest(which);
    request.startFolder = folder.path();

    const std::unique_ptr<QFileDialog> dlg = MakeSaveFileDialog(nullptr, request);
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    // The user picks the type with the keyboard, as with the mouse.
    for (int i = 0; i < typeDown; ++i) QTest::keyClick(types, i == 0 ? Qt::Key_Down : Qt::Key_Up);
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    if (!typedName.isEmpty()) name->setText(typedName);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(dlg->selectedFiles().first()).fileName(), expectedName);
}

QTEST_MAIN(ExportSaveDialogTest)
#include "ExportSaveDialog_qtest.moc"
