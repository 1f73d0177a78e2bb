#pragma once
// The main window: the whole application. Start-up and shut-down, the tabs,
// the menus and toolbars, and the hand-made layout of its panes are split
// over frmExplorer*.cpp by concern.
#include "common/WindowServices.h"
#include "common/mRegistry.h"
#include "ops/KesJob.h"

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollBar;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QTimer;

namespace kes {

class FolderSizeTab;
class SearchTab;
class SystemTab;
class ResultListView;
namespace ops {
class KesJobsTab;
}

class frmExplorer : public QMainWindow, public WindowServices {
    Q_OBJECT
public:
    explicit frmExplorer(QWidget* parent = nullptr);
    ~frmExplorer() override;

    // Start-up: restores the settings, fills the tabs, shows the window.
    void Form_Load();
    // The last step of start-up, once the window is shown and the event loop
    // runs: the tip of the day, unless TIPS switched it off. True when shown.
    bool ShowStartupTip();

    // Tabs ------------------------------------------------------------------
    QString SelectedTabKey() const override;
    int SelectedTab() const;
    void SelectTab(int index);
    // Shows the Folder Size tab and scans `folder` (raw bytes), as
    // `kestrane FOLDER` asks.
    void OpenFolderSize(const QByteArray& folder);
    void tbsTabs_Click();
    QWidget* Page(int index) const { return picKes[index]; }

    void SetPageHooks(int index, PageHooks hooks) override;
    QWidget* DialogOwner() override { return this; }

    // Commands ----------------------------------------------------------------
    void EnableResultsCommands(bool enabled);
    void EnableResultsMenuItems(bool enabled);
    void SetResultCommandsEnabled(bool enabled) override;
    void SetStatusText(const QString& text) override;
    QString StatusText() const;
    void SetToolbarIconSize(bool small);
    void mnuViewToolBar_Click(int i);
    void mnuViewToolSmallIcons_Click();
    void mnuViewStatus_Click();
    void mnuViewCatalog_Click();
    void mnuViewIcons_Click(int i);
    void mnuViewRefresh_Click();
    void ShowPlaceholder(const QString& commandText);
    // "Kestrane Operation..." is offered while the Search tab is shown and its
    // list holds files.
    void SetKesOptionsAvailable(bool available);

    // Layout (twips) ------------------------------------------------------------
    void Form_Resize();
    void PositionSplitter();
    void picTree_Resize();
    void picTab_Resize();
    void ConfigureScrollBars();
    void LayoutPage(QWidget* list, int pageIndex);
    void SplitterDragTo(int mouseXInSplitterTwips); // one mouse move while dragging
    int SplitterLeftTwips() const;
    int InnerWidthTwips() const;
    // The smallest size page p is given: the designed minimum, or more when
    // the page's own layout needs more room for its controls.
    int PageMinimumWidth(int p) const;  // twips
    int PageMinimumHeight(int p) const; // twips
    // The window's size at first start (pixels).
    QSize DefaultWindowSize() const;
    int PageWidth = 0;  // twips
    int PageHeight = 0; // twips
    int LastHScroll = 0;
    int LastVScroll = 0;
    bool Dragging = false;

    // Shared window state ------------------------------------------------------
    bool DoDAFresh = false;
    bool HelpMenu = false;

    // Controls (named as the program knows them) --------------------------------
    QToolBar* tbarStandard = nullptr;
    QToolBar* tbarResults = nullptr;
    QWidget* picTree = nullptr;
    QToolBar* CoolBar2 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QWidget* vsplit = nullptr;
    QWidget* picTab = nullptr;
    QTabBar* tbsTabs = nullptr;
    QWidget* picTabContnr = nullptr;
    std::array<QWidget*, 4> picKes{};
    QScrollBar* vScroll = nullptr;
    QScrollBar* hScroll = nullptr;
    std::array<QLabel*, 3> sbarPanels{};

    // Menu items.
    QMenu* mnuKestrane = nullptr;
    QAction* mnuKestraneKesOptions = nullptr;
    QAction* mnuKestraneSave = nullptr;
    QAction* mnuKestraneOpen = nullptr;
    QAction* mnuKestraneDA = nullptr;
    QAction* mnuKestraneUndo = nullptr;
    QAction* mnuKestraneRoot = nullptr;
    QAction* mnuKestraneExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditOpen = nullptr;
    QAction* mnuToolsExportResults0 = nullptr;
    QAction* mnuEditFolder = nullptr;
    QAction* mnuEditFile = nullptr;
    QAction* mnuEditClear = nullptr;
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditRedo = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    std::array<QAction*, 2> mnuEditSelect{};
    std::array<QAction*, 4> mnuEditCheck{};
    QMenu* mnuView = nullptr;
    QMenu* mnuViewTool = nullptr;
    std::array<QAction*, 2> mnuViewToolBar{};
    QAction* mnuViewToolSmallIcons = nullptr;
    QAction* mnuViewToolCustomize = nullptr;
    QAction* mnuViewStatus = nullptr;
    QAction* mnuViewCatalog = nullptr;
    QAction* mnuViewTreemap = nullptr; // the Folder Size tab's treemap
    QAction* mnuViewTotal = nullptr;   // the folder list's "Total (with subfolders)" column
    std::array<QAction*, 4> mnuViewIcons{};
    QMenu* mnuViewArrange = nullptr;
    QAction* mnuViewRefresh = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* mnuToolsLog = nullptr;
    QMenu* mnuToolsExport = nullptr;
    QAction* mnuToolsExportResults1 = nullptr;
    QAction* mnuToolsOptions = nullptr;
    QMenu* mnuHelp = nullptr;
    std::array<QAction*, 2> mnuHelpHelp{};
    QAction* mnuHelpTip = nullptr;
    QAction* mnuHelpSupport = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // Toolbar buttons by key ("Search", "Export", "CV", "Clear", ...).
    QAction* ToolButton(const QString& key) const;

    // Commands that the parts of the program attach to: menu or toolbar
    // commands look their handler up here. The window's own commands without
    // a handler yet show the placeholder box, so that no shown command is dead.
    std::function<void()> onSearchRun;        // toolbar "Search" on Folders
    std::function<void()> onSearchNow;        // toolbar "Search" on Search
    std::function<void()> onExportResults;    // "Export/Save Results..."
    std::function<void()> onDefinedAreas;     // "Setup Defined Areas...", the DA button
    std::function<void()> onUndoJob;          // "Undo Kestrane Job..."
    std::function<void()> onOptions;          // the hidden Tools > "Options..."
    std::function<void()> onKesOptions;       // "Kestrane Operation..." on the Search tab
    std::function<void()> onHelp;             // "Help..." (F1)
    std::function<void()> onTipOfTheDay;      // "Tip of the Day..."
    std::function<void()> onSupport;          // "Support Information..."
    std::function<void()> onAbout;            // "About Kestrane Explorer..."
    // The "&Results" items, dispatched to the page that owns the list.
    enum class ResultsCmd {
        Open, Export, FolderSearch, FileSearch, Clear, SelectAll, InvertSelection,
        CheckAll, UncheckAll, CheckSelected, InvertChecked
    };
    std::function<void(ResultsCmd)> onResultsCommand;

    // The tabs' own parts --------------------------------------------------------
    SystemTab* systemTab = nullptr;
    FolderSizeTab* foldersTab = nullptr;
    SearchTab* searchTab = nullptr;
    ResultListView* lvwFldrs = nullptr;
    ResultListView* lvwSrch = nullptr;
    ops::KesJobsTab* kesJobsTab = nullptr;
    // "Kestrane Options": asks how to handle the checked rows of a list of
    // `kind`, modally over `owner`. Until it is set, "Kestrane Operation" with
    // checked rows shows the placeholder box and prepares nothing.
    std::function<ops::KesOptions(QWidget* owner, ops::SourceKind kind)> askKesOptions;
    // After Clear Results emptied the list of the tab with this key: the tab
    // disables its "Export (F3)" and "Kestrane" buttons.
    std::function<void(const QString& key)> onResultsCleared;
    // Starts a search of every name below `folder`, given by its raw path
    // bytes (File Search From Here).
    std::function<void(const QByteArray& folder)> startFileSearchFrom;
    // The result list of the selected tab, or null on the other tabs.
    ResultListView* ResultsList() const;
    void RunResultsCommand(ResultsCmd cmd);
    // Connects a result list's double click and right click to the commands.
    void ConnectResultList(ResultListView* list);
    // Pops the Results menu up at a global position, when it is enabled.
    void PopUpResultsMenu(const QPoint& globalPos);
    // The treemap's View menu items, toolbar button and wiring.
    void buildTreemapCommands();
    void SetTreemapShown(bool shown);
    void SetTotalColumnShown(bool shown);

    // Opens "Defined Areas Setup" modally over the window.
    void ShowDefinedAreas();
    // Rebuilds the defined-area entries of the Folder Size and Search
    // location lists from the settings; the chosen entry stays chosen while
    // it exists.
    void RefreshAreaLists();

    // Settings ------------------------------------------------------------------
    void RestoreSettings();
    // Writes the window's values, all in one write of the settings file.
    mRegistry::SaveResult SaveSettings();
    bool SavedOnce() const { return settingsSaved_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Runs `hook` when the item is triggered, or the placeholder box while
    // nothing is attached.
    void runHookOrPlaceholder(QAction* item, const std::function<void()>& hook);
    void buildMenus();
    void buildToolbars();
    void buildClientArea();
    void buildStatusBar();
    void buildPages();
    void applyTabCommandState(int p);
    void nextTab();
    void updateClock();
    void setToolbarsVisible(bool standard, bool results);
    // Tells the user that another program kept the settings from being saved.
    void ShowSettingsBusy();

    QHash<QString, QAction*> toolButtons_;
    QActionGroup* viewModeGroup_ = nullptr;
    std::array<PageHooks, 4> pageHooks_{};
    QTimer* clock_ = nullptr;
    QWidget* client_ = nullptr;
    int pendingState_ = 0;
    int currentViewMode_ = 3; // Details
    bool settingsSaved_ = false;
    bool kesOptionsAvailable_ = false;
};

} // namespace kes
