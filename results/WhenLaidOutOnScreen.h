#pragma once
// Work that needs a widget's real size, such as widening a result list's
// Name column to a share of the list's width. A page that is not shown yet
// has not been laid out: its widgets still have the size they were built
// with.
#include <functional>

class QWidget;

namespace kes {

// Runs `action` once `widget` is on screen with the size its page gives it:
// at once when it is shown already, else at its first resize while shown,
// or right after it is first shown when that leaves its size as it was.
// It runs once; later resizes do not repeat it. Nothing runs when the
// widget is destroyed first.
void WhenLaidOutOnScreen(QWidget& widget, std::function<void()> action);

} // namespace kes
