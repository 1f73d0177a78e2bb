/*
 * Sets the check marks and selection of a result list for the menu's modes. Checks go through the
 * model's setAllChecked, which hands each row's current mark to a rule and stores what the rule
 * returns. Selection goes through the view's selection model.
 */
#include "results/mLVCheckboxes.h"

#include "results/ResultListView.h"

#include <QItemSelectionModel>

#include <vector>

namespace kes::mLVCheckboxes {

void SetCheckState(ResultModel& list, const QItemSelectionModel* selection, int mode) {
    const int n = list.rowCountAll();
    if (n == 0) return;
    switch (mode) {
    case 0:
        list.setAllChecked([](int, bool) { return true; });
        break;
    case 1:
        list.setAllChecked([](int, bool) { return false; });
        break;
    case 2: {
        // From the selection's ranges, not a per-row query: a million rows
        // with a scattered selection stay fast.
        std::vector<bool> selected(std::size_t(n), false);
        if (selection) {
            for (const QItemSelectionRange& range : selection->selection()) {
                // Only top-level ranges of this model count. A range of rows 5 to 9 in an 8-row
                // list marks rows 5, 6 and 7.
                if (range.model() != &list || range.parent().isValid()) continue;
                for (int row = range.top(); row <= range.bottom() && row < n; ++row)
                    selected[std::size_t(row)] = true;
            }
        }
        // A mark already set stays set, so mode 2 only adds marks.
        list.setAllChecked(
            [&](int row, bool checked) { return checked || selected[std::size_t(row)]; });
        break;
    }
    case 3:
        list.setAllChecked([](int, bool checked) { return !checked; });
        break;
    default:
        break;
    }
}

void SetCheckState(ResultListView& list, int mode) {
    SetCheckState(list.resultModel(), list.selectionModel(), mode);
}

void SetSelection(ResultListView& list, int mode) {
    ResultModel& model = list.resultModel();
    const int n = model.rowCountAll();
    if (n == 0) return;
    list.setFocus(Qt::OtherFocusReason);
    // One range covers every row and column, and the Rows flag applies it to whole rows.
    const QItemSelection all(model.index(0, 0), model.index(n - 1, model.columnCount() - 1));
    switch (mode) {
    case 0:
        list.selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    case 1:
        list.selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        break;
    default:
        break;
    }
}

} // namespace kes::mLVCheckboxes
