// Pictures of the tip window, of the about box (credits hidden and shown)
// and of the help window (contents and a tab's page) for a person to look
// at: build/screenshots/frmTip.png, frmAbout-credits-hidden.png,
// frmAbout-credits-shown.png, frmHelp-contents.png, frmHelp-search-tab.png,
// frmHelp-structures.png, frmHelp-command-line.png. Under a real
// display server (xvfb-run -a -s "-screen 0 1280x1024x24"
// build/bin/HelpScreenshot_qtest -platform xcb) the pictures are taken from
// the screen with the window frame; otherwise the windows are rendered.
// Each picture is also checked for text that does not fit its box.
#include "support/Screenshots.h"
#include "help/TipList.h"
#include "help/frmAbout.h"
#include "help/frmTip.h"
#include "help/frmHelp.h"
#include "help/mHelp.h"
#include "support/TempSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

using namespace kes;

namespace {

// Every shown control lies inside the window, and its text fits it.
void CheckNothingClipped(QWidget& window) {
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow()) continue;
        const QRect inWindow(c->mapTo(&window, QPoint(0, 0)), c->size());
        QVERIFY2(window.rect().contains(inWindow),
                 qPrintable(c->objectName() + " lies outside the window"));
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            QVERIFY2(b->sizeHint().width() <= b->width() || b->text().isEmpty(),
                     qPrintable(b->text() + " does not fit its button"));
        if (auto* e = qobject_cast<QLineEdit*>(c))
            QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) < e->width(),
                     qPrintable(e->objectName() + " is cut"));
        if (auto* t = qobject_cast<QPlainTextEdit*>(c))
            QVERIFY2(t->verticalScrollBar()->maximum() == 0,
                     qPrintable(t->objectName() + " needs scrolling"));
        // A help page scrolls in its browser; any other text box shows all of its text.
        if (auto* t = qobject_cast<QTextEdit*>(c); t && !qobject_cast<QTextBrowser*>(c))
            QVERIFY2(t->verticalScrollBar()->maximum() == 0,
                     qPrintable(t->objectName() + " needs scrolling"));
        if (auto* l = qobject_cast<QTreeWidget*>(c))
            QVERIFY2(l->verticalScrollBar()->maximum() == 0,
                     qPrintable(l->objectName() + " needs scrolling"));
    }
}

} // namespace

class HelpScreenshot : public QObject {
    Q_OBJECT
private slots:
    void tipWindow_data() {
        QTest::addColumn<double>("r");
        QTest::addColumn<QString>("name");
        QTest::newRow("first tip") << 0.0 << "frmTip.png";
        QTest::newRow("longest tip") << -1.0 << "frmTip-longest.png";
    }
    void tipWindow() {
        QFETCH(double, r);
        QFETCH(QString, name);
        test::TempSettings settings;
        const QString shipped = help::ProgramDataFile(help::kTipFileName);
        QStringList lines;
        QVERIFY(help::ReadTipFile(shipped, lines));
        // r < 0: the longest tip of the file.
        double draw = r;
        if (r < 0) {
            int longest = 0;
            for (int i = 1; i < lines.size(); ++i)
                if (lines[i].size() > lines[longest].size()) longest = i;
            draw = (longest + 0.5) / lines.size();
        }
        help::frmTip::SetRandomSource([draw] { return draw; });
        help::frmTip tip(nullptr, false);
        QVERIFY(tip.Form_Load());
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        QTest::qWait(50);
        CheckNothingClipped(tip);
        test::SaveScreenshot(test::TakePicture(tip), name);
        help::frmTip::SetRandomSource({});
    }

    void aboutBox_data() {
        QTest::addColumn<bool>("credits");
        QTest::newRow("credits hidden") << false;
        QTest::newRow("credits shown") << true;
    }
    void aboutBox() {
        QFETCH(bool, credits);
        help::frmAbout about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        if (credits) QTest::mouseClick(about.cmdCredits, Qt::LeftButton);
        QTest::qWait(50);
        CheckNothingClipped(about);
        test::SaveScreenshot(test::TakePicture(about),
             credits ? "frmAbout-credits-shown.png" : "frmAbout-credits-hidden.png");
    }

    void helpWindow_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("name");
        QTest::newRow("contents") << 0 << "frmHelp-contents.png";
        QTest::newRow("File Size and Search tab") << 1002 << "frmHelp-search-tab.png";
        QTest::newRow("jobs and structures (a table)") << 1021 << "frmHelp-structures.png";
        QTest::newRow("command line (preformatted)") << 1024 << "frmHelp-command-line.png";
    }
    void helpWindow() {
        QFETCH(int, context);
        QFETCH(QString, name);
        help::ShowHelp(nullptr, context);
        help::frmHelp* w = help::HelpWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->CurrentPage().isEmpty());
        QTest::qWait(50);
        CheckNothingClipped(*w);
        // The page is wide enough for its pictures: no sideways scrolling.
        QCOMPARE(w->txtPage->horizontalScrollBar()->maximum(), 0);
        test::SaveScreenshot(test::TakePicture(*w), name);
        delete w;
    }
};

QTEST_MAIN(HelpScreenshot)
#include "HelpScreenshot_qtest.moc"
