/*
 * Builds the Search tab inside the window's search page and ties the two together through
 * callbacks. The tab reaches the status bar and the result commands through its hooks, and the
 * window's menu, toolbar, File Search From Here and Clear Results callbacks reach the tab. Each
 * lambda captures the window by reference and the tab by pointer, so both must outlive the hooks
 * that hold them.
 */
#include "app/SearchTabWiring.h"

#include "search/SearchTab.h"
#include "app/frmExplorer.h"
#include "scan/FolderSizeTab.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

namespace kes {

SearchTab* AttachSearchTab(frmExplorer& main) {
    QWidget* page = main.Page(frmExplorer::TabSearch);
    auto* tab = new SearchTab(&main, page);
    // The page is sized by the window; the tab's own layout follows it.
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(tab);

    main.lvwSrch = tab->lvwSrch;
    main.ConnectResultList(tab->lvwSrch);

    SearchTabHooks& hooks = tab->Hooks();
    hooks.setStatusText = [&main](const QString& text) { main.SetStatusText(text); };
    hooks.enableResultsCommands = [&main](bool on) { main.SetResultCommandsEnabled(on); };
    hooks.enableKesOptions = [&main](bool on) { main.SetKesOptionsAvailable(on); };
    // hooks.prepareKesJob: set by AttachKesJobsTab.
    main.onKesOptions = [tab] { tab->cmdSrch_Click(3); };
    hooks.exportResults = [&main] {
        if (main.onExportResults) main.onExportResults();
    };

    main.onSearchNow = [tab] { tab->cmdSrch_Click(1); };
    main.startFileSearchFrom = [&main, tab](const QByteArray& folder) {
        main.SelectTab(frmExplorer::TabSearch);
        tab->SearchFrom(folder);
    };
    // Clear Results on the Search tab turns off the tab's commands.
    auto cleared = main.onResultsCleared;
    // Keeps whatever handler was already set (buildPages sets the Folders one first) and calls it
    // before the Search part, so clearing either page still works; assigning without `cleared`
    // would drop the earlier handler.
    main.onResultsCleared = [cleared, tab](const QString& key) {
        if (cleared) cleared(key);
        if (key == "Search") tab->ResultsCleared();
    };

    frmExplorer::PageHooks pageHooks;
    pageHooks.hasResults = [tab] { return tab->HasResults(); };
    main.SetPageHooks(frmExplorer::TabSearch, pageHooks);
    return tab;
}

} // namespace kes
