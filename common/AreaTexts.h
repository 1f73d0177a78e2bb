#pragma once
// The texts that name a kind of defined area ("DSA", "DAA", "DDA") in
// messages: shared by the Defined Areas Setup dialog and the location lists
// that offer the areas.
#include <QString>
#include <string>

class QWidget;

namespace kes::AreaTexts {

// "Storage", "Archive" or "Deletion".
QString KindWord(const QString& kind);

QString NameMissingText(const QString& kind);      // "Please enter a Name for the DSA."
QString NameMissingTitle(const QString& kind);     // "Invalid DSA Name"
QString LocationMissingText(const QString& kind);  // "Please Enter a Valid Location (Path) for the DSA."
QString LocationMissingTitle(const QString& kind); // "Invalid DSA Location"

// A location entry that names a defined area which no longer resolves (gone
// from the store, or stored without a location) is never used: this shows
// the kind's "Invalid ... Location" message and returns true. Any other
// entry returns false without a message.
bool RefuseStaleArea(QWidget* owner, const std::string& entry);

} // namespace kes::AreaTexts
