// The main window's menu bar, toolbars and the commands that belong to the
// window itself (view toggles, placeholders, results enabling).
#include "app/frmExplorer.h"

#include "common/MsgBox.h"
#include "app/ToolbarIcons.h"
#include "common/Twips.h"

#include <QAbstractScrollArea>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace kes {
namespace {


// Builds one menu item. An empty key sets no shortcut. The enabled and visible flags let the
// caller create items that are shown greyed out, or kept off the menu, without extra calls.
QAction* addItem(QMenu* menu, const QString& caption, const QKeySequence& key = {},
                 bool enabled = true, bool visible = true) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setEnabled(enabled);
    a->setVisible(visible);
    return a;
}

} // namespace

// Must run before buildToolbars. That function connects toolbar buttons to mnuKestraneDA, the
// Results items and mnuViewToolSmallIcons, and those pointers stay null until this function has
// created them.
void frmExplorer::buildMenus() {
    QMenuBar* bar = menuBar();

    mnuKestrane = bar->addMenu("&Kestrane");
    mnuKestraneKesOptions = addItem(mnuKestrane, "Kestrane Operation...", {}, false);
    mnuKestrane->addSeparator();
    mnuKestraneSave = addItem(mnuKestrane, "Save Kestrane Jobs...", {}, false, false);
    mnuKestraneOpen = addItem(mnuKestrane, "Open Kestrane Jobs...", {}, true, false);
    mnuKestraneDA = addItem(mnuKestrane, "Setup Defined Areas...");
    mnuKestraneUndo = addItem(mnuKestrane, "Undo Kestrane Job...");
    mnuKestrane->addSeparator();
    mnuKestraneRoot = addItem(mnuKestrane, "Change Root in Folder View...", {}, false, false);
    mnuKestrane->addSeparator();
    mnuKestraneExit = addItem(mnuKestrane, "Exit");
    // The item does nothing unless the Search tab is selected and onKesOptions is attached. On any
    // other tab, or while the hook is empty, a trigger passes silently with no placeholder box.
    connect(mnuKestraneKesOptions, &QAction::triggered, this, [this] {
        if (SelectedTabKey() == "Search" && onKesOptions) onKesOptions();
    });
    runHookOrPlaceholder(mnuKestraneDA, onDefinedAreas);
    runHookOrPlaceholder(mnuKestraneUndo, onUndoJob);
    connect(mnuKestraneExit, &QAction::triggered, this, &QWidget::close);

    mnuEdit = bar->addMenu("&Results");
    // Wires a Results item to its command. Export goes to onExportResults when it is attached.
    // Without it, Export falls through to onResultsCommand like every other command, and the page
    // that owns the list handles it.
    auto results = [this](QAction* a, ResultsCmd cmd) {
        connect(a, &QAction::triggered, this, [this, cmd] {
            // The items' keys do nothing while the menu is disabled.
            if (!mnuEdit->menuAction()->isEnabled()) return;
            if (cmd == ResultsCmd::Export && onExportResults) onExportResults();
            else if (onResultsCommand) onResultsCommand(cmd);
        });
    };
    mnuEditOpen = addItem(mnuEdit, "Open...");
    results(mnuEditOpen, ResultsCmd::Open);
    mnuEdit->addSeparator();
    mnuToolsExportResults0 = addItem(mnuEdit, "Export/Save Results...", QKeySequence(Qt::Key_F3));
    results(mnuToolsExportResults0, ResultsCmd::Export);
    mnuEdit->addSeparator();
    mnuEditFolder = addItem(mnuEdit, "Folder Search From Here");
    results(mnuEditFolder, ResultsCmd::FolderSearch);
    mnuEditFile = addItem(mnuEdit, "File Search From Here");
    results(mnuEditFile, ResultsCmd::FileSearch);
    mnuEdit->addSeparator();
    mnuEditClear = addItem(mnuEdit, "Clear Results");
    results(mnuEditClear, ResultsCmd::Clear);
    mnuEdit->addSeparator();
    mnuEditUndo = addItem(mnuEdit, "Undo", QKeySequence("Ctrl+Z"), false, false);
    mnuEditRedo = addItem(mnuEdit, "Redo", {}, false, false);
    mnuEditCut = addItem(mnuEdit, "Cut", QKeySequence("Ctrl+X"), false, false);
    mnuEditCopy = addItem(mnuEdit, "Copy", QKeySequence("Ctrl+C"), false, false);
    mnuEditPaste = addItem(mnuEdit, "Paste", QKeySequence("Ctrl+V"), false, false);
    // Undo, Redo, Cut, Copy and Paste are created hidden and disabled. If one is triggered anyway,
    // it shows the placeholder box with its own text, so none of them is dead.
    const std::pair<QAction*, const char*> placeholders[] = {
        {mnuEditUndo, "Edit | Undo"}, {mnuEditRedo, "Edit | Redo"}, {mnuEditCut, "Edit | Cut"},
        {mnuEditCopy, "Edit | Copy"}, {mnuEditPaste, "Edit | Paste"}};
    for (auto [a, text] : placeholders)
        connect(a, &QAction::triggered, this, [this, t = QString(text)] { ShowPlaceholder(t); });
    mnuEditSelect[0] = addItem(mnuEdit, "Select All", QKeySequence("Ctrl+A"));
    results(mnuEditSelect[0], ResultsCmd::SelectAll);
    mnuEditSelect[1] = addItem(mnuEdit, "Invert Selection");
    results(mnuEditSelect[1], ResultsCmd::InvertSelection);
    mnuEdit->addSeparator();
    mnuEditCheck[0] = addItem(mnuEdit, "Check All Item(s)", QKeySequence("Ctrl+L"));
    results(mnuEditCheck[0], ResultsCmd::CheckAll);
    mnuEditCheck[1] = addItem(mnuEdit, "Un-Check All Item(s)");
    results(mnuEditCheck[1], ResultsCmd::UncheckAll);
    mnuEditCheck[2] = addItem(mnuEdit, "Check Selected Item(s)", QKeySequence("Ctrl+K"));
    results(mnuEditCheck[2], ResultsCmd::CheckSelected);
    mnuEditCheck[3] = addItem(mnuEdit, "Invert Checked Item(s)");
    results(mnuEditCheck[3], ResultsCmd::InvertChecked);

    mnuView = bar->addMenu("&View");
    mnuViewTool = mnuView->addMenu("Toolbars");
    mnuViewToolBar[0] = addItem(mnuViewTool, "Standard");
    mnuViewToolBar[1] = addItem(mnuViewTool, "Results");
    for (int i = 0; i < 2; ++i) {
        mnuViewToolBar[i]->setCheckable(true);
        mnuViewToolBar[i]->setChecked(true);
        // Qt toggles a checkable action before it emits triggered. The lambda undoes that toggle
        // so that mnuViewToolBar_Click can apply the one real flip. Example: a shown bar is
        // checked; the click unchecks it, the lambda re-checks it, and the handler unchecks it and
        // hides the bar.
        connect(mnuViewToolBar[i], &QAction::triggered, this, [this, i] {
            // The action already flipped its mark; the handler flips it itself.
            mnuViewToolBar[i]->setChecked(!mnuViewToolBar[i]->isChecked());
            mnuViewToolBar_Click(i);
        });
    }
    mnuViewTool->addSeparator();
    mnuViewToolSmallIcons = addItem(mnuViewTool, "Small Icons");
    mnuViewToolSmallIcons->setCheckable(true);
    connect(mnuViewToolSmallIcons, &QAction::triggered, this, [this] {
        // Same undo-then-handle pattern. After the lambda the mark is back to its old value v. The
        // handler then calls SetToolbarIconSize(!v), which sets the mark to !v itself.
        mnuViewToolSmallIcons->setChecked(!mnuViewToolSmallIcons->isChecked());
        mnuViewToolSmallIcons_Click();
    });
    mnuViewToolCustomize = addItem(mnuViewTool, "Customize...", {}, false, false);
    // The item is hidden and disabled, so the placeholder box can only appear if the item is made
    // visible later.
    connect(mnuViewToolCustomize, &QAction::triggered, this,
            [this] { ShowPlaceholder("Customize Toolbar dialog and save"); });
    mnuViewStatus = addItem(mnuView, "Status");
    mnuViewStatus->setCheckable(true);
    mnuViewStatus->setChecked(true);
    connect(mnuViewStatus, &QAction::triggered, this, [this] {
        mnuViewStatus->setChecked(!mnuViewStatus->isChecked());
        mnuViewStatus_Click();
    });
    // The menu item is hidden and disabled, but mnuViewCatalog_Click still works through its mark.
    // The "CV" toolbar button calls that handler directly, so this mark keeps the catalog pane's
    // shown state.
    mnuViewCatalog = addItem(mnuView, "Catalog View", {}, false, false);
    mnuViewCatalog->setCheckable(true);
    mnuViewCatalog->setChecked(true);
    connect(mnuViewCatalog, &QAction::triggered, this, [this] {
        mnuViewCatalog->setChecked(!mnuViewCatalog->isChecked());
        mnuViewCatalog_Click();
    });
    mnuView->addSeparator();
    const char* modes[] = {"Large Icons", "Small Icons", "List", "Details"};
    for (int i = 0; i < 4; ++i) {
        mnuViewIcons[i] = addItem(mnuView, modes[i]);
        mnuViewIcons[i]->setCheckable(true);
        // The click's own toggle is undone here. mnuViewIcons_Click then sets the marks by hand,
        // one checked and three unchecked, so this menu keeps exactly one mode checked without an
        // action group.
        connect(mnuViewIcons[i], &QAction::triggered, this, [this, i] {
            mnuViewIcons[i]->setChecked(!mnuViewIcons[i]->isChecked());
            mnuViewIcons_Click(i);
        });
    }
    // Details is the starting mode and matches currentViewMode_ = 3.
    mnuViewIcons[3]->setChecked(true);
    mnuViewArrange = mnuView->addMenu("Arrange Icons");
    // The submenu stays hidden. Its two items have no handlers connected.
    mnuViewArrange->menuAction()->setVisible(false);
    addItem(mnuViewArrange, "Sort Ascending");
    addItem(mnuViewArrange, "Sort Descending", {}, false);
    mnuView->addSeparator();
    mnuViewRefresh = addItem(mnuView, "Refresh", QKeySequence(Qt::Key_F5));
    connect(mnuViewRefresh, &QAction::triggered, this, &frmExplorer::mnuViewRefresh_Click);

    mnuTools = bar->addMenu("&Tools");
    // The whole Tools menu is hidden. Its items' handlers are still connected, so the Options hook
    // takes effect if the menu is shown.
    mnuTools->menuAction()->setVisible(false);
    mnuToolsLog = addItem(mnuTools, "Log Viewer...", QKeySequence(Qt::Key_F2), true, false);
    connect(mnuToolsLog, &QAction::triggered, this, [this] { ShowPlaceholder("LogViewer Dialog"); });
    mnuToolsExport = mnuTools->addMenu("Export Results");
    mnuToolsExportResults1 = addItem(mnuToolsExport, "To Database...", QKeySequence(Qt::Key_F4), false);
    mnuToolsOptions = addItem(mnuTools, "Options...", {}, true, false);
    runHookOrPlaceholder(mnuToolsOptions, onOptions);

    mnuHelp = bar->addMenu("&About");
    mnuHelpHelp[0] = addItem(mnuHelp, "Help...", QKeySequence(Qt::Key_F1));
    mnuHelpHelp[1] = addItem(mnuHelp, "Search Help...", {}, false, false);
    mnuHelpTip = addItem(mnuHelp, "Tip of the Day...");
    mnuHelp->addSeparator();
    mnuHelpSupport = addItem(mnuHelp, "Support Information...");
    mnuHelp->addSeparator();
    mnuHelpAbout = addItem(mnuHelp, "About Kestrane Explorer...");
    runHookOrPlaceholder(mnuHelpHelp[0], onHelp);
    runHookOrPlaceholder(mnuHelpTip, onTipOfTheDay);
    runHookOrPlaceholder(mnuHelpSupport, onSupport);
    runHookOrPlaceholder(mnuHelpAbout, onAbout);
}

// The lambda keeps a reference to the std::function member, not a copy. Because of that, a hook
// assigned after buildMenus is seen at the next trigger. While the hook is empty, the box shows
// the item's caption as its text.
void frmExplorer::runHookOrPlaceholder(QAction* item, const std::function<void()>& hook) {
    // The hook is looked up at each trigger: it may be attached after the menus.
    connect(item, &QAction::triggered, this, [this, item, &hook] {
        if (hook) hook();
        else ShowPlaceholder(item->text());
    });
}

// Each non-separator button is stored in toolButtons_ under its key. The rest of the window
// reaches the buttons only through ToolButton(key), so these keys and the icon keys for
// ToolbarIcon must stay the same.
void frmExplorer::buildToolbars() {
    struct Button {
        const char* key;
        const char* tip;
    };
    // Separators carry no key.
    const Button standard[] = {{nullptr, nullptr},
                               {"Croot", "Change Root in Folder View"},
                               {nullptr, nullptr},
                               {"Search", "Search/Run Now"},
                               {"Export", "Export Results"},
                               {nullptr, nullptr},
                               {"Large", "Large Icons"},
                               {"Small", "Small Icons"},
                               {"List", "List View"},
                               {"Report", "Details"},
                               {nullptr, nullptr},
                               {"CV", "Show/Hide Catalog View"},
                               {nullptr, nullptr},
                               {"DA", "Defined Area Setup"}};
    const Button results[] = {{nullptr, nullptr},
                              {"Clear", "Clear Results (Free Up Memory)"},
                              {nullptr, nullptr},
                              {"Select", "Select All Results in List"},
                              {"Invert", "Invert Selection of Results"},
                              {nullptr, nullptr},
                              {"ChkAll", "Check All Items in Results List"},
                              {"UnChkAll", "Un-Check All Items in Results List"},
                              {"ChkSel", "Check Selected Items in Results List"},
                              {"ChkUnSel", "Invert Checked Items in Results List"},
                              {nullptr, nullptr},
                              {"ExpRes", "Export Results in List to File"},
                              {nullptr, nullptr}};
    auto fill = [this](QToolBar* bar, const auto& buttons) {
        for (const Button& b : buttons) {
            if (!b.key) {
                bar->addSeparator();
                continue;
            }
            // The key goes into the action's data so that SetToolbarIconSize can fetch each icon
            // again by key when the size changes.
            QAction* a = bar->addAction(ToolbarIcon(b.key), b.tip);
            a->setToolTip(b.tip);
            a->setObjectName(QStringLiteral("tbar_%1").arg(b.key));
            a->setData(QString::fromLatin1(b.key));
            toolButtons_.insert(b.key, a);
        }
    };
    // Both bars are fixed in place. The layout code sums their size hints when it works out the
    // window's default height.
    tbarStandard = addToolBar("Standard");
    tbarStandard->setObjectName("tbarStandard");
    tbarStandard->setMovable(false);
    fill(tbarStandard, standard);
    // The two bands of the cool bar stand one above the other.
    addToolBarBreak();
    tbarResults = addToolBar("Results");
    tbarResults->setObjectName("tbarResults");
    tbarResults->setMovable(false);
    fill(tbarResults, results);

    // "Change Root in Folder View" has no function in this program.
    ToolButton("Croot")->setEnabled(false);
    // The single Search button serves two tabs. On Folders it runs onSearchRun, on Search it runs
    // onSearchNow, and on any other tab, or without a hook, it does nothing.
    connect(ToolButton("Search"), &QAction::triggered, this, [this] {
        const QString key = SelectedTabKey();
        if (key == "Folders" && onSearchRun) onSearchRun();
        else if (key == "Search" && onSearchNow) onSearchNow();
    });
    // Unlike F3, the Export button may be enabled while the Results menu is
    // not (it keeps its state on the System and Kestrane tabs), so it runs
    // the command itself, which names a tab that has nothing to export.
    connect(ToolButton("Export"), &QAction::triggered, this, [this] {
        if (onExportResults) onExportResults();
    });
    // The four view-mode buttons join one action group, which makes their checked state exclusive
    // among them. Each button routes to mnuViewIcons_Click, which also updates the menu marks.
    viewModeGroup_ = new QActionGroup(this);
    const char* modeKeys[] = {"Large", "Small", "List", "Report"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = ToolButton(modeKeys[i]);
        a->setCheckable(true);
        viewModeGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { mnuViewIcons_Click(i); });
    }
    ToolButton("Report")->setChecked(true);
    ToolButton("CV")->setCheckable(true);
    ToolButton("CV")->setChecked(true);
    connect(ToolButton("CV"), &QAction::triggered, this, &frmExplorer::mnuViewCatalog_Click);
    // The DA button triggers the menu item instead of calling the hook. This way it shares the
    // item's hook-or-placeholder behaviour.
    connect(ToolButton("DA"), &QAction::triggered, mnuKestraneDA, &QAction::trigger);
    // Each Results-toolbar button triggers its matching Results menu item. The button therefore
    // passes through the same guard on the Results menu's enabled state before any command runs.
    const std::pair<const char*, QAction*> routed[] = {
        {"Clear", mnuEditClear},        {"Select", mnuEditSelect[0]}, {"Invert", mnuEditSelect[1]},
        {"ChkAll", mnuEditCheck[0]},    {"UnChkAll", mnuEditCheck[1]},
        {"ChkSel", mnuEditCheck[2]},    {"ChkUnSel", mnuEditCheck[3]},
        {"ExpRes", mnuToolsExportResults0}};
    for (auto [key, item] : routed)
        connect(ToolButton(key), &QAction::triggered, item, &QAction::trigger);
    SetToolbarIconSize(false);
}

// Returns null for a key that was never added, because QHash::value returns a default-constructed
// pointer. Callers here use only keys from the tables above.
QAction* frmExplorer::ToolButton(const QString& key) const { return toolButtons_.value(key); }

// Icons are 16 or 24 pixels. Each bar's minimum height comes from a twip band height, 380 for
// small icons and 570 for large. Setting the menu mark here keeps the mark in step when the call
// comes from settings rather than a click.
void frmExplorer::SetToolbarIconSize(bool small) {
    mnuViewToolSmallIcons->setChecked(small);
    const int icon = small ? 16 : 24;
    const int band = TwipsToPixels(small ? 380 : 570);
    for (QToolBar* bar : {tbarStandard, tbarResults}) {
        bar->setIconSize(QSize(icon, icon));
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) a->setIcon(ToolbarIcon(a->data().toString()));
        bar->setMinimumHeight(band);
        bar->update();
    }
}

// Sets both marks and both bars at once. Unlike mnuViewToolBar_Click, it does not call Form_Resize
// afterwards.
void frmExplorer::setToolbarsVisible(bool standard, bool results) {
    mnuViewToolBar[0]->setChecked(standard);
    mnuViewToolBar[1]->setChecked(results);
    tbarStandard->setVisible(standard);
    tbarResults->setVisible(results);
}

// This flip is the only one that counts. The menu lambda has already reverted Qt's own toggle, so
// the bar's visibility follows the flipped mark. Form_Resize then lays out the panes again after
// the toolbar area changes height.
void frmExplorer::mnuViewToolBar_Click(int i) {
    mnuViewToolBar[i]->setChecked(!mnuViewToolBar[i]->isChecked());
    // The toolbar area disappears by itself when both bands are hidden.
    (i == 0 ? tbarStandard : tbarResults)->setVisible(mnuViewToolBar[i]->isChecked());
    Form_Resize();
}

void frmExplorer::mnuViewToolSmallIcons_Click() {
    SetToolbarIconSize(!mnuViewToolSmallIcons->isChecked());
}

void frmExplorer::mnuViewStatus_Click() {
    // The status bar is toggled from its real hidden state, not from the mark. The mark is then
    // set to match, so the two cannot drift apart.
    statusBar()->setVisible(statusBar()->isHidden());
    mnuViewStatus->setChecked(!statusBar()->isHidden());
}

void frmExplorer::mnuViewCatalog_Click() {
    // The new state is the inverse of the menu mark, whether the click came from the hidden menu
    // item or from the CV button. The button is set to match afterwards, which overrides any
    // toggle Qt made to it.
    const bool shown = !mnuViewCatalog->isChecked();
    mnuViewCatalog->setChecked(shown);
    picTree->setVisible(shown);
    vsplit->setVisible(shown);
    ToolButton("CV")->setChecked(shown);
    Form_Resize();
}

void frmExplorer::mnuViewIcons_Click(int i) {
    const QString key = SelectedTabKey();
    // View modes apply only to the Folders and Search lists. On other tabs the marks are restored
    // to currentViewMode_ with signals blocked, so no triggered handler runs again.
    if (key != "Folders" && key != "Search") {
        // Nothing at all changes here, not even the marks the click set.
        for (int m = 0; m < 4; ++m) {
            const QSignalBlocker block(mnuViewIcons[m]);
            mnuViewIcons[m]->setChecked(m == currentViewMode_);
        }
        return;
    }
    // The chosen mode is remembered so that applyTabCommandState can apply it again when a list
    // tab is shown.
    currentViewMode_ = i;
    const char* modeKeys[] = {"Large", "Small", "List", "Report"};
    ToolButton(modeKeys[i])->setChecked(true);
    for (int m = 0; m < 4; ++m) mnuViewIcons[m]->setChecked(m == i);
}

void frmExplorer::mnuViewRefresh_Click() {
    // The System tab has no list to repaint. applyTabCommandState also disables Refresh there.
    if (SelectedTabKey() == "System") return;
    QWidget* page = picKes[SelectedTab()];
    page->update();
    if (QWidget* list = pageHooks_[SelectedTab()].list) {
        list->update();
        // A list paints its rows in its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(list)) area->viewport()->update();
    }
}

// Every unhooked or unfinished command funnels through here. A box titled kToDoTitle shows the
// given text with a single OK button.
void frmExplorer::ShowPlaceholder(const QString& commandText) {
    ShowMessage(this, kToDoTitle, commandText, MsgIcon::Information, MsgButtons::Ok);
}

// Enables or disables every Results-toolbar button and the Results menu title together. The menu's
// state is what the item lambdas check before running a command.
void frmExplorer::EnableResultsCommands(bool enabled) {
    for (QAction* a : tbarResults->actions()) a->setEnabled(enabled);
    mnuEdit->menuAction()->setEnabled(enabled);
}

// The second loop overrides the first for the two search items. Example: enabled = true on the
// Search tab leaves Open, Export, Clear, Select and Check on, but turns Folder and File Search
// From Here off.
void frmExplorer::EnableResultsMenuItems(bool enabled) {
    for (QAction* a : {mnuToolsExportResults0, mnuEditOpen, mnuEditFolder, mnuEditFile, mnuEditClear,
                       mnuEditCheck[0], mnuEditCheck[1], mnuEditCheck[2], mnuEditCheck[3],
                       mnuEditSelect[0], mnuEditSelect[1]})
        a->setEnabled(enabled);
    // Both act on a folder row of the Folders list and on nothing elsewhere.
    for (QAction* a : {mnuEditFolder, mnuEditFile}) a->setEnabled(enabled && SelectedTab() == TabFolders);
}

// The flag is stored so that applyTabCommandState can reapply it on each tab change. The item is
// enabled only while the Search tab is the selected one.
void frmExplorer::SetKesOptionsAvailable(bool available) {
    kesOptionsAvailable_ = available;
    mnuKestraneKesOptions->setEnabled(available && SelectedTab() == TabSearch);
}

// The Export button is set here as well as the Results toolbar and menu. EnableResultsCommands
// alone leaves it unchanged, which is why it keeps its state on the System and Kestrane tabs.
void frmExplorer::SetResultCommandsEnabled(bool enabled) {
    if (QAction* exportButton = ToolButton("Export")) exportButton->setEnabled(enabled);
    EnableResultsCommands(enabled);
    EnableResultsMenuItems(enabled);
}

// Runs at the end of picTab_Resize, so it runs each time the tab pane is laid out again. It resets
// every tab-dependent command from the tab index p.
void frmExplorer::applyTabCommandState(int p) {
    const bool listTab = p == TabFolders || p == TabSearch;
    // Neither command has anything to act on elsewhere, so neither is offered.
    mnuKestraneKesOptions->setEnabled(kesOptionsAvailable_ && p == TabSearch);
    mnuViewRefresh->setEnabled(p != TabSystem);
    // Only Details can be chosen, and only on a list tab. Large, Small and List stay disabled on
    // every tab, in the menu and on the toolbar.
    for (int m = 0; m < 3; ++m) mnuViewIcons[m]->setEnabled(false);
    mnuViewIcons[3]->setEnabled(listTab);
    ToolButton("Search")->setEnabled(listTab);
    for (const char* k : {"Large", "Small", "List"}) ToolButton(k)->setEnabled(false);
    ToolButton("Report")->setEnabled(listTab);
    if (listTab) {
        // An empty hasResults hook counts as no results. With hasResults returning true on Search,
        // for example, the Export button, the Results toolbar and the Results menu are all
        // enabled.
        SetResultCommandsEnabled(pageHooks_[p].hasResults && pageHooks_[p].hasResults());
    } else {
        EnableResultsCommands(false);
    }
    // Every tab except System gets its width controls and list sized by LayoutPage. Only Folders
    // and Search have the remembered view mode applied, which brings the menu marks back in line.
    if (p != TabSystem) {
        LayoutPage(pageHooks_[p].list, p);
        if (p != TabKestrane) mnuViewIcons_Click(currentViewMode_);
    }
}

} // namespace kes
