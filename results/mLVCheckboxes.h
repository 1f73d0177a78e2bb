#pragma once
// Check boxes and selection of a result list, for the "&Results" menu.
#include "results/ResultModel.h"

class QItemSelectionModel;

namespace kes {
class ResultListView;
}

namespace kes::mLVCheckboxes {

// Mode 0 checks every row; 1 unchecks every row; 2 checks every selected row
// and leaves the others; 3 inverts every row's check. Other modes and an
// empty list are left alone.
void SetCheckState(ResultModel& list, const QItemSelectionModel* selection, int mode);
void SetCheckState(ResultListView& list, int mode);

// For a list with rows: give it the input focus, then mode 0 selects every
// row and mode 1 inverts every row's selection; other modes do nothing. An
// empty list is left alone and does not take the focus.
void SetSelection(ResultListView& list, int mode);

} // namespace kes::mLVCheckboxes
