// Takes a picture of the busy dialog in the middle of a task, for a person to
// look at: build/screenshots/frmBusy-<code>.png. Under a real display server
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/frmBusyScreenshot_qtest -platform xcb)
// the picture is taken from the screen; otherwise the dialog is rendered.
#include "support/Screenshots.h"
#include "common/AnimationControl.h"
#include "common/frmBusy.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QTest>

using namespace kes;

namespace {

int coloursIn(const QImage& img, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(img.pixel(x, y));
    return int(colours.size());
}

} // namespace

class frmBusyScreenshot : public QObject {
    Q_OBJECT
private slots:
    void pictureMidTask_data() {
        QTest::addColumn<int>("aniNdx");
        QTest::addColumn<int>("calling");
        QTest::newRow("103") << 103 << 1;
        QTest::newRow("104") << 104 << 4;
        QTest::newRow("110") << 110 << 4;
    }
    void pictureMidTask() {
        QFETCH(int, aniNdx);
        QFETCH(int, calling);
        test::ScriptedMessages script;
        QWidget owner;
        owner.setWindowTitle(kProgramTitle);
        owner.resize(800, 500);
        owner.show();

        std::atomic<bool> pictureTaken{false};
        std::atomic<int> item{0};
        const QString live = "/home/user/Documents/Projects/report-%1.txt";
        QImage picture;
        QString statusInPicture;
        QRect animationArea;

        frmBusy busy(&owner);
        busy.aniNdx = qint16(aniNdx);
        busy.Calling = qint16(calling);
        busy.SetTask(
            [&](BusyContext& ctx) {
                // Works until the picture is taken, reporting every item.
                for (int i = 0; !pictureTaken && !ctx.cancelled(); ++i) {
                    item = i;
                    ctx.setStatus(live.arg(i));
                    ctx.setProgress(i / 100 % 101);
                }
            },
            [&] {
                // Wait for live status and a few frames of the clip.
                if (pictureTaken || !busy.txtStatus->text().startsWith("/home") ||
                    busy.aniSrch->currentFrame() < 3)
                    return;
                picture = test::TakePicture(busy);
                statusInPicture = busy.txtStatus->text();
                animationArea = QRect(busy.aniSrch->mapTo(&busy, QPoint(0, 0)),
                                      busy.aniSrch->size());
                pictureTaken = true;
            });
        QCOMPARE(busy.exec(), int(QDialog::Accepted));

        QVERIFY(!picture.isNull());
        QVERIFY(statusInPicture.startsWith("/home/user/Documents/Projects/report-"));
        // The clip is drawn: more than the background and an outline in its area.
        QVERIFY(coloursIn(picture, animationArea.intersected(picture.rect())) > 3);
        QVERIFY(script.shown().empty());

        const QString folder = QCoreApplication::applicationDirPath() + "/../screenshots";
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QString("/frmBusy-%1.png").arg(aniNdx);
        QVERIFY(picture.save(file));
        qInfo("picture: %s", qPrintable(QDir::cleanPath(file)));
    }
};

QTEST_MAIN(frmBusyScreenshot)
#include "frmBusyScreenshot_qtest.moc"
