// The View menu's "Treemap" and "Total (with subfolders)" items, the
// toolbar's treemap button and how the treemap reaches the Results commands.
#include "app/frmExplorer.h"

#include "app/ToolbarIcons.h"
#include "results/ResultListView.h"
#include "scan/FolderSizeTab.h"
#include "scan/TreemapView.h"

#include <QMenu>
#include <QToolBar>

namespace kes {

// Builds the Treemap and Total items and inserts them after Catalog View. When Catalog View is
// missing or is the last item, `before` is null and insertAction appends them to the end of the
// View menu.
void frmExplorer::buildTreemapCommands() {
    // Both items go right after "Catalog View", the other show/hide items.
    const QList<QAction*> items = mnuView->actions();
    const qsizetype catalog = items.indexOf(mnuViewCatalog);
    QAction* before = catalog >= 0 && catalog + 1 < items.size() ? items[catalog + 1] : nullptr;
    mnuViewTreemap = new QAction("Treemap", mnuView);
    mnuViewTreemap->setCheckable(true);
    mnuViewTotal = new QAction("Total (with subfolders)", mnuView);
    mnuViewTotal->setCheckable(true);
    mnuView->insertAction(before, mnuViewTreemap);
    mnuView->insertAction(before, mnuViewTotal);
    connect(mnuViewTreemap, &QAction::triggered, this, [this](bool on) { SetTreemapShown(on); });
    connect(mnuViewTotal, &QAction::triggered, this, [this](bool on) { SetTotalColumnShown(on); });

    // The button sits after "Show/Hide Catalog View".
    QAction* button = new QAction(ToolbarIcon("Treemap"), "Show/Hide Treemap", tbarStandard);
    // The button is inserted under the key "Treemap" in toolButtons_, and that is the key
    // SetTreemapShown passes to ToolButton.
    button->setObjectName("tbar_Treemap");
    button->setData(QStringLiteral("Treemap"));
    button->setCheckable(true);
    const QList<QAction*> bar = tbarStandard->actions();
    const qsizetype cv = bar.indexOf(ToolButton("CV"));
    tbarStandard->insertAction(cv >= 0 && cv + 1 < bar.size() ? bar[cv + 1] : nullptr, button);
    toolButtons_.insert("Treemap", button);
    connect(button, &QAction::triggered, this, [this](bool on) { SetTreemapShown(on); });

    // The treemap's menu request goes to PopUpResultsMenu, so it shows the same Results menu as
    // the lists, under the same enabled test.
    connect(foldersTab->treemap, &TreemapView::resultsMenuRequested, this,
            &frmExplorer::PopUpResultsMenu);
}

// The menu item, the toolbar button and the folders tab are set together, so whichever of them
// started the change, the others follow. setChecked does not emit triggered, so this cannot loop
// back.
void frmExplorer::SetTreemapShown(bool shown) {
    mnuViewTreemap->setChecked(shown);
    ToolButton("Treemap")->setChecked(shown);
    foldersTab->SetTreemapShown(shown);
}

// After the model adds or drops the Total column, its position is looked up again; a negative
// result means the column is not shown, and the width reset is skipped.
void frmExplorer::SetTotalColumnShown(bool shown) {
    mnuViewTotal->setChecked(shown);
    lvwFldrs->resultModel().setTotalColumnShown(shown);
    const int column = lvwFldrs->resultModel().columnOf(ResultColumn::Total);
    if (column >= 0) lvwFldrs->setColumnWidth(column, ResultListView::kInitialColumnWidth);
}

} // namespace kes
