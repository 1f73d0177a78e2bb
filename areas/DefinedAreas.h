#pragma once
// The rules of the Defined Areas Setup dialog, without any window: what a
// new area must satisfy, the texts of its messages, and the stored form.
// The three kinds ("DSA", "DAA", "DDA") share every rule; only the kind
// word in the texts and the store's subkey differ.
#include <QString>
#include <string>
#include <vector>

namespace kes::DefinedAreas {

inline const char* const kKinds[3] = {"DSA", "DAA", "DDA"};

// One area as the dialog lists it: the Name and the Location as stored.
struct Area {
    std::string name;
    std::string location;
};

// The areas of a kind in stored order; a location is the data up to the
// first "|".
std::vector<Area> LoadAreas(const std::string& kind);

enum class Check {
    Ok,
    NameMissing,       // "Invalid K Name"
    LocationMissing,   // "Invalid K Location"
    NameInvalid,       // holds a line break or NUL: "Invalid K Name"
    LocationInvalid,   // not absolute, or holds "|" or a line break: "Invalid K Location"
    DuplicateName,     // "Duplicate Name"
    DuplicateLocation, // "Duplicate Destination Location"
};

// Checks a new area against the areas already listed for its kind. Names
// compare exactly (case counts); locations compare exactly (case counts)
// but without their final "/"s, so a location typed again matches its stored
// form. A leading "~/" becomes the home folder; `location` receives that form.
Check CheckNewArea(const std::vector<Area>& listed, const std::string& name,
                   std::string& location);

// The message of a refused area: title and text.
struct Message {
    QString title;
    QString text;
};
Message RefusalMessage(Check check, const QString& kind, const QString& name,
                       const QString& location);

// The data stored for a location: the location with "/" appended (a
// location that already ends in "/" gets a second one).
std::string StoredData(const std::string& location);

enum class Stored { Saved, Busy, Failed };
Stored StoreArea(const std::string& kind, const std::string& name, const std::string& location);
// The store's message when an area could not be written or removed.
Message StoreFailure(Stored why);

bool RemoveArea(const std::string& kind, const std::string& name);

// "Are you sure that you want to delete ..." with title "Delete Defined Area".
Message DeleteQuestion(const QString& name, const QString& location);

} // namespace kes::DefinedAreas
