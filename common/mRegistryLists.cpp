// The defined areas in the windows' lists: the Options dialog's area lists
// and the location lists. Apart from the rest of the settings code, so that
// the command line, which reads settings, needs no widgets.
#include "common/mRegistry.h"

#include "common/mComboItem.h"

#include <QComboBox>
#include <QTreeWidget>

namespace kes::mRegistry {

// Appends one row per stored area without clearing the list: column 0 holds the name, and column 1
// and column 0's user data hold the location. The empty end row is skipped, and an unreadable key
// adds nothing.
void FillAreaList(QTreeWidget* list, const std::string& kind) {
    ValueTable table;
    if (!EnumValues(Root::CurrentUser, AreaKey(kind), table)) return;
    for (const ValueRow& row : table) {
        if (row.name.empty()) continue;
        const QString location = QString::fromStdString(AreaLocation(row.data));
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::fromStdString(row.name));
        item->setText(1, location);
        item->setData(0, Qt::UserRole, location);
    }
}

// Each entry's bytes are prefix + name, so "DSA - Work" gives "DSA - Work", which GetAreaPath cuts
// after six characters.
void FillAreaCombo(QComboBox* combo, const std::string& kind, const std::string& prefix) {
    ValueTable table;
    if (!EnumValues(Root::CurrentUser, AreaKey(kind), table)) return;
    for (const ValueRow& row : table)
        if (!row.name.empty())
            mComboItem::PutPathOnTop(combo, QByteArray::fromStdString(prefix + row.name));
}

// The choice is remembered by both text and bytes before clear() discards it.
void RefillAreaCombo(QComboBox* combo) {
    const int chosen = combo->currentIndex();
    const QString chosenText = chosen >= 0 ? combo->itemText(chosen) : QString();
    const QByteArray chosenBytes = chosen >= 0 ? mComboItem::EntryBytes(combo, chosen) : QByteArray();
    const QString typed = combo->isEditable() ? combo->currentText() : QString();
    // Typed text counts as the user's own when nothing is chosen or it differs from the chosen
    // entry's text.
    const bool typedOwn = combo->isEditable() && (chosen < 0 || typed != chosenText);

    std::vector<QByteArray> others;
    for (int i = 0; i < combo->count(); ++i) {
        const QByteArray bytes = mComboItem::EntryBytes(combo, i);
        if (!IsAreaEntry(bytes.toStdString())) others.push_back(bytes);
    }
    combo->clear();
    // The kinds are filled DDA first and DSA last, so each later kind goes on top and DSA ends
    // highest.
    FillAreaCombo(combo, "DDA", "DDA - ");
    FillAreaCombo(combo, "DAA", "DAA - ");
    FillAreaCombo(combo, "DSA", "DSA - ");
    // The other entries are replayed last to first, so putting each on top restores their original
    // order among themselves.
    for (auto it = others.rbegin(); it != others.rend(); ++it)
        mComboItem::PutPathOnTop(combo, *it);

    int again = -1;
    // Matching the bytes as well as the text keeps two entries with equal text apart.
    for (int i = 0; i < combo->count() && chosen >= 0; ++i)
        if (combo->itemText(i) == chosenText && mComboItem::EntryBytes(combo, i) == chosenBytes) {
            again = i;
            break;
        }
    combo->setCurrentIndex(again >= 0 ? again : (combo->count() > 0 ? 0 : -1));
    // This comes after setCurrentIndex, which would otherwise replace the typed text.
    if (typedOwn) combo->setEditText(typed);
}

} // namespace kes::mRegistry
