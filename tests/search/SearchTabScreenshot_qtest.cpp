// Pictures of the Search tab for a person to look at: a search over /usr
// while the busy dialog shows its live counts, and the list when it is done.
// Saved as build/screenshots/SearchTab-running.png and SearchTab-done.png.
// Under a real display server
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/SearchTabScreenshot_qtest -platform xcb
// the pictures are taken from the screen; otherwise the widgets are rendered.
#include "search/SearchTab.h"
#include "app/SearchTabWiring.h"
#include "app/frmExplorer.h"
#include "common/frmBusy.h"
#include "results/ResultListView.h"
#include "results/ResultModel.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace kes;

namespace {

QImage takePicture(QWidget& window, QWidget* dialog) {
    if (QGuiApplication::platformName() == "xcb" && window.screen()) {
        QRect r = window.frameGeometry();
        if (dialog) r = r.united(dialog->frameGeometry());
        return window.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    }
    return (dialog ? dialog->grab() : window.grab()).toImage();
}

QString screenshotFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class SearchTabScreenshot : public QObject {
    Q_OBJECT
private slots:
    void searchOverUsr() {
        if (!QFileInfo(QStringLiteral("/usr")).isDir()) QSKIP("no /usr here");
        test::TempSettings settings;
        test::ScriptedMessages script;
        frmExplorer window;
        window.Form_Load();
        SearchTab& tab = *window.searchTab;
        window.resize(1200, 860);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectTab(frmExplorer::TabSearch);

        QImage running;
        QString statusShown;
        QElapsedTimer sinceCounts;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* busy = qobject_cast<frmBusy*>(QApplication::activeModalWidget());
            if (!busy || !busy->txtStatus->text().contains("so far...")) return;
            if (busy->txtStatus->text().section(' ', 0, 0).remove(',').toInt() < 1) return;
            // Give the display server time to show the dialog as it is now.
            if (!sinceCounts.isValid()) sinceCounts.start();
            if (sinceCounts.elapsed() < 100) return;
            poll.stop();
            statusShown = busy->txtStatus->text();
            running = takePicture(window, busy);
        });
        poll.start(5);
        window.startFileSearchFrom("/usr");
        poll.stop();

        // A fast machine with a warm cache may finish before the counts show:
        // then there is no picture of the running search to take.
        if (running.isNull()) QSKIP("the search ended before it showed its counts");
        QVERIFY(statusShown.endsWith("Folders so far..."));
        QVERIFY(running.save(screenshotFolder() + "/SearchTab-running.png"));

        QVERIFY(tab.Results().rowCountAll() > 0);
        QVERIFY(tab.txtStatus5->text().contains("Search Time"));
        // The list scrolls through its rows without delay: each step paints
        // only the visible rows.
        tab.lvwSrch->scrollToBottom();
        QTest::qWait(50);
        tab.lvwSrch->scrollToTop();
        QTest::qWait(50);
        QVERIFY(takePicture(window, nullptr).save(screenshotFolder() + "/SearchTab-done.png"));
    }
};

QTEST_MAIN(SearchTabScreenshot)
#include "SearchTabScreenshot_qtest.moc"
