// The about box (texts, the credits toggle and its heights, System Info...
// with each way of finding the system information program) and the support
// message, also as the Help menu reaches them.
#include "app/frmExplorer.h"
#include "common/LayoutTwips.h"
#include "common/ProgramInfo.h"
#include "common/ProgramVersion.h"
#include "help/SysInfo.h"
#include "help/frmAbout.h"
#include "help/mSupport.h"
#include "platform/RegistryStore.h"
#include "platform/StartProcess.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

using namespace kes;
using help::frmAbout;

namespace {

// Writes the bytes to the path and, when asked, sets mode 0755 so the file counts as a runnable
// program in the lookups below. A failing QVERIFY here records the failure but returns only from
// this helper, so the calling test carries on.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable) QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps any earlier value before overwriting it. The overwrite flag 1 replaces a value that is
    // already set. Only the name pointer is stored, so the string must outlive the object; here it
    // is always a literal.
    ScopedEnv(const char* name, const QString& value) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
        setenv(name, value.toLocal8Bit().constData(), 1);
    }
    // Restores the earlier value, or removes the variable if it was unset before, so PATH is back
    // as it was when the next test row starts.
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // A borrowed pointer, not a copy.
    const char* name_;
    // An empty optional means the variable was absent, which is not the same as a variable set to
    // an empty string.
    std::optional<std::string> saved_;
};

// Records the programs started instead of starting them.
struct StartRecorder {
    // Installs a start handler that records each argv and returns answer in place of really
    // starting a program. Rows pass 0 for a start that works and ENOENT or EACCES for one that
    // fails. The lambda captures this, so the recorder must stay where it was built while the
    // handler is installed.
    explicit StartRecorder(int answer = 0) {
        platform::SetStartHandler(
            [this, answer](const std::vector<std::string>& argv, const std::string&) {
                started.push_back(argv);
                return answer;
            });
    }
    // Passes an empty handler when the recorder goes out of scope.
    ~StartRecorder() { platform::SetStartHandler({}); }
    // One argv per start attempt, in call order; sysInfo expects at most one entry, holding only
    // the program path.
    std::vector<std::vector<std::string>> started;
};

// Points the registry store's local-machine hive at the given file for the object's lifetime; the
// destructor passes an empty path.
struct LocalMachineFile {
    explicit LocalMachineFile(const QString& path) {
        platform::RegistryStore::SetLocalMachineFile(path.toStdString());
    }
    ~LocalMachineFile() { platform::RegistryStore::SetLocalMachineFile(""); }
};

// Builds REGEDIT4 text with CR LF line ends. A null QString leaves out that key entirely, while an
// empty but non-null string would still write it.
QByteArray RegFile(const QString& msinfoPath, const QString& msinfoFolder) {
    QByteArray text = "REGEDIT4\r\n\r\n";
    // Backslashes are doubled before quotes are escaped, so the backslash added before each quote
    // is not doubled again: a"b\c becomes a\"b\\c.
    auto escaped = [](const QString& s) {
        return s.toUtf8().replace("\\", "\\\\").replace("\"", "\\\"");
    };
    if (!msinfoPath.isNull())
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n\"PATH\"=\"" +
                escaped(msinfoPath) + "\"\r\n\r\n";
    if (!msinfoFolder.isNull())
        text +=
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n\"MSINFO\"=\"" +
            escaped(msinfoFolder) + "\"\r\n\r\n";
    return text;
}

} // namespace

// Test fixture for the about box, the System Info button and the Help menu commands.
class frmAboutTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so every row starts with a usable temporary directory.
    void init() { QVERIFY(dir_.isValid()); }
    void texts();
    void creditsToggle();
    void creditsList();
    void sysInfo_data();
    void sysInfo();
    void supportText();
    void helpMenuCommands();

private:
    QTemporaryDir dir_;
};

// The window title ends in a space. The title label is checked two ways, against
// ProgramVersionText() and against the version macros, so both must agree.
void frmAboutTest::texts() {
    frmAbout about(nullptr);
    const QString caption = QString::fromUtf8("Kestrane\u2122 Explorer ");
    QCOMPARE(about.windowTitle(), caption);
    QCOMPARE(about.lblTitle->text(), caption + "(Version " + ProgramVersionText() + ")");
    QCOMPARE(about.lblTitle->text(), QString::fromUtf8("Kestrane\u2122 Explorer (Version %1.%2.%3)")
                                         .arg(KES_VERSION_MAJOR)
                                         .arg(KES_VERSION_MINOR)
                                         .arg(KES_VERSION_PATCH));
    QCOMPARE(about.lblDescription->toPlainText(), QString::fromUtf8(kFileDescription) + "\n\n" +
                                                      QString::fromUtf8(kLegalCopyright) + "\n\n" +
                                                      QString::fromUtf8(kLegalTrademarks));
    QCOMPARE(about.cmdOK->text(), QStringLiteral("Close"));
    QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
    QVERIFY(about.cmdOK->isDefault());
    // Each control must be found by its object name. Since findChild returns the first match, this
    // also fails if a control has no name or shares one with an earlier child.
    for (QWidget* c : std::initializer_list<QWidget*>{
             about.picIcon, about.lblTitle, about.lblDescription, about.lstCredits, about.cmdOK,
             about.cmdSysInfo, about.cmdCredits})
        QVERIFY(about.findChild<QWidget*>(c->objectName()) == c);
}

// The designed heights are in twips and are converted to pixels here. The shown height must be the
// larger of the two.
void frmAboutTest::creditsToggle() {
    const int hidden = LayoutTwipsToPixelsY(frmAbout::kHeightCreditsHidden);
    const int shown = LayoutTwipsToPixelsY(frmAbout::kHeightCreditsShown);
    QVERIFY(shown > hidden);
    frmAbout about(nullptr);
    // Before its first showing the box is as designed: credits shown.
    QCOMPARE(about.cmdCredits->text(), QStringLiteral("Credits <<"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    struct Step {
        const char* caption;
        int height;
        bool listShown;
    };
    // Entry 0 is the state just after the box is shown, with the credits collapsed. Each later
    // entry follows one more click, so the caption and height alternate.
    const Step steps[] = {{"Credits >>", hidden, false}, // opened
                          {"Credits <<", shown, true},   // one click
                          {"Credits >>", hidden, false}, // a second click
                          {"Credits <<", shown, true}};
    // No click for i == 0, which checks the opened state itself.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) QTest::mouseClick(about.cmdCredits, Qt::LeftButton);
        QCOMPARE(about.cmdCredits->text(), QString::fromLatin1(steps[i].caption));
        QCOMPARE(about.height(), steps[i].height);
        QCOMPARE(about.lstCredits->isVisible(), steps[i].listShown);
        // The buttons are always inside the window; the list is when shown.
        QVERIFY(about.cmdOK->geometry().bottom() < about.height());
        if (steps[i].listShown) QVERIFY(about.lstCredits->geometry().bottom() < about.height());
    }
    // Showing the box again does not run the toggle again.
    about.hide();
    about.show();
    QCOMPARE(about.cmdCredits->text(), QStringLiteral("Credits <<"));
    QCOMPARE(about.height(), shown);
}

// Bold items are group headings that start flush left. Every other item must be an entry indented
// by four spaces.
void frmAboutTest::creditsList() {
    frmAbout about(nullptr);
    QTreeWidget* list = about.lstCredits;
    QStringList headings;
    QList<QColor> headingColours;
    int entries = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->font(0).bold()) {
            QVERIFY(!item->text(0).startsWith(' '));
            headings << item->text(0);
            headingColours << item->foreground(0).color();
        } else {
            QVERIFY2(item->text(0).startsWith("    "), qPrintable(item->text(0)));
            ++entries;
        }
    }
    QCOMPARE(headings, (QStringList{"Development Team", "Beta Testers", "Reused Code Portions"}));
    QVERIFY(entries >= 6);
    // The second and third groups are coloured, each in its own colour.
    QVERIFY(headingColours[1] != headingColours[0] && headingColours[2] != headingColours[0]);
    QVERIFY(headingColours[1] != headingColours[2]);
}

// In the expected programs, REG, DIR and BIN are placeholders that sysInfo replaces with the
// temporary folders. A machine value that no branch in sysInfo matches, such as "missing-file",
// leaves the hive file unwritten.
void frmAboutTest::sysInfo_data() {
    QTest::addColumn<QString>(
        "machine"); // HKEY_LOCAL_MACHINE: "none", "path", "folder", "folder-empty", "missing-path"
    QTest::addColumn<QStringList>("onPath");    // fake tools on PATH
    QTest::addColumn<int>("startAnswer");       // what starting a program answers
    QTest::addColumn<QString>("expectStarted"); // program started, "" for none
    QTest::addColumn<bool>("unavailable");
    QTest::newRow("registered PATH")
        << "path" << QStringList{"kinfocenter"} << 0 << "REG/msinfo-tool" << false;
    // A registered program that fails to start gives the message and no further search: exactly
    // one start is recorded.
    QTest::newRow("registered PATH that fails to start")
        << "path" << QStringList{"kinfocenter"} << ENOENT << "REG/msinfo-tool" << true;
    QTest::newRow("registered folder with the program")
        << "folder" << QStringList{"kinfocenter"} << 0 << "DIR/MSINFO32.EXE" << false;
    QTest::newRow("registered folder without the program, nothing on PATH")
        << "folder-empty" << QStringList{} << 0 << "" << true;
    QTest::newRow("registered folder without the program, a tool on PATH")
        << "folder-empty" << QStringList{"hardinfo"} << 0 << "BIN/hardinfo" << false;
    // The order of names in the row does not matter; kinfocenter is chosen over hardinfo2 and
    // gnome-system-monitor.
    QTest::newRow("first tool on PATH wins")
        << "none" << QStringList{"gnome-system-monitor", "hardinfo2", "kinfocenter"} << 0
        << "BIN/kinfocenter" << false;
    QTest::newRow("hardinfo2 before hardinfo")
        << "none" << QStringList{"hardinfo", "hardinfo2"} << 0 << "BIN/hardinfo2" << false;
    QTest::newRow("only gnome-system-monitor") << "none" << QStringList{"gnome-system-monitor"} << 0
                                               << "BIN/gnome-system-monitor" << false;
    QTest::newRow("a tool that fails to start")
        << "none" << QStringList{"hardinfo"} << EACCES << "BIN/hardinfo" << true;
    QTest::newRow("nothing anywhere") << "none" << QStringList{} << 0 << "" << true;
    QTest::newRow("no local machine file") << "missing-file" << QStringList{} << 0 << "" << true;
}

// Builds a temporary root with a bin folder that becomes the whole PATH, a reg folder, and a
// folder whose name holds a space.
void frmAboutTest::sysInfo() {
    QFETCH(QString, machine);
    QFETCH(QStringList, onPath);
    QFETCH(int, startAnswer);
    QFETCH(QString, expectStarted);
    QFETCH(bool, unavailable);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString bin = root.filePath("bin");
    const QString reg = root.filePath("reg");
    const QString folder = root.filePath("msinfo folder");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(reg) && QDir().mkpath(folder));
    for (const QString& tool : onPath)
        WriteFile(bin + "/" + tool, "#!/bin/sh\nexit 0\n", true);
    // A tool that is there but not executable is passed over.
    WriteFile(bin + "/not-a-program", "", false);
    // The registered tool is always written, but only the "path" row names it in the hive.
    WriteFile(reg + "/msinfo-tool", "#!/bin/sh\nexit 0\n", true);

    const QString machineFile = root.filePath("HKEY_LOCAL_MACHINE.reg");
    if (machine == "path")
        WriteFile(machineFile, RegFile(reg + "/msinfo-tool", folder));
    else if (machine == "folder") {
        WriteFile(machineFile, RegFile(QString(), folder));
        WriteFile(folder + "/MSINFO32.EXE", "#!/bin/sh\nexit 0\n", true);
    } else if (machine == "folder-empty")
        WriteFile(machineFile, RegFile(QString(), folder));
    else if (machine == "none")
        WriteFile(machineFile, "REGEDIT4\r\n\r\n");

    // The hive, PATH, settings, start handler and message script are all in place before the box
    // exists. They are undone in reverse order when the function returns.
    LocalMachineFile local(machineFile);
    ScopedEnv path("PATH", bin);
    test::TempSettings settings;
    StartRecorder starts(startAnswer);
    test::ScriptedMessages script;
    // The message is expected only in rows marked unavailable. In the other rows, any box counts
    // as unexpected.
    if (unavailable)
        script.expect(kProgramTitle, MsgAnswer::Ok,
                      "System Information Is Unavailable At This Time");

    frmAbout about(nullptr);
    about.show();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);

    // For example, "BIN/hardinfo" becomes the temporary bin path followed by /hardinfo.
    QString expected = expectStarted;
    expected.replace("REG", reg).replace("DIR", folder).replace("BIN", bin);
    if (expectStarted.isEmpty())
        QVERIFY(starts.started.empty());
    else {
        // Exactly one start, with an argv holding only the program and no arguments.
        QCOMPARE(starts.started.size(), size_t(1));
        QCOMPARE(starts.started.front(), std::vector<std::string>{expected.toStdString()});
    }
    QVERIFY(script.allShown());
    QCOMPARE(script.unexpected(), 0);
    if (unavailable) {
        // front() is the expected box, since allShown() has passed.
        const MsgRequest& box = script.shown().front();
        QCOMPARE(box.text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.buttons, MsgButtons::Ok);
    }
    QVERIFY(about.isVisible()); // the box stays open
}

// The text is split on CR LF. Its final CR LF yields the last empty string, and the web line keeps
// a trailing space.
void frmAboutTest::supportText() {
    const QString text = help::SupportInformationText();
    const QStringList lines = text.split("\r\n");
    QCOMPARE(
        lines,
        (QStringList{
            "Support is available for via the following methods:", "",
            QStringLiteral(" 1. Email: ") + kSupportEmail,
            QStringLiteral(" 2. Phone: ") + kSupportPhone,
            QStringLiteral(" 3. Web: ") + kSupportWeb + " ", "",
            " Web Support consists of our Issues Database, Online Documentation and BugReporting.",
            ""}));
    // The contacts are the project's own, made-up ones.
    for (const char* contact : {kSupportEmail, kSupportWeb})
        QVERIFY2(QString::fromLatin1(contact).contains(".example"), contact);
}

// Support shows an information box with the support text. About opens modally, so a 10 ms timer
// polls for it, records its state and clicks Close. That ends the modal loop and lets trigger()
// return.
void frmAboutTest::helpMenuCommands() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();

    test::ScriptedMessages script;
    script.expect(help::kSupportTitle, MsgAnswer::Ok, "Support is available");
    w.mnuHelpSupport->trigger();
    QVERIFY(script.allShown());
    QCOMPARE(script.shown().back().icon, MsgIcon::Information);
    QCOMPARE(script.shown().back().text, help::SupportInformationText());

    QString title, button;
    int height = 0;
    QWidget* parent = nullptr;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget())) {
            title = about->windowTitle();
            button = about->cmdCredits->text();
            height = about->height();
            parent = about->parentWidget();
            about->cmdOK->click();
        }
    });
    // The timer must start before trigger(), which blocks until the box is closed.
    closer.start(10);
    w.mnuHelpAbout->trigger();
    closer.stop();
    QCOMPARE(title, QString::fromUtf8("Kestrane\u2122 Explorer "));
    QCOMPARE(button, QStringLiteral("Credits >>"));
    QCOMPARE(height, LayoutTwipsToPixelsY(frmAbout::kHeightCreditsHidden));
    // From the menu, the about box is parented to the explorer window and opens with the credits
    // collapsed.
    QCOMPARE(parent, static_cast<QWidget*>(&w));
    QCOMPARE(script.unexpected(), 0);
    w.close();
}

QTEST_MAIN(frmAboutTest)
#include "frmAbout_qtest.moc"
