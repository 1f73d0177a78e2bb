#pragma once
// Pictures of windows for a person to look at: under xcb (xvfb-run ...
// -platform xcb) the window with its frame as the screen shows it, else the
// widget drawn offscreen; saved in build/screenshots/.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace kes::test {

inline QImage TakePicture(QWidget& w) {
    if (QGuiApplication::platformName() == "xcb" && w.screen()) {
        const QRect r = w.frameGeometry();
        return w.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    }
    return w.grab().toImage();
}

inline QString ScreenshotFolder() {
    return QCoreApplication::applicationDirPath() + "/../screenshots";
}

// Saves `picture` as build/screenshots/`name` (give the ".png") and names the file.
inline void SaveScreenshot(const QImage& picture, const QString& name) {
    QVERIFY(!picture.isNull());
    const QString folder = ScreenshotFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/" + name;
    QVERIFY(picture.save(file));
    qInfo("picture: %s", qPrintable(QDir::cleanPath(file)));
}

} // namespace kes::test
