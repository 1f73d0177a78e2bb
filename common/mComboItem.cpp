#include "common/mComboItem.h"

#include <QComboBox>
#include <QStringList>

namespace kes::mComboItem {

void PutComboItemOnTop(QComboBox* combo, const QString& text) {
    QStringList items{text};
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        if (!entry.isEmpty() && entry != text) items << entry;
    }
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(0);
}

} // namespace kes::mComboItem
