#pragma once
#include <QIcon>
#include <QString>

namespace kes {

// The pictures of the toolbar buttons, drawn by the program so that they look
// the same on every desktop. `key` is the button's key ("Search", "CV", ...).
QIcon ToolbarIcon(const QString& key);

} // namespace kes
