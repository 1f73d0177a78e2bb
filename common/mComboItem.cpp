/*
 * Keeps most-recent-first combo lists whose entries carry raw bytes in Qt::UserRole. putOnTop
 * rebuilds the whole list with the new entry first and drops duplicates by their bytes. EntryBytes
 * prefers the stored bytes, and CurrentEntryBytes uses them only while the edit text still matches
 * the selected entry.
 */
#include "common/mComboItem.h"

#include <QComboBox>
#include <QFile>
#include <QList>

namespace kes::mComboItem {
namespace {

struct Entry {
    QString text;
    QByteArray bytes;
};

void putOnTop(QComboBox* combo, const Entry& top) {
    QList<Entry> entries{top};
    for (int i = 0; i < combo->count(); ++i) {
        const QByteArray bytes = EntryBytes(combo, i);
        // Duplicates are judged by bytes, so two entries showing the same replacement characters
        // but naming different folders both stay.
        if (!bytes.isEmpty() && bytes != top.bytes) entries.push_back({combo->itemText(i), bytes});
    }
    combo->clear();
    for (const Entry& e : entries)
        combo->addItem(e.text, e.bytes);
    combo->setCurrentIndex(0);
}

} // namespace

void PutComboItemOnTop(QComboBox* combo, const QString& text) {
    putOnTop(combo, {text, QFile::encodeName(text)});
}

void PutPathOnTop(QComboBox* combo, const QByteArray& path) {
    putOnTop(combo, {QFile::decodeName(path), path});
}

QByteArray EntryBytes(const QComboBox* combo, int index) {
    const QVariant kept = combo->itemData(index, Qt::UserRole);
    if (kept.typeId() == QMetaType::QByteArray) return kept.toByteArray();
    return QFile::encodeName(combo->itemText(index));
}

QByteArray CurrentEntryBytes(const QComboBox* combo) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    // Once the edit text differs from the selected item's text, the typed text is used instead.
    if (index >= 0 && text == combo->itemText(index)) return EntryBytes(combo, index);
    return QFile::encodeName(text);
}

} // namespace kes::mComboItem
