// Pictures of the Kestrane Options dialog and the structure examples window
// for a person to look at: build/screenshots/frmKestrane-*.png and
// frmEgTree.png. Under a real display server
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/KestraneOptionsScreenshot_qtest -platform xcb)
// the picture is taken from the screen; otherwise the dialog is rendered.
// Both windows are also checked for cut captions and overlapping controls.
#include "support/Screenshots.h"
#include "ops/frmEgTree.h"
#include "ops/frmKestrane.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QRadioButton>
#include <QTest>

using namespace kes;
using namespace kes::ops;

namespace {

// Every shown control gets at least the room its text asks for, lies inside
// its parent, and overlaps none of its shown siblings.
void CheckNothingCut(QWidget& window) {
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(&window) || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        const QString name = w->objectName();
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            QVERIFY2(w->width() >= w->sizeHint().width() || qobject_cast<QComboBox*>(w),
                     qPrintable(name + " is narrower than its caption"));
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(name + " is cut"));
            QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(name + " is too low"));
        }
        if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            const int titleWidth = frame->fontMetrics().horizontalAdvance(frame->title().remove('&'));
            QVERIFY2(frame->width() > titleWidth, qPrintable(name + "'s title is cut"));
        }
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            const int textWidth = box->fontMetrics().horizontalAdvance(box->text());
            QVERIFY2(box->width() > textWidth, qPrintable(name + "'s text is cut"));
        }
        QWidget* parent = w->parentWidget();
        QVERIFY2(parent->rect().contains(w->geometry()), qPrintable(name + " leaves its parent"));
        for (QWidget* other : all) {
            if (other == w || other->parentWidget() != parent || !other->isVisibleTo(&window) ||
                other->objectName().isEmpty() || other->objectName().startsWith("qt_"))
                continue;
            QVERIFY2(!w->geometry().intersects(other->geometry()),
                     qPrintable(name + " overlaps " + other->objectName()));
        }
    }
}

} // namespace

class KestraneOptionsScreenshot : public QObject {
    Q_OBJECT
private slots:
    void optionsDialog_data() {
        QTest::addColumn<int>("setup");
        QTest::newRow("initial") << 0;
        QTest::newRow("create-new") << 1;
    }
    void optionsDialog() {
        QFETCH(int, setup);
        test::TempSettings settings;
        test::ScriptedMessages messages;
        frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
        if (setup == 1) {
            d.optOp[0]->click();
            d.optStruct[2]->click();
            d.SelectPreDef(0);
        }
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        CheckNothingCut(d);
        test::SaveScreenshot(test::TakePicture(d), setup == 0 ? "frmKestrane-initial.png" : "frmKestrane-create-new.png");
        d.reject();
        QCOMPARE(messages.unexpected(), 0);
    }
    void examplesWindow() {
        frmEgTree eg(nullptr);
        eg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&eg));
        CheckNothingCut(eg);
        test::SaveScreenshot(test::TakePicture(eg), "frmEgTree.png");
        eg.reject();
    }
};

QTEST_MAIN(KestraneOptionsScreenshot)
#include "KestraneOptionsScreenshot_qtest.moc"
