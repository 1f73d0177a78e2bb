/*
 * Drives the main window frmExplorer from start-up to close and checks what it reads from and
 * writes to the settings store, and how it lays out, scrolls and enables its commands. Each test
 * opens a TempSettings, so Form_Load reads an empty store or values put there by store(), and
 * close() or the Exit item writes back what stored() then reads. Besides settings, the tests cover
 * damaged or locked settings files, the number of times the file is parsed, tab switching by key
 * and click, splitter limits, page minimum sizes and scrolling, toolbar and menu toggles, and page
 * hooks that decide which commands are enabled and how a page's controls are sized.
 */
#include "common/LayoutTwips.h"
#include "common/Twips.h"
#include "app/frmExplorer.h"
#include "common/mRegistry.h"
#include "platform/RegistryStore.h"
#include "support/LockHolder.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

using namespace kes;

namespace {

// Returns the value as text, with DWORDs in decimal, and "<absent>" when the name is not found, so
// a missing value can be compared like any other.
std::string stored(const char* name) {
    auto r = mRegistry::QueryValue(mRegistry::Root::CurrentUser, mRegistry::ProgramKey, name);
    return r.found ? r.text : std::string("<absent>");
}

// Values default to REG_DWORD and are passed as decimal text; TOOLBARS and TOOLSIZE are written as
// REG_SZ where a test needs text.
void store(const char* name, const std::string& value, int type = mRegistry::REG_DWORD) {
    mRegistry::WriteProgramValue("", name, value, type);
}

} // namespace

class frmExplorerTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartUsesDefaultsAndCloseWritesSettings();
    void storedSettingsTakeEffect_data();
    void storedSettingsTakeEffect();
    void closingMinimizedKeepsStoredGeometry();
    void damagedSettingsFileIsSetAsideAndDefaultsUsed_data();
    void damagedSettingsFileIsSetAsideAndDefaultsUsed();
    void startUpAndCloseParseTheSettingsFileOnce();
    void closeGivesUpOnAHeldSettingsLock();
    void controlTabCyclesTabs();
    void selectingShownTabKeepsPage();
    void splitterDragStopsAtMargins();
    void narrowWindowScrollsPage();
    void pageMinimumHeights();
    void noLayoutWhileMinimized();
    void layoutPageSizesControlsAndList();
    void toolbarTogglesAndIconSize();
    void viewModeOnKestraneTabChangesNothing();
    void commandStatePerTab();
    void placeholderShowsMessage();
};

// With no stored values, the window opens at DefaultWindowSize on the System tab with everything
// shown, and writes nothing until Exit, which writes the defaults and the size it opened at.
void frmExplorerTest::firstStartUsesDefaultsAndCloseWritesSettings() {
    test::TempSettings settings;
    QSize openedAt;
    {
        frmExplorer w;
        w.Form_Load();
        // The designed size in layout twips, wider if a page needs it, within
        // the screen.
        QCOMPARE(w.size(), w.DefaultWindowSize());
        const QSize screen = w.screen()->availableGeometry().size();
        // Capped at the screen's available size, so on a small screen the window may be smaller
        // than the designed 9585 x 8040 layout twips.
        QVERIFY(w.width() >= std::min(LayoutTwipsToPixelsX(9585), screen.width()));
        QVERIFY(w.height() >= std::min(LayoutTwipsToPixelsY(8040), screen.height()));
        openedAt = w.size();
        QCOMPARE(w.SelectedTabKey(), QString("System"));
        QVERIFY(!w.isMaximized() && !w.isMinimized());
        QVERIFY(!w.tbarStandard->isHidden());
        QVERIFY(!w.tbarResults->isHidden());
        QVERIFY(!w.statusBar()->isHidden());
        QVERIFY(!w.picTree->isHidden());
        QCOMPARE(w.tbarStandard->iconSize(), QSize(24, 24));
        QVERIFY(!w.mnuEdit->menuAction()->isEnabled());
        for (QAction* a : w.tbarResults->actions()) QVERIFY(!a->isEnabled());
        QCOMPARE(w.tbsTabs->tabText(0), QString("Storage"));
        QCOMPARE(w.tbsTabs->tabToolTip(2),
                 QString("File Size View or Search for Files and/or Folders..."));
        QVERIFY(!QFile::exists(settings.storeFile())); // nothing written before closing
        w.mnuKestraneExit->trigger();
        QVERIFY(w.SavedOnce());
    }
    QVERIFY(QFile::exists(settings.storeFile()));
    QCOMPARE(stored("VERSION"), std::string("1.0.0"));
    QCOMPARE(stored("CATALOG VIEW"), std::string("1"));
    QCOMPARE(stored("TOOLBARS"), std::string("3"));
    QCOMPARE(stored("TOOLSIZE"), std::string("Large"));
    QCOMPARE(stored("STATUS"), std::string("1"));
    QCOMPARE(stored("STATE"), std::string("0"));
    // The size is stored in twips converted from the pixel size the window opened at.
    QCOMPARE(stored("WIDTH"), std::to_string(PixelsToTwips(openedAt.width())));
    QCOMPARE(stored("HEIGHT"), std::to_string(PixelsToTwips(openedAt.height())));
    QVERIFY(stored("TOP") != "<absent>");
    QVERIFY(stored("LEFT") != "<absent>");
    // The values stand in the order they were first written.
    QFile f(settings.storeFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.indexOf("\"VERSION\"") < text.indexOf("\"CATALOG VIEW\""));
    QVERIFY(text.indexOf("\"STATE\"") < text.indexOf("\"WIDTH\""));
}

// 1 shows only the standard toolbar, 2 only the results toolbar, 3 both and 0 neither; text
// matching none of these, such as "7", leaves both shown.
void frmExplorerTest::storedSettingsTakeEffect_data() {
    QTest::addColumn<QString>("toolbars");
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("results");
    QTest::newRow("both") << "3" << true << true;
    QTest::newRow("standard only") << "1" << true << false;
    QTest::newRow("results only") << "2" << false << true;
    QTest::newRow("none") << "0" << false << false;
    QTest::newRow("other text changes nothing") << "7" << true << true;
}

void frmExplorerTest::storedSettingsTakeEffect() {
    QFETCH(QString, toolbars);
    QFETCH(bool, standard);
    QFETCH(bool, results);
    test::TempSettings settings;
    store("TOOLBARS", toolbars.toStdString(), mRegistry::REG_SZ);
    store("STATUS", "0");
    store("TOOLSIZE", "Small", mRegistry::REG_SZ);
    // STATE 2 opens maximized; the minimized test uses 1.
    store("STATE", "2");
    store("WIDTH", "12000");
    store("HEIGHT", "9000");
    store("CATALOG VIEW", "0");
    frmExplorer w;
    w.Form_Load();
    QCOMPARE(!w.tbarStandard->isHidden(), standard);
    QCOMPARE(!w.tbarResults->isHidden(), results);
    QCOMPARE(w.mnuViewToolBar[0]->isChecked(), standard);
    QCOMPARE(w.mnuViewToolBar[1]->isChecked(), results);
    QVERIFY(w.statusBar()->isHidden());
    QVERIFY(!w.mnuViewStatus->isChecked());
    QCOMPARE(w.tbarStandard->iconSize(), QSize(16, 16));
    QVERIFY(w.mnuViewToolSmallIcons->isChecked());
    QVERIFY(w.isMaximized());
    // CATALOG VIEW 0 hides the catalog tree and unchecks both its menu item and the CV button.
    QVERIFY(w.picTree->isHidden());
    QVERIFY(!w.mnuViewCatalog->isChecked());
    QVERIFY(!w.ToolButton("CV")->isChecked());
    w.close();
    // Closing maximized stores the state but keeps the normal-state geometry.
    QCOMPARE(stored("STATE"), std::string("2"));
    QCOMPARE(stored("WIDTH"), std::string("12000"));
    QCOMPARE(stored("HEIGHT"), std::string("9000"));
    QCOMPARE(stored("CATALOG VIEW"), std::string("0"));
    QCOMPARE(stored("STATUS"), std::string("0"));
    QCOMPARE(stored("TOOLSIZE"), std::string("Small"));
}

// A window closed while minimized writes STATE but no geometry: the stored WIDTH is unchanged and
// HEIGHT stays absent.
void frmExplorerTest::closingMinimizedKeepsStoredGeometry() {
    test::TempSettings settings;
    store("WIDTH", "10500");
    store("STATE", "1");
    {
        frmExplorer w;
        w.Form_Load();
        QVERIFY(w.isMinimized());
        w.close();
    }
    QCOMPARE(stored("STATE"), std::string("1"));
    QCOMPARE(stored("WIDTH"), std::string("10500"));
    QCOMPARE(stored("HEIGHT"), std::string("<absent>"));
}

// Each row starts from a valid header that sets TOOLBARS to 0, so a shown results toolbar proves
// that value was discarded along with the rest of the file.
void frmExplorerTest::damagedSettingsFileIsSetAsideAndDefaultsUsed_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\"
                            "Kestrane Explorer]\r\n\"TOOLBARS\"=dword:00000000\r\n";
    QTest::newRow("a line that is no registry text")
        << head + "\"WIDTH\"=dword:00003000\r\nthis line is no registry text\r\n";
    // A file cut in the middle of a number: never a window 0 twips wide.
    QTest::newRow("cut in the middle of a number") << head + "\"WIDTH\"=dword:000";
}

void frmExplorerTest::damagedSettingsFileIsSetAsideAndDefaultsUsed() {
    QFETCH(QByteArray, content);
    test::TempSettings settings;
    QDir().mkpath(QFileInfo(settings.storeFile()).path());
    {
        QFile f(settings.storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    {
        frmExplorer w;
        w.Form_Load();
        QCOMPARE(w.size(), w.DefaultWindowSize());
        QVERIFY(!w.tbarResults->isHidden());
        w.close();
    }
    // Exactly one "*.corrupt-*" file beside the store holds the damaged bytes, and the rewritten
    // store holds the defaults.
    const QStringList aside =
        QDir(QFileInfo(settings.storeFile()).path()).entryList({"*.corrupt-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    // The damaged text is kept aside whole; the new file holds the new values.
    QFile kept(QFileInfo(settings.storeFile()).path() + "/" + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    QCOMPARE(stored("TOOLBARS"), std::string("3"));
}

// A large settings file is read once for the whole start-up, and the save at
// close uses what was read instead of reading it again.
void frmExplorerTest::startUpAndCloseParseTheSettingsFileOnce() {
    // Three subkeys of 200 values each make the file large; WIDTH is dword 0x2ee0, which is 12000,
    // the width checked below.
    test::TempSettings settings;
    QDir().mkpath(QFileInfo(settings.storeFile()).path());
    {
        QByteArray text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\"
                          "Kestrane Explorer]\r\n\"WIDTH\"=dword:00002ee0\r\n"
                          "\"HEIGHT\"=dword:00002328\r\n\"TOOLSIZE\"=\"Small\"\r\n"
                          "\"STATUS\"=dword:00000000\r\n\"TIPS\"=dword:00000000\r\n";
        for (const char* kind : {"DSA", "DAA", "DDA"}) {
            text += QByteArray("\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\"
                               "Kestrane Explorer\\") + kind + "]\r\n";
            for (int i = 0; i < 200; ++i)
                text += "\"" + QByteArray(kind) + " area " + QByteArray::number(i) + "\"=\"" +
                        QDir::tempPath().toUtf8() + "/\"\r\n";
        }
        QFile f(settings.storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // ParseCount is a running total, so the test measures the difference from here on.
    const unsigned long start = platform::RegistryStore::ParseCount();
    {
        frmExplorer w;
        w.Form_Load();
        QCOMPARE(w.width(), TwipsToPixels(12000));
        QVERIFY(w.statusBar()->isHidden());
        // One parse covers all of Form_Load, and the check after close shows the save reused it.
        QCOMPARE(platform::RegistryStore::ParseCount() - start, 1ul);
        w.close();
        QVERIFY(w.SavedOnce());
    }
    QCOMPARE(stored("STATUS"), std::string("0"));
    QCOMPARE(stored("VERSION"), std::string("1.0.0"));
    QCOMPARE(platform::RegistryStore::ParseCount() - start, 1ul);
}

// Another program holds the settings lock when the window closes: the window
// waits a short time, says once that the settings could not be saved, and
// closes; the file stays as it was.
void frmExplorerTest::closeGivesUpOnAHeldSettingsLock() {
    test::TempSettings settings;
    // A stored value makes sure a file exists whose bytes can be compared after closing.
    store("WIDTH", "10500");
    QFile file(settings.storeFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    test::ScriptedMessages messages;
    messages.expect("Kestrane Explorer", MsgAnswer::Ok, "could not be saved");
    {
        frmExplorer w;
        w.Form_Load();
        // The lock is taken only after Form_Load, so loading is not blocked and only the save at
        // close meets the held lock.
        test::LockHolder other(settings.hiveFile() + ".lock");
        QVERIFY(other.holding());
        // The resize gives the save something new to write, so unchanged file bytes show that
        // nothing was written.
        w.resize(w.width() + 40, w.height() + 40);
        w.close();
        QVERIFY(w.SavedOnce());
        // Closed while the other program still held the lock.
        QVERIFY(other.stillHolding());
    }
    QCOMPARE(messages.shown().size(), size_t(1));
    QVERIFY(messages.allShown());
    QCOMPARE(messages.unexpected(), 0);
    // The single message names the path of the file that could not be saved.
    QVERIFY(messages.shown().front().text.contains(settings.storeFile()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Ctrl+Tab goes 0, 1, 2 and wraps from tab 3 to tab 0; the test expects Ctrl+Shift+Tab on tab 0 to
// leave tab 0 selected.
void frmExplorerTest::controlTabCyclesTabs() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget* target = w.tbsTabs;
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.SelectedTab(), 1);
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.SelectedTab(), 2);
    w.SelectTab(3);
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.SelectedTab(), 0);
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.SelectedTab(), 0);
    w.close();
}

// The spy counts Hide events on page 1; clicking the tab that is already shown must not hide and
// show its page again.
void frmExplorerTest::selectingShownTabKeepsPage() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.SelectTab(1);
    QWidget* page = w.Page(1);
    int hides = 0;
    struct Spy : QObject {
        int* n;
        explicit Spy(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) ++*n;
            return false;
        }
    } spy(&hides);
    page->installEventFilter(&spy);
    w.tbsTabs_Click();
    w.tbsTabs->setCurrentIndex(1);
    QCOMPARE(hides, 0);
    QVERIFY(page->isVisible());
    QVERIFY(w.Page(0)->isHidden());
    page->removeEventFilter(&spy);
    w.close();
}

// In a 900 x 600 window the splitter stops 2000 twips from either side of the inner width,
// whatever the drag distance.
void frmExplorerTest::splitterDragStopsAtMargins() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.resize(900, 600);
    QApplication::processEvents();
    const int inner = w.InnerWidthTwips();
    w.SplitterDragTo(-PixelsToTwips(2000)); // far left
    // The expected value goes through the same pixel conversion and back, so it matches the
    // rounding the splitter position gets.
    QCOMPARE(w.SplitterLeftTwips(), PixelsToLayoutTwipsX(LayoutTwipsToPixelsX(2000)));
    w.SplitterDragTo(PixelsToTwips(5000)); // far right
    QCOMPARE(w.SplitterLeftTwips(), PixelsToLayoutTwipsX(LayoutTwipsToPixelsX(inner - 2000)));
    // The tab pane takes what is right of the splitter.
    QCOMPARE(w.picTab->x() + w.picTab->width(), w.centralWidget()->width());
    w.close();
}

// At 400 px wide, page 1 keeps its minimum width of 6525 twips and scrolls sideways; the scroll
// value is in layout twips and moves the page left by that amount in pixels.
void frmExplorerTest::narrowWindowScrollsPage() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.SelectTab(1);
    w.resize(400, 600);
    QApplication::processEvents();
    QCOMPARE(w.PageWidth, 6525);
    QVERIFY(w.hScroll->isEnabled());
    QVERIFY(w.hScroll->maximum() > 0);
    QWidget* page = w.Page(1);
    const int x0 = page->x();
    w.hScroll->setValue(300);
    QCOMPARE(page->x(), x0 - LayoutTwipsToPixelsX(300));
    w.hScroll->setValue(150);
    QCOMPARE(page->x(), x0 - LayoutTwipsToPixelsX(150));
    // LastHScroll keeps the last scroll value applied.
    QCOMPARE(w.LastHScroll, 150);
    // A wide window needs no scrolling.
    w.resize(1400, 900);
    QApplication::processEvents();
    QVERIFY(!w.hScroll->isEnabled());
    QVERIFY(w.PageWidth > 6525);
    w.close();
}

// In a window 300 px tall, page 0 keeps a minimum height of 8715 twips and scrolls; page 2 has a
// minimum of 4575.
void frmExplorerTest::pageMinimumHeights() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.resize(900, 300);
    QApplication::processEvents();
    QCOMPARE(w.PageHeight, 8715);
    QVERIFY(w.vScroll->isEnabled());
    w.SelectTab(2);
    QCOMPARE(w.PageHeight, 4575);
    w.close();
}

// Each View item toggles its bar and its checked state; small icons give the results toolbar a
// minimum height of 380 twips, large icons 570, and the Search icon looks the same after the round
// trip.
void frmExplorerTest::toolbarTogglesAndIconSize() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.mnuViewToolBar[0]->trigger();
    QVERIFY(w.tbarStandard->isHidden());
    QVERIFY(!w.mnuViewToolBar[0]->isChecked());
    w.mnuViewToolBar[1]->trigger();
    QVERIFY(w.tbarResults->isHidden());
    w.mnuViewToolBar[1]->trigger();
    QVERIFY(!w.tbarResults->isHidden());
    QVERIFY(w.mnuViewToolBar[1]->isChecked());

    const QIcon before = w.ToolButton("Search")->icon();
    w.mnuViewToolSmallIcons->trigger();
    QVERIFY(w.mnuViewToolSmallIcons->isChecked());
    QCOMPARE(w.tbarResults->minimumHeight(), TwipsToPixels(380));
    w.mnuViewToolSmallIcons->trigger();
    QVERIFY(!w.mnuViewToolSmallIcons->isChecked());
    QCOMPARE(w.tbarResults->minimumHeight(), TwipsToPixels(570));
    QCOMPARE(w.ToolButton("Search")->icon().pixmap(24).toImage(), before.pixmap(24).toImage());

    w.mnuViewStatus->trigger();
    QVERIFY(w.statusBar()->isHidden());
    QVERIFY(!w.mnuViewStatus->isChecked());

    w.ToolButton("CV")->trigger();
    QVERIFY(w.picTree->isHidden());
    QVERIFY(!w.mnuViewCatalog->isChecked());
    // With the catalog tree hidden, the tab pane takes the whole central width.
    QCOMPARE(w.picTab->width(), w.centralWidget()->width());
    w.ToolButton("CV")->trigger();
    QVERIFY(!w.picTree->isHidden());
    QVERIFY(w.ToolButton("CV")->isChecked());
    w.close();
}

// On tab 3 a view-mode item changes nothing: item 3 and the Report button stay checked and item 0
// stays unchecked.
void frmExplorerTest::viewModeOnKestraneTabChangesNothing() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.SelectTab(3);
    w.mnuViewIcons_Click(0);
    QVERIFY(w.mnuViewIcons[3]->isChecked());
    QVERIFY(!w.mnuViewIcons[0]->isChecked());
    QVERIFY(w.ToolButton("Report")->isChecked());
    w.close();
}

void frmExplorerTest::commandStatePerTab() {
    test::TempSettings settings;
    frmExplorer w;
    bool folderResults = false;
    // hasResults reads a local flag, so the test decides when page 1 has results; the hooks are
    // set before Form_Load.
    frmExplorer::PageHooks hooks;
    hooks.hasResults = [&] { return folderResults; };
    w.SetPageHooks(1, hooks);
    w.Form_Load();
    QVERIFY(!w.ToolButton("Search")->isEnabled());
    QVERIFY(!w.mnuViewIcons[3]->isEnabled());
    w.SelectTab(1);
    QVERIFY(w.ToolButton("Search")->isEnabled());
    QVERIFY(w.ToolButton("Report")->isEnabled());
    QVERIFY(!w.ToolButton("Large")->isEnabled());
    QVERIFY(w.mnuViewIcons[3]->isEnabled());
    QVERIFY(!w.mnuViewIcons[0]->isEnabled());
    QVERIFY(!w.mnuEdit->menuAction()->isEnabled());
    QVERIFY(!w.ToolButton("Export")->isEnabled());
    folderResults = true;
    // Command state is worked out on tab selection, so the flag change only shows after leaving
    // page 1 and selecting it again.
    w.SelectTab(0);
    w.SelectTab(1);
    QVERIFY(w.mnuEdit->menuAction()->isEnabled());
    QVERIFY(w.ToolButton("Export")->isEnabled());
    QVERIFY(w.ToolButton("ChkAll")->isEnabled());
    QVERIFY(w.mnuEditClear->isEnabled());
    w.SelectTab(3);
    QVERIFY(!w.mnuEdit->menuAction()->isEnabled());
    QVERIFY(!w.ToolButton("ChkAll")->isEnabled());
    // F3 (or the item) does nothing while the menu is disabled.
    int exports = 0;
    w.onExportResults = [&] { ++exports; };
    // onExportResults counts calls: the item does nothing while the Edit menu is disabled on tab 3
    // and exports once back on tab 1.
    w.mnuToolsExportResults0->trigger();
    QCOMPARE(exports, 0);
    w.SelectTab(1);
    w.mnuToolsExportResults0->trigger();
    QCOMPARE(exports, 1);
    w.close();
}

void frmExplorerTest::placeholderShowsMessage() {
    test::TempSettings settings;
    test::ScriptedMessages script;
    script.expect("To Do", MsgAnswer::Ok, "Edit | Undo");
    frmExplorer w;
    w.Form_Load();
    // Enabled by hand so the trigger reaches its handler, which shows an Information message
    // titled "To Do" naming the item.
    w.mnuEditUndo->setEnabled(true);
    w.mnuEditUndo->trigger();
    QVERIFY(script.allShown());
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.shown().front().icon, MsgIcon::Information);
    w.close();
}

// picTab_Resize while minimized leaves PageWidth as it was; after showNormal the wider window
// gives a larger page.
void frmExplorerTest::noLayoutWhileMinimized() {
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.SelectTab(1);
    w.resize(900, 600);
    QApplication::processEvents();
    const int before = w.PageWidth;
    w.showMinimized();
    QVERIFY(w.isMinimized());
    w.resize(1300, 600);
    w.picTab_Resize();
    QCOMPARE(w.PageWidth, before);
    w.showNormal();
    QApplication::processEvents();
    w.picTab_Resize();
    QVERIFY(w.PageWidth > before);
    w.close();
}

void frmExplorerTest::layoutPageSizesControlsAndList() {
    test::TempSettings settings;
    frmExplorer w;
    // Two plain widgets given to page 2 through its hooks: one to be sized as a width control, one
    // as the page's list.
    QWidget* combo = new QWidget(w.Page(2));
    QWidget* list = new QWidget(w.Page(2));
    combo->setGeometry(10, 10, 50, 20);
    frmExplorer::PageHooks hooks;
    hooks.list = list;
    hooks.widthControls = {combo};
    w.SetPageHooks(2, hooks);
    w.Form_Load();
    w.SelectTab(2);
    struct Case {
        QSize window;
        QRect listBefore; // pixels
    };
    // Example of the rule checked below: an inner width of 8000 twips gives a control 6000 wide
    // and a list reaching past the right edge 8000 wide; at 6000 twips, under the 6515 limit, the
    // control gets 4515 and the list 6515, wider than the page.
    const Case cases[] = {
        {{1000, 700}, {6, 216, 2000, 2000}}, // reaching past the page: height h, width w + 2000
        {{1000, 700}, {6, 216, 100, 100}},   // inside the page: stretched to its edges
        {{300, 250}, {6, 216, 2000, 2000}},  // a page at its minimum
    };
    for (const Case& c : cases) {
        w.resize(c.window);
        QApplication::processEvents();
        list->setGeometry(c.listBefore);
        w.LayoutPage(list, 2);
        const int innerW = PixelsToLayoutTwipsX(w.Page(2)->width());
        const int innerH = PixelsToLayoutTwipsY(w.Page(2)->height());
        const int wTw = innerW > 6515 ? innerW - 2000 : 4515;
        // Height follows the same pattern: above 4575 twips the list gets the inner height less
        // 3240, otherwise 1335.
        const int hTw = innerH > 4575 ? innerH - 3240 : 1335;
        QCOMPARE(combo->width(), LayoutTwipsToPixelsX(wTw));
        // QRect's bottom() and right() are inclusive, so +1 gives the edge: {6, 216, 100, 100} has
        // bottom 315 and reaches 316.
        const bool pastBottom = PixelsToLayoutTwipsY(c.listBefore.bottom() + 1) >= innerH;
        const bool pastRight = PixelsToLayoutTwipsX(c.listBefore.right() + 1) >= innerW;
        QCOMPARE(list->height(),
                 pastBottom ? LayoutTwipsToPixelsY(hTw)
                            : LayoutTwipsToPixelsY(innerH - PixelsToLayoutTwipsY(216)));
        QCOMPARE(list->width(), pastRight
                                    ? LayoutTwipsToPixelsX(wTw + 2000)
                                    : LayoutTwipsToPixelsX(innerW - PixelsToLayoutTwipsX(6)));
    }
    w.close();
}

QTEST_MAIN(frmExplorerTest)
#include "frmExplorer_qtest.moc"
