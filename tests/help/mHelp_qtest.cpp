// The help: ShowHelp's context rule over a table read from the help folder
// (good, malformed and unknown lines), the shipped pages (every page of the
// table there, every link and picture of every page resolving), the help
// window (one window, Back/Forward/Contents by button and key, links that
// leave the folder), a missing help folder, and F1/"Help..." in the main
// window and in a dialog.
#include "app/frmExplorer.h"
#include "areas/frmOptions.h"
#include "common/BusyContext.h"
#include "common/frmBusy.h"
#include "help/frmAbout.h"
#include "help/frmTip.h"
#include "ops/frmEgTree.h"
#include "ops/frmKestrane.h"
#include "ops/frmUndoJob.h"
#include "help/HelpContexts.h"
#include "help/frmHelp.h"
#include "help/mHelp.h"
#include "platform/ShellOpen.h"
#include "support/SizedFile.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace kes;
using help::frmHelp;

namespace {

// Wraps `title` as the page's only visible text. Tests then check the window's plain text for a
// page's own file name, which proves that file's content was loaded and not just its name
// reported.
QString Page(const QString& title) {
    return "<html><body><h1>" + title + "</h1></body></html>";
}


// Hands SetHelpFolder an empty folder, then returns what HelpFolder() gives afterwards. The
// shipped-page tests use this result as the folder of pages beside the program.
// shippedTableOpensEveryPage stops with "no help folder beside the program" when the result is
// empty.
QString ShippedFolder() {
    help::SetHelpFolder({});
    return help::HelpFolder();
}

// Every relative address of an href or src attribute in `html`.
QStringList RelativeAddresses(const QString& html) {
    // Captures the double-quoted value of an href or src attribute, in any letter case and with
    // spaces allowed around "=". Single-quoted and unquoted values are not matched. The expression
    // is static, so it is built once for all pages.
    static const QRegularExpression attr(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = attr.globalMatch(html); it.hasNext();) {
        const QString address = it.next().captured(1);
        if (QUrl(address).scheme().isEmpty()) out << address;
    }
    return out;
}

} // namespace

// A Qt Test suite. QTest calls init before each private slot and cleanup after it, and runs a slot
// once per row of its matching _data slot.
class HelpTest : public QObject {
    Q_OBJECT
private slots:
    // Deleting a null pointer does nothing, so this is harmless when HelpWindow() has no window to
    // give.
    void init() {
        // Each test starts without a help window.
        delete help::HelpWindow();
    }
    // Resets all three pieces of global state a test may set: the window, the help folder and the
    // URL handler. linksThatLeaveTheFolder installs a handler that captures a local list by
    // reference. Clearing the handler here keeps a later test from calling into that list after it
    // is gone.
    void cleanup() {
        delete help::HelpWindow();
        help::SetHelpFolder({});
        platform::SetOpenUrlHandler({});
    }

    // Each row pairs a context number with the page ShowHelp must show under the table that
    // contextRule writes. Numbers below 1000 never consult the table. Numbers whose table line is
    // rejected, or that have no line, fall back to default.html.
    void contextRule_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::newRow("0: default topic") << 0 << "default.html";
        QTest::newRow("999: default topic") << 999 << "default.html";
        QTest::newRow("negative: default topic") << -1000 << "default.html";
        QTest::newRow("1000: its page") << 1000 << "first.html";
        QTest::newRow("1001 after tabs and blanks") << 1001 << "second.htm";
        QTest::newRow("large number") << 2000000000 << "large.html";
        QTest::newRow("unknown number above 999") << 4242 << "default.html";
        QTest::newRow("number only, no page") << 1002 << "default.html";
        QTest::newRow("three fields") << 1003 << "default.html";
        QTest::newRow("page in another folder") << 1004 << "default.html";
        QTest::newRow("page not html") << 1005 << "default.html";
        QTest::newRow("page not there") << 1006 << "default.html";
        QTest::newRow("commented out") << 1007 << "default.html";
        // 1000 appears twice in the table, first with first.html and later with other.html. The
        // first line wins.
        QTest::newRow("second line for 1000 ignored") << 1000 << "first.html";
        // The table maps 999 to low.html, yet 999 still gets the default topic, because numbers
        // below 1000 are not looked up.
        QTest::newRow("999 in the table still default") << 999 << "default.html";
        QTest::newRow("number with letters") << 1008 << "default.html";
    }
    void contextRule() {
        QFETCH(int, context);
        QFETCH(QString, page);
        // Collects any message box shown during the test. The final check requires that none
        // appeared, even for the rows that fall back.
        test::ScriptedMessages none;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString f = dir.path();
        // deep.html exists in "sub", so row 1004 falls back because its page is in another folder,
        // not because the file is missing.
        QDir(f).mkpath("sub");
        // Every page the table names is written here except gone.html. So each fallback other than
        // 1006 comes from the form of its line, not from a missing file.
        for (const char* name : {"default.html", "first.html", "second.htm", "large.html", "other.html",
                                 "sub/deep.html", "third.html", "notes.txt", "low.html", "eight.html"})
            test::WriteFile(f + "/" + name, Page(name).toUtf8());
        // The table mixes a comment, a CRLF ending, an empty line, a tab-indented line with
        // trailing blanks, a line without a page, a line with three fields, a duplicate and a
        // number with letters. Each row above tests how one of these is read.
        test::WriteFile(f + "/" + help::kContextTableName,
                  "# number page\n"
                  "1000 first.html\r\n"
                  "\n"
                  "\t1001 \t second.htm  \n"
                  "2000000000 large.html\n"
                  "1002\n"
                  "1003 third.html extra\n"
                  "1004 sub/deep.html\n"
                  "1005 notes.txt\n"
                  "1006 gone.html\n"
                  "#1007 other.html\n"
                  "1000 other.html\n"
                  "999 low.html\n"
                  "1008x eight.html\n");
        help::SetHelpFolder(f);
        // A null parent is enough here, because the tests only read the shared window back through
        // HelpWindow().
        help::ShowHelp(nullptr, context);
        frmHelp* w = help::HelpWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->CurrentPage(), page);
        // Page() titled each file with its own name, so finding `page` in the text shows that the
        // file itself was displayed.
        QVERIFY(w->txtPage->toPlainText().contains(page));
        QCOMPARE(int(none.shown().size()), 0);
    }

    void parseKeepsOnlyGoodLines() {
        // Of these five lines only two survive. The second 1000 loses to the first, "x y" has no
        // number, and "../d.html" leaves the folder, so the size is 2.
        const help::ContextTable t = help::ParseContextTable("1000 a.html\n1000 b.html\nx y\n1001 c.htm\n1002 ../d.html\n");
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.value(1000), QStringLiteral("a.html"));
        QCOMPARE(t.value(1001), QStringLiteral("c.htm"));
        // A table file that cannot be read yields an empty table rather than an error.
        QVERIFY(help::ReadContextTable("/nonexistent/contexts.txt").isEmpty());
    }

    // No help folder, or a folder without the default topic: a window that
    // says so, no message box, no crash; Contents and Back do nothing.
    void missingHelpIsQuiet_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no help folder") << false;
        QTest::newRow("empty help folder") << true;
    }
    void missingHelpIsQuiet() {
        QFETCH(bool, folderExists);
        test::ScriptedMessages none;
        QTemporaryDir dir;
        // "absent" is never created, so the first row points help at a path that does not exist.
        // The second row points it at an existing but empty folder.
        help::SetHelpFolder(folderExists ? dir.path() : dir.path() + "/absent");
        // Covers the default context, a number the missing table would have to supply, and another
        // number above 999. All three must show the same notice.
        for (int context : {0, 1000, 1010}) {
            help::ShowHelp(nullptr, context);
            frmHelp* w = help::HelpWindow();
            QVERIFY(w && w->isVisible());
            QVERIFY(w->txtPage->toPlainText().contains("The help pages were not found."));
            // With nothing loaded, the current page is an empty string, and neither history button
            // is enabled.
            QCOMPARE(w->CurrentPage(), QString());
            QVERIFY(!w->cmdBack->isEnabled());
            QVERIFY(!w->cmdForward->isEnabled());
            // Calls the Contents handler directly. With no default topic to show, the window keeps
            // the notice.
            w->cmdContents_Click();
            QVERIFY(w->txtPage->toPlainText().contains("The help pages were not found."));
        }
        QCOMPARE(int(none.shown().size()), 0);
    }

    // The same window shows the pages of another folder once the help
    // folder changes, and the text of a missing one in between.
    void helpFolderChangesBetweenCalls() {
        QTemporaryDir a, b;
        test::WriteFile(a.path() + "/default.html", Page("Contents A").toUtf8());
        // Folder a has a table row for 1000, while folder b has none. The same context therefore
        // shows First A from a but falls back to Contents B from b.
        test::WriteFile(a.path() + "/" + help::kContextTableName, "1000 first.html\n");
        test::WriteFile(a.path() + "/first.html", Page("First A").toUtf8());
        test::WriteFile(b.path() + "/default.html", Page("Contents B").toUtf8());
        help::SetHelpFolder(a.path());
        help::ShowHelp(nullptr, 1000);
        QVERIFY(help::HelpWindow()->txtPage->toPlainText().contains("First A"));
        help::SetHelpFolder(b.path() + "/absent");
        help::ShowHelp(nullptr, 1000);
        QVERIFY(help::HelpWindow()->txtPage->toPlainText().contains("The help pages were not found."));
        help::SetHelpFolder(b.path());
        help::ShowHelp(nullptr, 1000);
        QVERIFY(help::HelpWindow()->txtPage->toPlainText().contains("Contents B"));
        // In oneWindowServesEveryCall a second call in the same folder leaves Back enabled. Here,
        // after the folder changed twice, Back is disabled.
        QVERIFY(!help::HelpWindow()->cmdBack->isEnabled());
    }

    // Every row of the shipped table opens its page; every dialog with a
    // page of its own has a row.
    void shippedTableOpensEveryPage() {
        const QString folder = ShippedFolder();
        QVERIFY2(!folder.isEmpty(), "no help folder beside the program");
        const help::ContextTable table = help::ReadContextTable(folder + "/" + help::kContextTableName);
        // A lower bound that catches a shipped table that is empty or cut short, without tying the
        // test to an exact count.
        QVERIFY(table.size() >= 10);
        // DialogHelpContext maps a dialog's class name to its context. It must be above 999, or
        // ShowHelp would ignore the table, and it must have a row.
        for (const char* dialog : {"frmOptions", "frmKestrane", "frmEgTree", "frmBusy", "frmTip", "frmAbout", "frmUndoJob"}) {
            const int context = help::DialogHelpContext(dialog);
            QVERIFY2(context > 999 && table.contains(context), dialog);
        }
        // Opens every row in turn in the one window. The page shown must be exactly the file the
        // row names.
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            help::ShowHelp(nullptr, it.key());
            QCOMPARE(help::HelpWindow()->CurrentPage(), it.value());
        }
        // Context 0 is below the table's range, so it must land on the default topic.
        help::ShowHelp(nullptr, 0);
        QCOMPARE(help::HelpWindow()->CurrentPage(), QString(help::kDefaultTopic));
    }

    // Every page of the folder: its links to pages and its pictures name
    // files that are there, inside the folder; every page but the contents
    // is linked from somewhere.
    void shippedLinksResolve() {
        const QString folder = ShippedFolder();
        QVERIFY(!folder.isEmpty());
        // The trailing "/" stops a sibling folder whose name merely begins with the help folder's
        // name from passing the startsWith test. The canonical form resolves ".." and symbolic
        // links before that test.
        const QString root = QDir(folder).canonicalPath() + "/";
        QStringList pages;
        QSet<QString> linked;
        // Without the Subdirectories flag, only pages directly in the folder are collected.
        // Pictures and files in subfolders are checked only as link targets.
        for (QDirIterator it(folder, {"*.html", "*.htm"}, QDir::Files); it.hasNext();) pages << it.next();
        QVERIFY(pages.size() >= 10);
        QStringList broken;
        for (const QString& page : pages) {
            QFile f(page);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            // Each page must carry a title element, checked by plain text search.
            QVERIFY2(html.contains("<title>"), qPrintable(page));
            for (const QString& address : RelativeAddresses(html)) {
                // QUrl's path drops any query and fragment. "storage.html#top" becomes
                // "storage.html", and "#top" becomes empty.
                const QString path = QUrl(address).path();
                if (path.isEmpty()) continue; // a jump within the page
                // Relative addresses are resolved against the folder of the page that holds them,
                // not against the help folder.
                const QFileInfo target(QFileInfo(page).absolutePath() + "/" + path);
                // A target fails if it is not an existing file or if it resolves outside the root.
                // "../x.html" fails even when that file exists.
                if (!target.isFile() || !target.canonicalFilePath().startsWith(root))
                    broken << QFileInfo(page).fileName() + ": " + address;
                // Records the target's file name even for broken links. Pictures count too, so
                // linking only matters for pages in the final check.
                linked << target.fileName();
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
        for (const QString& page : pages) {
            const QString name = QFileInfo(page).fileName();
            // The default topic is exempt, because ShowHelp reaches it directly. Every other page
            // must be reachable by a link from some page.
            QVERIFY2(name == help::kDefaultTopic || linked.contains(name),
                     qPrintable(name + " is linked from no page"));
        }
    }

    void backForwardAndContents() {
        // Called only to point help at the shipped folder; the returned path is not needed.
        ShippedFolder();
        help::ShowHelp(nullptr, 0);
        frmHelp* w = help::HelpWindow();
        // Waits until the window is shown before the mouse and key clicks below are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->cmdBack->isEnabled());
        // Emitting anchorClicked stands in for a click on a link, without locating the link in the
        // rendered page.
        emit w->txtPage->anchorClicked(QUrl("storage.html"));
        QCOMPARE(w->CurrentPage(), QStringLiteral("storage.html"));
        emit w->txtPage->anchorClicked(QUrl("folder-size.html"));
        QCOMPARE(w->CurrentPage(), QStringLiteral("folder-size.html"));
        QVERIFY(w->cmdBack->isEnabled());
        QVERIFY(!w->cmdForward->isEnabled());
        QTest::mouseClick(w->cmdBack, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), QStringLiteral("storage.html"));
        // Alt+Left does what the Back button does: from storage.html, two steps back land on
        // default.html.
        QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), QStringLiteral("default.html"));
        QVERIFY(!w->cmdBack->isEnabled());
        QVERIFY(w->cmdForward->isEnabled());
        // Alt+Right does what Forward does. Forward history survives the Back steps until a new
        // link is followed.
        QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), QStringLiteral("storage.html"));
        QTest::mouseClick(w->cmdForward, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), QStringLiteral("folder-size.html"));
        QTest::mouseClick(w->cmdContents, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), QStringLiteral("default.html"));
        emit w->txtPage->anchorClicked(QUrl("storage.html"));
        // After leaving the contents for storage.html, Alt+Home returns to the contents just like
        // the Contents button.
        QTest::keyClick(w, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), QStringLiteral("default.html"));
    }

    // A web address goes to the desktop and the page stays; an address
    // outside the help folder, or not a page, is not followed.
    void linksThatLeaveTheFolder_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("toDesktop");
        // Only http, https and mailto go to the desktop handler. ftp, relative paths that leave
        // the folder, file URLs, pictures and missing pages are refused.
        QTest::newRow("http") << "http://www.example.com/help" << true;
        QTest::newRow("https") << "https://www.example.com/" << true;
        QTest::newRow("mailto") << "mailto:support@example.com" << true;
        QTest::newRow("ftp") << "ftp://example.com/x.html" << false;
        QTest::newRow("parent folder") << "../outside.html" << false;
        QTest::newRow("absolute file") << "file:///etc/passwd" << false;
        QTest::newRow("picture, not a page") << "images/pic.png" << false;
        QTest::newRow("missing page") << "nothing-here.html" << false;
    }
    void linksThatLeaveTheFolder() {
        QFETCH(QString, link);
        QFETCH(bool, toDesktop);
        QTemporaryDir dir;
        const QString f = dir.path() + "/help";
        // The help folder is dir/help. outside.html sits one level above it, so "../outside.html"
        // names a file that does exist but lies outside the folder.
        QDir().mkpath(f + "/images");
        test::WriteFile(f + "/default.html", Page("Contents").toUtf8());
        // The picture exists, so its link is refused for not being a page, not for being missing.
        test::WriteFile(f + "/images/pic.png", "not really");
        test::WriteFile(dir.path() + "/outside.html", Page("Outside").toUtf8());
        help::SetHelpFolder(f);
        QList<QUrl> opened;
        // Replaces opening on the desktop with a recorder that claims success. It captures
        // `opened` by reference, which is why cleanup clears the handler.
        platform::SetOpenUrlHandler([&](const QUrl& u) {
            opened << u;
            return true;
        });
        help::ShowHelp(nullptr, 0);
        frmHelp* w = help::HelpWindow();
        emit w->txtPage->anchorClicked(QUrl(link));
        // Whatever the link, the window stays on the contents page with its text.
        QCOMPARE(w->CurrentPage(), QStringLiteral("default.html"));
        QVERIFY(w->txtPage->toPlainText().contains("Contents"));
        QCOMPARE(opened.size(), toDesktop ? 1 : 0);
        if (toDesktop) QCOMPARE(opened.first(), QUrl(link));
        // A refused or external link adds no history entry, so Back stays disabled.
        QVERIFY(!w->cmdBack->isEnabled());
    }

    void oneWindowServesEveryCall() {
        ShippedFolder();
        help::ShowHelp(nullptr, 0);
        // QPointer turns null if the window is destroyed. Comparing HelpWindow() with first.data()
        // later shows that Escape hid this window rather than deleting it.
        QPointer<frmHelp> first = help::HelpWindow();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QTest::keyClick(first, Qt::Key_Escape);
        QVERIFY(!first->isVisible());
        // A second call with another context must reuse the hidden window and show it again.
        help::ShowHelp(nullptr, help::kHelpDefinedAreasSetup);
        QCOMPARE(help::HelpWindow(), first.data());
        QVERIFY(first->isVisible());
        // The earlier page is still in its history.
        QVERIFY(first->cmdBack->isEnabled());
    }

    // "Help..." and F1 on the main window open the contents; no placeholder.
    void mainWindowHelp() {
        test::TempSettings settings;
        test::ScriptedMessages none;
        ShippedFolder();
        frmExplorer w;
        w.Form_Load();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The first entry of mnuHelpHelp must read "Help...", and triggering it must open the help
        // window, not a placeholder.
        QCOMPARE(w.mnuHelpHelp[0]->text(), QStringLiteral("Help..."));
        w.mnuHelpHelp[0]->trigger();
        frmHelp* help = help::HelpWindow();
        QVERIFY(help && help->isVisible());
        // The window opened from the main menu has the main window as its parent.
        QCOMPARE(help->parentWidget(), &w);
        QCOMPARE(help->CurrentPage(), QStringLiteral("default.html"));
        // Moves away from the contents so that F1 afterwards has to bring the window back to
        // default.html.
        emit help->txtPage->anchorClicked(QUrl("storage.html"));
        help->close();
        // The main window is made active and the test waits for it after the help window closes,
        // so that F1 is pressed with the main window in front.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        // F1 reuses the same closed window instead of creating a second one.
        QCOMPARE(help::HelpWindow(), help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->CurrentPage(), QStringLiteral("default.html"));
        QCOMPARE(int(none.shown().size()), 0);
        w.close();
    }

    // F1 in each dialog with a page of its own opens that page in a window
    // that takes input beside the dialog; when the dialog closes the help
    // window stays, back with the dialog's owner. The busy dialog runs
    // modally, with a task that waits until F1 has been tried.
    void dialogF1OpensItsPage_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("context");
        QTest::newRow("Defined Areas Setup") << "frmOptions" << int(help::kHelpDefinedAreasSetup);
        QTest::newRow("Kestrane Options") << "frmKestrane" << int(help::kHelpKestraneOptions);
        QTest::newRow("structure examples") << "frmEgTree" << int(help::kHelpStructureExamples);
        QTest::newRow("Tip of the Day") << "frmTip" << int(help::kHelpTipOfTheDay);
        QTest::newRow("About box") << "frmAbout" << int(help::kHelpAbout);
        QTest::newRow("Undo Kestrane Job") << "frmUndoJob" << int(help::kHelpUndoJob);
        QTest::newRow("busy dialog, modal") << "frmBusy" << int(help::kHelpBusy);
    }
    void dialogF1OpensItsPage() {
        QFETCH(QString, dialog);
        QFETCH(int, context);
        test::TempSettings settings;
        ShippedFolder();
        const help::ContextTable table =
            help::ReadContextTable(help::HelpFolder() + "/" + help::kContextTableName);
        QVERIFY(table.contains(context));
        frmExplorer w;
        w.Form_Load();
        QCOMPARE(help::DialogHelpContext(dialog), context);

        QString page;
        QWidget* helpParent = nullptr;
        QDialog* shown = nullptr;
        // Records the dialog, activates it and sends F1 to its focused child, or to the dialog
        // itself when nothing has focus. While the dialog is still up, it reads the help page and
        // parent. The Contents click proves the help window takes input beside the dialog, and it
        // is why the window is expected on the default topic at the end.
        auto pressF1 = [&](QDialog* d) {
            shown = d;
            QApplication::setActiveWindow(d);
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F1);
            if (frmHelp* h = help::HelpWindow(); h && h->isVisible()) {
                page = h->CurrentPage();
                helpParent = h->parentWidget();
                // The help window takes a click while the dialog is shown.
                QTest::mouseClick(h->cmdContents, Qt::LeftButton);
            }
        };
        if (dialog == "frmBusy") {
            std::atomic<bool> release{false};
            frmBusy busy(&w);
            // aniNdx and Calling are set before exec as the busy dialog needs; their values are
            // used here as they stand.
            busy.aniNdx = 103;
            busy.Calling = 1;
            // The task polls `release` every 2 ms, which keeps the dialog up until F1 has been
            // tried.
            busy.SetTask([&](BusyContext&) {
                while (!release) QThread::msleep(2);
            });
            // busy.exec() blocks in its own event loop. This timer fires 100 ms into that loop,
            // presses F1 on the modal dialog, then sets `release` so the task ends and exec can
            // return.
            QTimer::singleShot(100, &busy, [&] {
                pressF1(&busy);
                release = true;
            });
            busy.exec();
        } else {
            // Exactly one of the name tests below builds the dialog for the row.
            std::unique_ptr<QDialog> d;
            if (dialog == "frmOptions") d = std::make_unique<frmOptions>(&w);
            if (dialog == "frmKestrane") d = std::make_unique<ops::frmKestrane>(&w, ops::SourceKind::SearchFilesOnly);
            if (dialog == "frmEgTree") d = std::make_unique<ops::frmEgTree>(&w);
            if (dialog == "frmTip") d = std::make_unique<help::frmTip>(&w, true);
            if (dialog == "frmAbout") d = std::make_unique<help::frmAbout>(&w);
            QTemporaryDir logs;
            // frmUndoJob is given the path of an empty temporary folder.
            if (dialog == "frmUndoJob") d = std::make_unique<ops::frmUndoJob>(&w, logs.path().toStdString());
            // Fails a data row whose name none of the tests above build.
            QVERIFY(d);
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            pressF1(d.get());
            // Closes the dialog. It is destroyed when the block ends, before the parent checks
            // that follow.
            d->done(QDialog::Rejected);
        }
        // The page F1 opened inside the dialog must be the table's page for that dialog's context.
        QCOMPARE(page, table.value(context));
        // While the dialog was shown the help window was its child (compared
        // as addresses: the dialog is gone now).
        QVERIFY(shown);
        QCOMPARE(helpParent, static_cast<QWidget*>(shown));
        frmHelp* h = help::HelpWindow();
        QVERIFY(h);
        // Once the dialog has closed, the still-visible help window has been moved back under the
        // main window.
        QCOMPARE(h->parentWidget(), &w);
        QVERIFY(h->isVisible());
        // Shows the default topic, because pressF1 clicked Contents while the dialog was shown.
        QCOMPARE(h->CurrentPage(), QString(help::kDefaultTopic));
        w.close();
    }
};

QTEST_MAIN(HelpTest)
#include "mHelp_qtest.moc"
