/*
 * Applies the rules of the Defined Areas dialog to the settings store. LoadAreas reads one kind's
 * areas, CheckNewArea vets a new name and location against them, and StoreArea or RemoveArea
 * writes the change. The check's result picks a message through RefusalMessage, and a failed write
 * picks one through StoreFailure. A stored area's data is its location plus a final "/", and
 * anything after a "|" is dropped on loading, which is why locations are compared without their
 * final slashes. Message texts join their lines with CR LF.
 */
#include "areas/DefinedAreas.h"

#include "common/AreaTexts.h"
#include "common/MsgBox.h"
#include "common/mRegistry.h"

#include <QDir>
#include <algorithm>

namespace kes::DefinedAreas {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = QLatin1Char('"');

// True when any one character of `chars` occurs in `text`; `chars` can hold a NUL when it is built
// with an explicit length.
bool HoldsAny(const std::string& text, const std::string& chars) {
    return text.find_first_of(chars) != std::string::npos;
}

// A location without its final "/"s, so that the form typed and the stored
// form (one "/" appended) name the same folder.
std::string WithoutFinalSlashes(const std::string& location) {
    // Example: "/data//" gives "/data". A location made only of slashes, such as "///", has no
    // other character and becomes "/", so the root still compares equal to itself.
    const size_t end = location.find_last_not_of('/');
    return end == std::string::npos ? std::string("/") : location.substr(0, end + 1);
}

} // namespace

// Values sit under the subkey named after the kind, and an enumeration that fails gives an empty
// list. Rows with an empty name are skipped, and each location is the data up to its first "|", or
// all of it when there is none.
std::vector<Area> LoadAreas(const std::string& kind) {
    std::vector<Area> areas;
    mRegistry::ValueTable table;
    if (!mRegistry::EnumValues(mRegistry::Root::CurrentUser,
                               mRegistry::ProgramKey + "\\" + kind, table))
        return areas;
    for (const mRegistry::ValueRow& row : table)
        if (!row.name.empty()) areas.push_back({row.name, row.data.substr(0, row.data.find('|'))});
    return areas;
}

Check CheckNewArea(const std::vector<Area>& listed, const std::string& name,
                   std::string& location) {
    if (name.empty()) return Check::NameMissing;
    if (location.empty()) return Check::LocationMissing;
    // The explicit length 3 keeps the NUL in the set; the literal alone would stop at it.
    if (HoldsAny(name, std::string("\r\n\0", 3))) return Check::NameInvalid;
    // Only "~" or a "~/" prefix expands: "~/x" becomes the home folder plus "/x", while "~user"
    // stays as typed and then fails the absolute-path test. `location` is a reference, so the
    // caller sees the expanded form even when a later check refuses it.
    if (location == "~" || location.rfind("~/", 0) == 0)
        location = QDir::homePath().toStdString() + location.substr(1);
    // "|" is refused because stored data ends the location at the first "|".
    if (location.front() != '/' || HoldsAny(location, std::string("|\r\n\0", 4)))
        return Check::LocationInvalid;
    // Names are checked before locations, so an area that repeats both reports DuplicateName.
    for (const Area& a : listed)
        if (a.name == name) return Check::DuplicateName;
    // Example: a listed "/srv/a/" and a typed "/srv/a" both become "/srv/a" and match; "/srv/A"
    // does not, since case counts.
    for (const Area& a : listed)
        if (WithoutFinalSlashes(a.location) == WithoutFinalSlashes(location))
            return Check::DuplicateLocation;
    return Check::Ok;
}

// NameInvalid shares the texts of NameMissing, and LocationInvalid shares those of
// LocationMissing. Ok, or a value outside the switch, yields an empty title and text.
Message RefusalMessage(Check check, const QString& kind, const QString& name,
                       const QString& location) {
    const QString word = AreaTexts::KindWord(kind);
    switch (check) {
    case Check::Ok:
        return {};
    case Check::NameMissing:
    case Check::NameInvalid:
        return {AreaTexts::NameMissingTitle(kind), AreaTexts::NameMissingText(kind)};
    case Check::LocationMissing:
    case Check::LocationInvalid:
        return {AreaTexts::LocationMissingTitle(kind), AreaTexts::LocationMissingText(kind)};
    case Check::DuplicateName:
        return {QStringLiteral("Duplicate Name"),
                QStringLiteral("You already have a Defined ") + word +
                    QStringLiteral(" Area assigned to ") + kQuote + name + kQuote +
                    QStringLiteral(".") + kCrLf +
                    QStringLiteral("DSA, DAA and DDA Names must be unique on this system.") +
                    kCrLf + kCrLf +
                    QStringLiteral("Please select and alternative Name for this ") + kind +
                    QStringLiteral(".")};
    case Check::DuplicateLocation:
        return {QStringLiteral("Duplicate Destination Location"),
                QStringLiteral("You already have a Defined ") + word +
                    QStringLiteral(" Area assigned to ") + kQuote + location + kQuote +
                    QStringLiteral(".") + kCrLf +
                    QStringLiteral("DSA. DAA and DDA destination locations must be unique on "
                                   "this system.") +
                    kCrLf + kCrLf +
                    QStringLiteral("Please select and alternative location for this ") + kind +
                    QStringLiteral(".")};
    }
    return {};
}

// Example: "/srv/a" is stored as "/srv/a/".
std::string StoredData(const std::string& location) {
    return location + "/";
}

Stored StoreArea(const std::string& kind, const std::string& name, const std::string& location) {
    // Any result other than Saved or Busy, including one outside the switch, ends as Failed.
    switch (mRegistry::WriteAreaValue(kind, name, StoredData(location))) {
    case mRegistry::SaveResult::Saved:
        return Stored::Saved;
    case mRegistry::SaveResult::Busy:
        return Stored::Busy;
    case mRegistry::SaveResult::Failed:
        break;
    }
    return Stored::Failed;
}

// Both texts name the settings file path. Busy says another program holds the file; any other
// value says it could not be written.
Message StoreFailure(Stored why) {
    const QString file = QString::fromStdString(mRegistry::SettingsFilePath());
    if (why == Stored::Busy)
        return {QString::fromLatin1(kProgramTitle),
                QStringLiteral("The settings could not be saved because another program holds "
                               "the settings file:") +
                    kCrLf + kCrLf + file};
    return {QString::fromLatin1(kProgramTitle),
            QStringLiteral("The settings file could not be written:") + kCrLf + kCrLf + file};
}

// Deletes the value called `name` under the kind's subkey and returns whatever the store reports.
bool RemoveArea(const std::string& kind, const std::string& name) {
    return mRegistry::DeleteAreaValue(kind, name);
}

Message DeleteQuestion(const QString& name, const QString& location) {
    return {QStringLiteral("Delete Defined Area"),
            QStringLiteral("Are you sure that you want to delete ") + kQuote + name + kQuote +
                QStringLiteral(" from this system?") + kCrLf + kCrLf +
                QStringLiteral("Deleting the Name here will not change the contents of ") +
                kQuote + location + kQuote + QStringLiteral(".") + kCrLf +
                QStringLiteral("Please consult help if you wish to remove the actual "
                               "storage/archive area.")};
}

} // namespace kes::DefinedAreas
