#pragma once
#include <QString>

class QComboBox;

namespace kes::mComboItem {

// Puts `text` on top of the combo's list: the text first, then every other
// non-empty entry in its order without copies of the text; selects entry 0.
void PutComboItemOnTop(QComboBox* combo, const QString& text);

} // namespace kes::mComboItem
