/*
 * Main window: it builds the menus, toolbars, a catalog pane beside a splitter bar, the tab strip
 * with its four pages and the status bar. It then wires each page through callback members and
 * per-page PageHooks. Only the selected page is shown, and the two scroll bars, whose values are
 * in twips, move it. Form_Load, run after construction, restores the settings, fills the pages and
 * shows the window. An application-wide event filter handles Control+Tab, resizes, splitter drags
 * and focus moving into a page.
 */
#include "app/frmExplorer.h"

#include "areas/frmOptions.h"
#include "common/LayoutTwips.h"
#include "common/mRegistry.h"
#include "common/mSGFInfo.h"
#include "search/SearchTab.h"
#include "app/KesJobsTabWiring.h"
#include "app/SearchTabWiring.h"
#include "export/mExport.h"
#include "help/frmAbout.h"
#include "help/frmTip.h"
#include "help/HelpContexts.h"
#include "help/mHelp.h"
#include "help/mSupport.h"
#include "ops/frmUndoJob.h"
#include "scan/FolderSizeTab.h"
#include "system/SystemTab.h"
#include "results/ResultListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kes {
namespace {

// The key is stored as the tab's data and is what SelectedTabKey returns; the caption and tooltip
// are only shown.
struct TabInfo {
    const char* key;
    const char* caption;
    const char* toolTip;
};
// Entry i is tab i, and its page is picKes[i].
constexpr TabInfo kTabs[4] = {
    {"System", "Storage", "System Storage Capacity Analysis"},
    {"Folders", "Folder Size", "View Folder Sizes "},
    {"Search", "File Size and Search", "File Size View or Search for Files and/or Folders..."},
    {"Kestrane", "Kestrane Jobs", "Kestrane Jobs"},
};

// Designed width of the catalog pane and of the splitter bar.
constexpr int kCatalogWidthTwips = 1500;
constexpr int kSplitterWidthTwips = 75;

} // namespace

// buildPages runs last because it fills the picKes pages that buildClientArea creates.
frmExplorer::frmExplorer(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Kestrane Explorer");
    setObjectName("frmExplorer");
    buildMenus();
    buildToolbars();
    buildClientArea();
    buildStatusBar();
    buildPages();
    // Control+Tab reaches the window before any control.
    qApp->installEventFilter(this);
}

// The filter sits on the application object, not on the window, so it has to be taken off here.
frmExplorer::~frmExplorer() { qApp->removeEventFilter(this); }

void frmExplorer::buildClientArea() {
    client_ = new QWidget(this);
    client_->setObjectName("client");
    setCentralWidget(client_);
    client_->installEventFilter(this);

    picTree = new QWidget(client_);
    picTree->setObjectName("picTree");
    picTree->resize(LayoutTwipsToPixelsX(kCatalogWidthTwips), 100);
    CoolBar2 = new QToolBar(picTree);
    CoolBar2->setObjectName("CoolBar2");
    auto* caption = new QLabel(" Catalog", CoolBar2);
    caption->setStyleSheet("font-weight: bold");
    CoolBar2->addWidget(caption);
    CoolBar2->setMovable(false);
    TreeView1 = new QTreeWidget(picTree);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picTree->installEventFilter(this);

    vsplit = new QWidget(client_);
    vsplit->setObjectName("vsplit");
    vsplit->setCursor(Qt::SplitHCursor);
    vsplit->resize(LayoutTwipsToPixelsX(kSplitterWidthTwips), 100);
    vsplit->installEventFilter(this);
    vsplit->setToolTip(QString());
    vsplit->setAutoFillBackground(true);
    vsplit->setBackgroundRole(QPalette::Mid);

    picTab = new QWidget(client_);
    picTab->setObjectName("picTab");
    picTab->installEventFilter(this);
    tbsTabs = new QTabBar(picTab);
    tbsTabs->setObjectName("tbsTabs");
    tbsTabs->setDrawBase(true);
    tbsTabs->setExpanding(false);
    for (int i = 0; i < 4; ++i) {
        int idx = tbsTabs->addTab(kTabs[i].caption);
        tbsTabs->setTabData(idx, QString::fromLatin1(kTabs[i].key));
        tbsTabs->setTabToolTip(idx, kTabs[i].toolTip);
    }
    picTabContnr = new QWidget(picTab);
    picTabContnr->setObjectName("picTabContnr");
    for (int i = 0; i < 4; ++i) {
        picKes[i] = new QWidget(picTabContnr);
        picKes[i]->setObjectName(QStringLiteral("picKes%1").arg(i));
        picKes[i]->setAutoFillBackground(true);
        picKes[i]->setFocusPolicy(Qt::ClickFocus);
        picKes[i]->installEventFilter(this);
        picKes[i]->hide();
    }
    vScroll = new QScrollBar(Qt::Vertical, picTabContnr);
    vScroll->setObjectName("vScroll");
    hScroll = new QScrollBar(Qt::Horizontal, picTabContnr);
    hScroll->setObjectName("hScroll");
    // Every change of the current tab, whether by click, key or SelectTab, goes through
    // tbsTabs_Click.
    connect(tbsTabs, &QTabBar::currentChanged, this, [this](int) { tbsTabs_Click(); });
    // A page always sits at minus the scroll positions, so every change of a
    // bar moves it by exactly that change.
    auto scrolled = [this] {
        QWidget* page = picKes[SelectedTab()];
        // Bar values are twips and are converted to pixels. Placing the page at the value itself,
        // rather than moving it by a difference, keeps it from drifting.
        page->move(-LayoutTwipsToPixelsX(hScroll->value()),
                   -LayoutTwipsToPixelsY(vScroll->value()));
        LastVScroll = vScroll->value();
        LastHScroll = hScroll->value();
        // After a bar moves, focus goes back to the page; eventFilter's FocusIn branch then finds
        // that page already selected.
        page->setFocus();
    };
    connect(vScroll, &QScrollBar::valueChanged, this, scrolled);
    connect(hScroll, &QScrollBar::valueChanged, this, scrolled);
}

void frmExplorer::buildPages() {
    systemTab = new SystemTab(picKes[TabSystem]);
    auto* systemLayout = new QVBoxLayout(picKes[TabSystem]);
    systemLayout->setContentsMargins(0, 0, 0, 0);
    systemLayout->addWidget(systemTab);
    PageHooks systemHooks;
    systemHooks.onShow = [this] { systemTab->FillComputerSection(); };
    SetPageHooks(TabSystem, systemHooks);

    foldersTab = new FolderSizeTab(*this, picKes[TabFolders]);
    lvwFldrs = foldersTab->lvwFldrs;
    ConnectResultList(lvwFldrs);
    onSearchRun = [this] { foldersTab->cmdFldrsCmd_Click(1); };
    onResultsCommand = [this](ResultsCmd cmd) { RunResultsCommand(cmd); };
    onExportResults = [this] {
        // Export from the menu offers both result lists; the search list is passed as null while
        // lvwSrch is not set.
        mExport::mnuToolsExportResults_Click(
            *this, 0, {&lvwFldrs->resultModel(), lvwSrch ? &lvwSrch->resultModel() : nullptr});
    };
    foldersTab->onExport = [this] { mExport::ExportResults(*this, 0, lvwFldrs->resultModel()); };
    // This is the first handler in the chain. AttachSearchTab later wraps it to handle the Search
    // key, so it must be set before that call.
    onResultsCleared = [this](const QString& key) {
        if (key == "Folders") {
            // Buttons 2 and 3 of the Folders tab need results, so clearing turns them off and
            // drops the treemap.
            foldersTab->cmdFldrsCmd[2]->setEnabled(false);
            foldersTab->cmdFldrsCmd[3]->setEnabled(false);
            foldersTab->ClearTreemap();
        }
    };
    buildTreemapCommands();
    // Search must be attached before Kestrane Jobs, because AttachKesJobsTab reads main.searchTab
    // to set its prepareKesJob hook.
    searchTab = AttachSearchTab(*this);
    kesJobsTab = AttachKesJobsTab(*this);

    onDefinedAreas = [this] {
        ShowDefinedAreas();
        // The dialog may have changed the areas, so the Folders and Search location lists are
        // refilled.
        RefreshAreaLists();
    };
    onOptions = [this] { ShowDefinedAreas(); };
    onUndoJob = [this] {
        ops::frmUndoJob undo(DialogOwner(), mRegistry::GetLogPath());
        undo.exec();
    };

    onTipOfTheDay = [this] {
        // HelpMenu is true only while the tip is opened from the menu, which lets ShowTipOfTheDay
        // tell that case from the start-up one.
        HelpMenu = true;
        help::ShowTipOfTheDay(DialogOwner(), HelpMenu);
        HelpMenu = false;
    };
    onHelp = [this] { help::ShowHelp(this, help::kHelpDefault); };
    // F1 in a dialog opens the dialog's own page.
    help::InstallDialogHelpKey();
    onSupport = [this] { help::mnuHelpSupport_Click(DialogOwner()); };
    onAbout = [this] { help::ShowAbout(DialogOwner()); };
}

bool frmExplorer::ShowStartupTip() {
    // Returns false without showing anything when tips at start-up are turned off.
    if (!help::TipsAtStartup()) return false;
    return help::ShowTipOfTheDay(DialogOwner(), HelpMenu);
}

void frmExplorer::ShowDefinedAreas() {
    frmOptions dialog(DialogOwner());
    dialog.exec();
}

void frmExplorer::RefreshAreaLists() {
    mRegistry::RefillAreaCombo(foldersTab->cboFldrs[0]);
    // Both combos belong to the tabs, so this works only after buildPages has created them.
    mRegistry::RefillAreaCombo(searchTab->cboSrch[1]);
}

void frmExplorer::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbarStatus");
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        sbarPanels[i] = new QLabel(bar);
        sbarPanels[i]->setFrameShape(QFrame::StyledPanel);
        sbarPanels[i]->setFrameShadow(QFrame::Sunken);
        sbarPanels[i]->setContentsMargins(4, 0, 4, 0);
    }
    // Panel 0 stretches and takes the status text; panels 1 and 2 stay at the right for the date
    // and the time.
    bar->addWidget(sbarPanels[0], 1);
    bar->addPermanentWidget(sbarPanels[1]);
    bar->addPermanentWidget(sbarPanels[2]);
    sbarPanels[0]->setText("Ready");
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, &frmExplorer::updateClock);
    // The timer ticks each second so the minute shown changes soon after it turns; calling
    // updateClock now keeps the panels from being blank for the first second.
    clock_->start(1000);
    updateClock();
}

void frmExplorer::updateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    sbarPanels[1]->setText(QLocale::system().toString(now.date(), QLocale::ShortFormat));
    sbarPanels[2]->setText(now.time().toString("HH:mm"));
}

void frmExplorer::SetStatusText(const QString& text) { sbarPanels[0]->setText(text); }
QString frmExplorer::StatusText() const { return sbarPanels[0]->text(); }

void frmExplorer::Form_Load() {
    // The first search's list shows type names: the database behind them is
    // read now, beside the start-up, rather than when that list first shows.
    QThreadPool::globalInstance()->start([] { mSGFInfo::LoadTypeNames(); });
    RestoreSettings();
    // Hide every page, then show the one of the selected tab.
    for (QWidget* page : picKes) page->hide();
    // tbsTabs_Click returns early when the page is not hidden, so hiding every page first makes it
    // show and lay out the restored tab.
    tbsTabs_Click();
    systemTab->InitSystemTab();
    foldersTab->FillFolderLocations();
    searchTab->FillSearchLocations();
    searchTab->SetPickersToToday();
    EnableResultsCommands(false);
    switch (pendingState_) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default: show(); break;
    }
}

// Tabs ------------------------------------------------------------------------

int frmExplorer::SelectedTab() const { return std::max(0, tbsTabs->currentIndex()); }

QString frmExplorer::SelectedTabKey() const {
    // Returns the kTabs key, for example "Search" for the third tab.
    return tbsTabs->tabData(SelectedTab()).toString();
}

void frmExplorer::SelectTab(int index) {
    // Selecting the current tab again does nothing, because currentChanged would not fire.
    if (index == tbsTabs->currentIndex()) return;
    tbsTabs->setCurrentIndex(index); // runs tbsTabs_Click
}

void frmExplorer::OpenFolderSize(const QByteArray& folder) {
    SelectTab(TabFolders);
    foldersTab->ScanFrom(folder);
}

void frmExplorer::tbsTabs_Click() {
    const int p = SelectedTab();
    // A page that is already showing is left alone, so reselecting it keeps its scroll position
    // and does not rerun onShow.
    if (!picKes[p]->isHidden()) return;
    for (int i = 0; i < 4; ++i)
        if (i != p) picKes[i]->hide();
    picKes[p]->show();
    picKes[p]->raise();
    vScroll->raise();
    hScroll->raise();
    {
        // The bars are reset with their signals blocked, so the scroll handler neither moves the
        // page nor takes focus.
        const QSignalBlocker bv(vScroll), bh(hScroll);
        vScroll->setValue(0);
        hScroll->setValue(0);
    }
    picTab_Resize();
    // The work a page does each time it is shown (the System tab re-reads
    // the computer's figures); a plain resize does not repeat it.
    if (pageHooks_[p].onShow) pageHooks_[p].onShow();
}

// Wraps from the last tab back to the first, for example from index 3 to 0 with four tabs.
void frmExplorer::nextTab() { SelectTab((SelectedTab() + 1) % tbsTabs->count()); }

void frmExplorer::SetPageHooks(int index, PageHooks hooks) {
    pageHooks_[index] = std::move(hooks);
    // Hooks for the visible page take effect at once through a new layout pass.
    if (index == SelectedTab()) picTab_Resize();
}

// Window events ---------------------------------------------------------------

void frmExplorer::closeEvent(QCloseEvent* e) {
    // Every way of closing ends here: the close box, Exit, the session ending.
    if (!settingsSaved_) {
        // The flag is set before saving so that a second close event does not save again.
        settingsSaved_ = true;
        // The window closes either way; the settings wait no longer than the
        // store's lock wait.
        if (SaveSettings() == mRegistry::SaveResult::Busy) ShowSettingsBusy();
    }
    e->accept();
}

void frmExplorer::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // A window that leaves the minimized state is laid out again.
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
}

bool frmExplorer::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        QWidget* w = qobject_cast<QWidget*>(watched);
        // Control+Tab is taken only for widgets in this window while it is active, so dialogs keep
        // the key. ShortcutOverride is accepted too, so no shortcut claims the key first.
        if (ke->key() == Qt::Key_Tab && ke->modifiers() == Qt::ControlModifier && w &&
            w->window() == this && isActiveWindow()) {
            if (e->type() == QEvent::KeyPress) nextTab();
            e->accept();
            return true;
        }
    }
    if (watched == client_ && e->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == picTree && e->type() == QEvent::Resize) {
        picTree_Resize();
    } else if (watched == picTab && e->type() == QEvent::Resize) {
        picTab_Resize();
    } else if (watched == vsplit) {
        if (e->type() == QEvent::MouseButtonPress) {
            // Pressing the splitter bar starts a drag and releasing ends it; both events are
            // swallowed.
            Dragging = true;
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            Dragging = false;
            return true;
        }
        if (e->type() == QEvent::MouseMove && Dragging) {
            auto* me = static_cast<QMouseEvent*>(e);
            // The x is in the splitter bar's own coordinates and is converted to twips for
            // SplitterDragTo.
            SplitterDragTo(PixelsToLayoutTwipsX(static_cast<int>(me->position().x())));
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // Focus moving into a page that is not selected switches to that page's tab.
        for (int i = 0; i < 4; ++i)
            if (watched == picKes[i] && SelectedTab() != i) SelectTab(i);
    }
    return QMainWindow::eventFilter(watched, e);
}

} // namespace kes

#include "moc_frmExplorer.cpp"
