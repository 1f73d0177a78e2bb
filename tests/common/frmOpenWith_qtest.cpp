/*
 * Tests frmOpenWith, which lists desktop entries and turns the one picked, or a program typed by
 * hand, into an argument vector for a file, and OpenWithShell, which brings up that dialog once
 * the desktop cannot open the file. ArgvRecorder provides a script that records the arguments it
 * is started with. The platform hooks for opening URLs and starting processes are swapped for
 * fakes and put back after each test.
 */
#include "common/frmOpenWith.h"

#include "platform/ShellOpen.h"
#include "platform/StartProcess.h"
#include "common/mShellExecute.h"
#include "support/ArgvRecorder.h"
#include "support/ScriptedMessages.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace kes;

class frmOpenWithTest : public QObject {
    Q_OBJECT

    static QPushButton* okButton(frmOpenWith& dlg) { return dlg.buttons->button(QDialogButtonBox::Ok); }

    static std::vector<platform::DesktopApp> apps(const std::string& script) {
        // The Exec line quotes the script path and places the file with %f.
        platform::DesktopApp recorder{"recorder.desktop", "Recorder", "\"" + script + "\" --view %f", "", ""};
        // No field code: the file is added as the last argument.
        platform::DesktopApp other{"other.desktop", "Another Program", "other", "", ""};
        // The unclosed quote makes the command line unreadable.
        platform::DesktopApp broken{"broken.desktop", "Broken Entry", "broken \"unclosed %f", "", ""};
        return {recorder, other, broken};
    }

private slots:
    void listsTheAppsAndBuildsTheCommandOfTheChoice() {
        test::ArgvRecorder recorder;
        QVERIFY(recorder.ok());
        // The space must not split the file into two arguments.
        const QString file = QString::fromStdString(recorder.folder()) + "/my report.csv";
        frmOpenWith dlg(nullptr, QFile::encodeName(file), apps(recorder.script()));

        QCOMPARE(dlg.lvwApps->topLevelItemCount(), 3);
        QCOMPARE(dlg.lvwApps->topLevelItem(0)->text(0), QString("Recorder"));
        QVERIFY(dlg.lblFile->text().contains("my report.csv"));
        QVERIFY(!okButton(dlg)->isEnabled());
        // With nothing chosen there is no command, and OK stays disabled.
        QVERIFY(dlg.Command().empty());

        dlg.lvwApps->setCurrentItem(dlg.lvwApps->topLevelItem(0));
        QVERIFY(okButton(dlg)->isEnabled());
        // The quotes go away and %f becomes the whole file name as one argument.
        QCOMPARE(dlg.Command(),
                 (std::vector<std::string>{recorder.script(), "--view", file.toStdString()}));

        // Typing a program replaces the selection; only a real executable will do.
        dlg.txtProgram->setText("kes-no-such-program-xyz");
        QVERIFY(dlg.lvwApps->selectedItems().isEmpty());
        QVERIFY(!okButton(dlg)->isEnabled());
        QVERIFY(!dlg.lblHint->text().isEmpty());
        dlg.txtProgram->setText(QString::fromStdString(recorder.script()));
        QVERIFY(okButton(dlg)->isEnabled());
        QVERIFY(dlg.lblHint->text().isEmpty());
        // A typed program gets the file as its only argument.
        QCOMPARE(dlg.Command(), (std::vector<std::string>{recorder.script(), file.toStdString()}));

        // Picking from the list again clears the typed program.
        dlg.lvwApps->setCurrentItem(dlg.lvwApps->topLevelItem(1));
        QVERIFY(dlg.txtProgram->text().isEmpty());
        // The entry without %f still receives the file at the end.
        QCOMPARE(dlg.Command(), (std::vector<std::string>{"other", file.toStdString()}));
        QVERIFY(okButton(dlg)->isEnabled());

        // An entry whose command line cannot be read cannot be chosen.
        dlg.lvwApps->setCurrentItem(dlg.lvwApps->topLevelItem(2));
        QVERIFY(!okButton(dlg)->isEnabled());
    }

    // The whole road: the desktop cannot open the file, the real dialog comes
    // up, the user names a program, and that program gets the file, byte for
    // byte (the name is not valid UTF-8).
    void desktopFailureOpensTheDialogAndStartsThePickedProgram() {
        test::ArgvRecorder recorder;
        QVERIFY(recorder.ok());
        // Starts with a dash and holds quotes, a semicolon and bytes that are not UTF-8; all of it
        // must reach the program as one argument.
        const std::string file = recorder.folder() + "/-dash 'q' ; \xff\xfe x.csv";
        // Every desktop open fails, which is what sends OpenWithShell to the dialog.
        auto previous = platform::SetOpenUrlHandler([](const QUrl&) { return false; });
        test::ScriptedMessages messages;

        bool dialogSeen = false;
        // Fires once the modal dialog's event loop is running, then types the program and presses
        // OK.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<frmOpenWith*>(QApplication::activeModalWidget());
            if (!dlg) return;
            dialogSeen = true;
            dlg->txtProgram->setText(QString::fromStdString(recorder.script()));
            okButton(*dlg)->click();
        });
        // Blocks while the dialog is modal.
        mShellExecute::OpenWithShell(QByteArray::fromStdString(file));
        platform::SetOpenUrlHandler(std::move(previous));

        QVERIFY(dialogSeen);
        const auto run = recorder.wait();
        QVERIFY(run.has_value());
        // The program receives exactly the file bytes and nothing more.
        QCOMPARE(run->args, std::vector<std::string>{file});
        QVERIFY(messages.shown().empty());
    }

    void cancellingTheDialogStartsNothing() {
        test::ArgvRecorder recorder;
        QVERIFY(recorder.ok());
        auto previous = platform::SetOpenUrlHandler([](const QUrl&) { return false; });
        int starts = 0;
        // Counts every start attempt instead of starting a process.
        auto previousStart = platform::SetStartHandler([&](const std::vector<std::string>&, const std::string&) {
            ++starts;
            return 0;
        });
        test::ScriptedMessages messages;
        bool dialogSeen = false;
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<frmOpenWith*>(QApplication::activeModalWidget());
            if (!dlg) return;
            dialogSeen = true;
            dlg->txtProgram->setText(QString::fromStdString(recorder.script()));
            // Rejected even though a valid program has been typed.
            dlg->reject();
        });
        mShellExecute::OpenWithShell(QByteArray::fromStdString(recorder.folder() + "/x.csv"));
        platform::SetOpenUrlHandler(std::move(previous));
        platform::SetStartHandler(std::move(previousStart));
        QVERIFY(dialogSeen);
        QCOMPARE(starts, 0);
        QVERIFY(messages.shown().empty());
    }
};

QTEST_MAIN(frmOpenWithTest)
#include "frmOpenWith_qtest.moc"
