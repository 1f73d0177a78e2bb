#pragma once
// "Kestrane Options": the modal dialog in which the user decides what a
// Kestrane job does with the checked result rows (the operation, the target,
// the structure under it, what is left behind, which rows count, the date
// basis). Submit fills the options record that the job list is built from.
#include "ops/KesJob.h"

#include <functional>

class QWidget;

namespace kes::ops {

// Shows a fresh dialog for `kind` modally over `owner` and returns what was
// submitted; Cancelled is true when the user did not submit. Target is then
// an absolute folder ending with "/" (empty for a Delete without a target).
// `areasChanged` runs after the Defined Areas dialog opened from this dialog
// has closed, so that the main window refills its own location lists.
[[nodiscard]] KesOptions AskKesOptions(QWidget* owner, SourceKind kind,
                                       const std::function<void()>& areasChanged = {});

} // namespace kes::ops
