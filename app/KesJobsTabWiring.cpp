#include "app/KesJobsTabWiring.h"

#include "app/frmExplorer.h"
#include "ops/KesJobsTab.h"
#include "ops/frmKestrane.h"
#include "results/ResultListView.h"
#include "search/SearchTab.h"

#include <QAction>
#include <QTreeView>
#include <QVBoxLayout>

namespace kes {

ops::KesJobsTab* AttachKesJobsTab(frmExplorer& main) {
    QWidget* page = main.Page(frmExplorer::TabKestrane);
    auto* tab = new ops::KesJobsTab(&main, page);
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(tab);

    // The options of a preparation come from the "Kestrane Options" dialog
    // (tests may put their own answer in the window's hook first). Areas set
    // up from the dialog refill the window's location lists too.
    if (!main.askKesOptions) {
        main.askKesOptions = [&main](QWidget* owner, ops::SourceKind kind) {
            return ops::AskKesOptions(owner, kind, [&main] { main.RefreshAreaLists(); });
        };
    }
    tab->SetOptionsProvider([&main](ops::SourceKind kind) {
        return main.askKesOptions ? main.askKesOptions(&main, kind) : ops::KesOptions{};
    });

    if (main.searchTab) {
        SearchTab* search = main.searchTab;
        search->Hooks().prepareKesJob = [&main, tab, search](const std::string& root,
                                                             ops::SourceKind kind) {
            if (!tab->PrepareKesJob(root, search->Results(), kind)) return;
            main.SelectTab(frmExplorer::TabKestrane);
            tab->lvwKesJobs->viewport()->update();
            main.SetStatusText(QStringLiteral("Kestrane is Ready"));
        };
    }

    frmExplorer::PageHooks hooks;
    hooks.list = tab->lvwKesJobs;
    hooks.widthControls = {tab->txtKesJobs[0], tab->txtKesJobs[1]};
    main.SetPageHooks(frmExplorer::TabKestrane, hooks);
    return tab;
}

} // namespace kes
