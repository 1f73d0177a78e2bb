// The tip of the day: TIPS at start-up and from the Help menu, the tip file
// (lines, empty lines, a missing or empty file), Next Tip, and the check box.
#include "app/frmExplorer.h"
#include "common/mRegistry.h"
#include "help/TipList.h"
#include "help/frmTip.h"
#include "support/SizedFile.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <deque>

using namespace kes;
using help::frmTip;

namespace {

// Reads TIPS under the current-user program key; "<missing>" marks an absent value, as distinct
// from any stored text.
QString StoredTips() {
    const mRegistry::QueryResult r =
        mRegistry::QueryValue(mRegistry::Root::CurrentUser, mRegistry::ProgramKey, "TIPS");
    return r.found ? QString::fromStdString(r.text) : QStringLiteral("<missing>");
}

// The type lets a row store "0" as REG_SZ text instead of as a REG_DWORD number.
void SetTips(const std::string& value, int type) {
    mRegistry::WriteProgramValue("", "TIPS", value, type);
}

// The random numbers the window draws with, one by one.
struct ScriptedRandom {
    // Hands out the values in order and returns 0.0 once they are used up. The drawn count
    // includes every call, even those past the end. The lambda captures this, so the object must
    // stay in place while it is installed.
    explicit ScriptedRandom(std::initializer_list<double> values) : values_(values) {
        frmTip::SetRandomSource([this] {
            ++drawn;
            if (values_.empty()) return 0.0;
            const double v = values_.front();
            values_.pop_front();
            return v;
        });
    }
    // Passes an empty source when the object goes out of scope.
    ~ScriptedRandom() { frmTip::SetRandomSource({}); }
    int drawn = 0;

private:
    std::deque<double> values_;
};

// Sets the tip file frmTip reads for the object's lifetime, then passes an empty path.
struct TipFileFor {
    explicit TipFileFor(const QString& path) { frmTip::SetTipFile(path); }
    ~TipFileFor() { frmTip::SetTipFile({}); }
};

// Counts the modal windows that open while it lives and closes each one,
// remembering its title and tip text.
struct ModalCloser {
    // Every 10 ms, checks whether the active modal window is a tip window. It records the title,
    // text and check box, runs whileOpen while the window is still open, then clicks OK. That ends
    // the modal loop so the call that opened it returns.
    ModalCloser() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* tip = qobject_cast<frmTip*>(QApplication::activeModalWidget())) {
                titles << tip->windowTitle();
                texts << tip->txtTipText->toPlainText();
                checked << tip->chkLoadTipsAtStartup->isChecked();
                if (whileOpen) whileOpen();
                tip->cmdOK->click();
            }
        });
        timer.start(10);
    }
    QTimer timer;
    std::function<void()> whileOpen;
    QStringList titles;
    QStringList texts;
    QList<bool> checked;
};

} // namespace

class frmTipTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(files_.isValid()); }

    void splitsLines_data();
    void splitsLines();
    void drawCoversEveryTip_data();
    void drawCoversEveryTip();
    void startupFollowsTips_data();
    void startupFollowsTips();
    void helpMenuAlwaysShows_data();
    void helpMenuAlwaysShows();
    void threeLinesWithAnEmptyOne();
    void nextTipWrapsOverTheWholeList();
    void noTipToDraw_data();
    void noTipToDraw();
    void checkBoxWritesAtOnce_data();
    void checkBoxWritesAtOnce();
    void texts();

private:
    QTemporaryDir files_;
};

// CR, LF and CR LF each end a line. A last line without an end is kept, but a final end adds no
// empty line. In "a\r\r\nb" the lone CR ends "a" and the CR LF ends an empty line.
void frmTipTest::splitsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no end on the last") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nc\r\n") << QStringList{"a", "", "c"};
    QTest::newRow("only an end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("CR then LF of the next line")
        << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\n")
                           << QStringList{QString::fromUtf8("caf\xc3\xa9")};
}

void frmTipTest::splitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(help::SplitTipLines(bytes), lines);
}

// Every row fits position = floor(r × count) + 1, with 0 for no tips. For example, 1/3 × 3 = 1
// gives 2, 0.3333 × 3 = 0.9999 gives 1, and 0.9999999999999999 × 1000000 stays below 1000000,
// giving 1000000.
void frmTipTest::drawCoversEveryTip_data() {
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::newRow("no tips") << 0.5 << 0 << 0;
    QTest::newRow("first") << 0.0 << 3 << 1;
    QTest::newRow("just below a third") << 0.3333 << 3 << 1;
    QTest::newRow("a third") << 1.0 / 3 << 3 << 2;
    QTest::newRow("two thirds") << 2.0 / 3 << 3 << 3;
    QTest::newRow("just below one") << 0.9999999999999999 << 3 << 3;
    QTest::newRow("one tip") << 0.9 << 1 << 1;
    QTest::newRow("many, last") << 0.9999999999999999 << 1000000 << 1000000;
}

void frmTipTest::drawCoversEveryTip() {
    QFETCH(double, r);
    QFETCH(int, count);
    QFETCH(int, position);
    QCOMPARE(help::DrawTip(r, count), position);
}

// Only a missing TIPS or a DWORD 1 shows the tip at start-up. The DWORD 2 and the text "0" both
// keep it hidden.
void frmTipTest::startupFollowsTips_data() {
    QTest::addColumn<QString>("stored"); // "" for none
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("shown");
    QTest::newRow("missing") << "" << 0 << true;
    QTest::newRow("1") << "1" << mRegistry::REG_DWORD << true;
    QTest::newRow("0") << "0" << mRegistry::REG_DWORD << false;
    QTest::newRow("text 0") << "0" << mRegistry::REG_SZ << false;
    QTest::newRow("2") << "2" << mRegistry::REG_DWORD << false;
}

void frmTipTest::startupFollowsTips() {
    QFETCH(QString, stored);
    QFETCH(int, type);
    QFETCH(bool, shown);
    test::TempSettings settings;
    if (!stored.isEmpty()) SetTips(stored.toStdString(), type);
    const QString file = files_.filePath("startup.txt");
    test::WriteFile(file, "Only tip\r\n");
    TipFileFor tipFile(file);

    frmExplorer w;
    w.Form_Load();
    // A start-up showing is not marked as coming from the Help menu.
    QVERIFY(!w.HelpMenu);
    ModalCloser closer;
    QCOMPARE(w.ShowStartupTip(), shown);
    QCOMPARE(closer.titles.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(closer.titles.front(), QStringLiteral("Tip of the Day"));
        QCOMPARE(closer.texts.front(), QStringLiteral("Only tip"));
        QVERIFY(closer.checked.front());
    }
    w.close();
}

void frmTipTest::helpMenuAlwaysShows_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("missing") << "" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
}

// From the menu the tip always opens, even with TIPS 0. The check box mirrors the stored value,
// and HelpMenu is true only while the window is open.
void frmTipTest::helpMenuAlwaysShows() {
    QFETCH(QString, stored);
    QFETCH(bool, checked);
    test::TempSettings settings;
    if (!stored.isEmpty()) SetTips(stored.toStdString(), mRegistry::REG_DWORD);
    const QString file = files_.filePath("menu.txt");
    test::WriteFile(file, "Menu tip\r\n");
    TipFileFor tipFile(file);

    frmExplorer w;
    w.Form_Load();
    bool helpMenuWhileOpen = false;
    ModalCloser closer;
    closer.whileOpen = [&] { helpMenuWhileOpen = w.HelpMenu; };
    w.mnuHelpTip->trigger();
    QCOMPARE(closer.titles.size(), 1);
    QCOMPARE(closer.texts.front(), QStringLiteral("Menu tip"));
    QCOMPARE(closer.checked.front(), checked);
    QVERIFY(helpMenuWhileOpen);
    QVERIFY(!w.HelpMenu);
    // Opening it from the menu changes nothing stored.
    QCOMPARE(StoredTips(), stored.isEmpty() ? QStringLiteral("<missing>") : stored);
    w.close();
}

void frmTipTest::threeLinesWithAnEmptyOne() {
    test::TempSettings settings;
    const QString file = files_.filePath("three.txt");
    test::WriteFile(file, "First tip\r\n\r\nThird tip\r\n");
    TipFileFor tipFile(file);
    // Opening draws once, then Next Tip draws each of the three thirds.
    ScriptedRandom random{0.9, 0.1, 0.5, 0.9};
    frmTip tip(nullptr, false);
    QVERIFY(tip.Form_Load());
    // The empty middle line is kept as a tip of its own and shown as empty text.
    QCOMPARE(tip.Tips, (QStringList{"First tip", "", "Third tip"}));
    QCOMPARE(tip.CurrentTip, 3);
    QCOMPARE(tip.txtTipText->toPlainText(), QStringLiteral("Third tip"));
    const QStringList expected{"First tip", "", "Third tip"};
    for (int i = 0; i < 3; ++i) {
        tip.cmdNextTip->click();
        QCOMPARE(tip.CurrentTip, i + 1);
        QCOMPARE(tip.txtTipText->toPlainText(), expected[i]);
    }
    // Four draws: one at load and one per Next Tip click.
    QCOMPARE(random.drawn, 4);
}

void frmTipTest::nextTipWrapsOverTheWholeList() {
    // The shipped file: every draw lands on a tip, from the first to the last.
    test::TempSettings settings;
    const QString shipped = help::ProgramDataFile(help::kTipFileName);
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    TipFileFor tipFile(shipped);
    // 0.0 lands on the first tip and the value just below one on the last, whatever the length of
    // the file.
    ScriptedRandom random{0.0, 0.9999999999999999, 0.0};
    frmTip tip(nullptr, true);
    QVERIFY(tip.Form_Load());
    // The shipped file holds at least 20 tips.
    QVERIFY(tip.Tips.size() >= 20);
    QCOMPARE(tip.CurrentTip, 1);
    QCOMPARE(tip.txtTipText->toPlainText(), tip.Tips.front());
    tip.cmdNextTip->click();
    QCOMPARE(tip.CurrentTip, int(tip.Tips.size()));
    QCOMPARE(tip.txtTipText->toPlainText(), tip.Tips.back());
    tip.cmdNextTip->click();
    QCOMPARE(tip.CurrentTip, 1);
    // No tip of the shipped file is empty or longer than the box shows well.
    for (const QString& line : tip.Tips) {
        QVERIFY(!line.trimmed().isEmpty());
        QVERIFY2(line.size() < 200, qPrintable(line));
    }
}

void frmTipTest::noTipToDraw_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("missing file") << "missing.txt" << false << false;
    // LoadTips reports success for an existing empty file but failure for a missing file or an
    // empty path.
    QTest::newRow("empty file") << "empty.txt" << true << true;
    QTest::newRow("no path") << "" << false << false;
}

// The text box shows CR LF as a line break.
QString Shown(const QString& text) {
    // Works on a copy, so the text passed in is unchanged.
    return QString(text).replace("\r\n", "\n");
}

void frmTipTest::noTipToDraw() {
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(bool, loaded);
    test::TempSettings settings;
    const QString file = name.isEmpty() ? QString() : files_.filePath(name);
    if (create) test::WriteFile(file, "");
    ScriptedRandom random{0.5, 0.5};
    frmTip tip(nullptr, false);
    // Form_Load reads the tip file set for it; LoadTips is tried directly too.
    {
        // The tip file is set only around Form_Load. An empty name gets a path that does not
        // exist.
        TipFileFor tipFile(file.isEmpty() ? files_.filePath("nothing-here") : file);
        QVERIFY(tip.Form_Load());
    }
    QCOMPARE(tip.txtTipText->toPlainText(), Shown(frmTip::NoTipFileText()));
    QVERIFY(tip.Tips.isEmpty());
    QCOMPARE(tip.CurrentTip, 0);
    // With no tips, Next Tip draws nothing: drawn stays 0 although two values are queued.
    tip.cmdNextTip->click();
    tip.cmdNextTip->click();
    QCOMPARE(tip.txtTipText->toPlainText(), Shown(frmTip::NoTipFileText()));
    QCOMPARE(tip.CurrentTip, 0);
    // A later LoadTips leaves the no-file text in place, whatever it returns.
    QCOMPARE(tip.LoadTips(file), loaded);
    QCOMPARE(tip.txtTipText->toPlainText(), Shown(frmTip::NoTipFileText()));
    QCOMPARE(random.drawn, 0);
}

void frmTipTest::checkBoxWritesAtOnce_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("afterClicks"); // TIPS after each click
    // A missing TIPS starts checked, so the first click writes 0. The extra click shows that
    // writes carry on after the value is created.
    QTest::newRow("missing: the first click creates it") << "" << QStringList{"0", "1", "0"};
    QTest::newRow("1") << "1" << QStringList{"0", "1"};
    QTest::newRow("0 from the menu") << "0" << QStringList{"1", "0"};
}

void frmTipTest::checkBoxWritesAtOnce() {
    QFETCH(QString, stored);
    QFETCH(QStringList, afterClicks);
    test::TempSettings settings;
    if (!stored.isEmpty()) SetTips(stored.toStdString(), mRegistry::REG_DWORD);
    const QString file = files_.filePath("check.txt");
    test::WriteFile(file, "Tip\r\n");
    TipFileFor tipFile(file);
    frmTip tip(nullptr, true);
    QVERIFY(tip.Form_Load());
    // Loading the window writes nothing.
    QCOMPARE(StoredTips(), stored.isEmpty() ? QStringLiteral("<missing>") : stored);
    tip.show();
    for (const QString& expected : afterClicks) {
        // Clicks at a fixed 8 pixels from the left, at half the box's height.
        QTest::mouseClick(tip.chkLoadTipsAtStartup, Qt::LeftButton, {},
                          QPoint(8, tip.chkLoadTipsAtStartup->height() / 2));
        QCOMPARE(StoredTips(), expected);
        QVERIFY(tip.isVisible());
        QCOMPARE(help::TipsAtStartup(), expected == "1");
    }
    // Stored as a number, not as text.
    QFile hive(settings.storeFile());
    QVERIFY(hive.open(QIODevice::ReadOnly));
    QVERIFY2(hive.readAll().contains("\"TIPS\"=dword:0000000" + afterClicks.back().toLatin1()),
             "TIPS is not a number");
    tip.close();
}

void frmTipTest::texts() {
    test::TempSettings settings;
    frmTip tip(nullptr, true);
    QCOMPARE(tip.windowTitle(), QStringLiteral("Tip of the Day"));
    // Before Form_Load the text box holds this placeholder.
    QCOMPARE(tip.txtTipText->toPlainText(), QStringLiteral("Tip Of The Day"));
    QCOMPARE(tip.lblDidYouKnow->text(), QStringLiteral("Did you know..."));
    QCOMPARE(tip.chkLoadTipsAtStartup->text(), QStringLiteral("&Show Tips at Startup"));
    QCOMPARE(tip.cmdNextTip->text(), QStringLiteral("&Next Tip"));
    QCOMPARE(tip.cmdOK->text(), QStringLiteral("OK"));
    QVERIFY(tip.cmdOK->isDefault());
    for (QWidget* c :
         std::initializer_list<QWidget*>{tip.txtTipText, tip.chkLoadTipsAtStartup, tip.cmdNextTip,
                                         tip.cmdOK, tip.lblDidYouKnow, tip.picTip})
        QVERIFY(tip.findChild<QWidget*>(c->objectName()) == c);
    // The no-file text uses CR LF and has trailing spaces; Shown() turns the CR LF into line
    // breaks for comparison.
    QCOMPARE(
        frmTip::NoTipFileText(),
        QStringLiteral("That the TIPOFDAY.TXT file was not found? \r\n\r\nYou can download a new "
                       "TIPOFDAY.TXT from our web site. Then place it in the same directory as the "
                       "application. "));
}

QTEST_MAIN(frmTipTest)
#include "frmTip_qtest.moc"
