#pragma once
// Most-recent-first combo lists. A location list keeps each entry's raw path
// bytes beside the text it shows (Qt::UserRole, a QByteArray): a folder name
// that is not valid UTF-8 shows with replacement characters but still names
// its folder when the entry is used.
#include <QByteArray>
#include <QString>

class QComboBox;

namespace kes::mComboItem {

// Puts `text` on top of the combo's list: the text first, then every other
// non-empty entry in its order without copies of the text; selects entry 0.
// The entry's bytes are those of the text.
void PutComboItemOnTop(QComboBox* combo, const QString& text);

// The same for an entry given by its raw bytes (a path, or a defined-area
// entry): it shows as the bytes read as a file name, and entries with the
// same bytes are copies of it.
void PutPathOnTop(QComboBox* combo, const QByteArray& path);

// The raw bytes of entry `index`: those kept beside it, else the bytes of
// its text (an entry added as plain text).
QByteArray EntryBytes(const QComboBox* combo, int index);

// The raw bytes of what the combo holds now: the selected entry's, or the
// bytes of the typed text when the edit box holds something else.
QByteArray CurrentEntryBytes(const QComboBox* combo);

} // namespace kes::mComboItem
