#pragma once
// The settings store: the only code that reads or writes the program's
// settings. A thin layer over the file-backed store of platform/ plus the
// domain readers built on it (defined areas, job and log folders).
// Text is UTF-8. No operation reports an error: a key that cannot be opened
// yields "not found" or no change.
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;

namespace kes::mRegistry {

enum class Root { CurrentUser, LocalMachine };

// All program values and subkeys live below this key of the current user.
inline const std::string ProgramKey = "SOFTWARE\\Halvorn Technologies\\Kestrane Explorer";

// Value types of SetValue.
inline constexpr int REG_SZ = 1;
inline constexpr int REG_DWORD = 4;

struct QueryResult {
    bool found = false;
    std::string text;
};

// One row of a key's value listing: (name, data) in stored order. The table
// that EnumValues returns always ends with one empty row.
struct ValueRow {
    std::string name;
    std::string data;
};
using ValueTable = std::vector<ValueRow>;

// Text loses one final NUL; a number reads as the decimal text of its signed
// 32-bit value; any other type reads as empty text. Data longer than 1,024
// bytes reads as not found.
QueryResult QueryValue(Root root, const std::string& subkey, const std::string& valueName);
// Creates the key and every missing level; the local machine is never written.
void CreateKey(const std::string& subkey, Root root = Root::CurrentUser);
// type 1 writes text, 4 a number (the value is the text of a number, rounded
// half to even to a 32-bit integer); any other type writes nothing, and so
// does a number that is not one or does not fit 32 bits. The key must exist.
void SetValue(const std::string& subkey, const std::string& valueName, const std::string& value,
              int type);
void SetValue(const std::string& subkey, const std::string& valueName, double value, int type);
void DeleteValue(const std::string& subkey, const std::string& valueName);
// Returns false and an empty table when the key cannot be read. Each row's
// data is the value as QueryValue reads it, without the length limit.
bool EnumValues(Root root, const std::string& subkey, ValueTable& table);

// The sequence every writer of a program value follows: query, create the key
// when the value is absent, set. `subkey` is relative to ProgramKey ("" for
// the program key itself).
void WriteProgramValue(const std::string& subkey, const std::string& valueName,
                       const std::string& value, int type);

// One value for WriteProgramValues.
struct ProgramValue {
    std::string name;
    std::string value; // the text, or the text of a number
    int type = REG_SZ;
};
enum class SaveResult {
    Saved,
    Busy,   // another program held the settings file's lock too long: nothing was written
    Failed, // the settings file could not be read or written: nothing was written
};
// Writes the values below ProgramKey in the given order, each as
// WriteProgramValue does, in one write of the settings file: all of them are
// stored or none.
SaveResult WriteProgramValues(const std::vector<ProgramValue>& values);
// The current user's settings file (for messages).
std::string SettingsFilePath();

// Defined areas: kind is "DSA", "DAA" or "DDA".
// The settings key that holds the areas of one kind.
std::string AreaKey(const std::string& kind);
// The location of a defined area: its stored data up to the first "|".
std::string AreaLocation(const std::string& data);
void FillAreaList(QTreeWidget* list, const std::string& kind);
void FillAreaCombo(QComboBox* combo, const std::string& kind, const std::string& prefix);
std::string GetAreaPath(const std::string& entryText);
// Stores one area (value `name` = `data` as text) under the kind's subkey,
// creating the subkey when needed, and says whether the settings file holds it.
SaveResult WriteAreaValue(const std::string& kind, const std::string& name, const std::string& data);
// Removes one area's value; true when the settings file no longer holds it.
bool DeleteAreaValue(const std::string& kind, const std::string& name);
// Rebuilds the defined-area entries of a location list from the store: the
// areas of every kind (DSA on top of DAA on top of DDA), below them the
// other entries in their order. The entry that was chosen stays chosen when
// an entry with the same text and bytes is still there; text typed into an
// editable list stays as typed.
void RefillAreaCombo(QComboBox* combo);

// Location lists (the Folders and Search tabs): an entry whose first three
// characters are "DSA", "DAA" or "DDA" names a defined area.
bool IsAreaEntry(const std::string& entry);
// The folder a location entry (raw bytes) names: the area's folder for an
// area entry, else the entry itself. Nothing for an area entry whose area is
// gone: such an entry names no folder (never the root of the file system).
std::optional<std::string> LocationFolder(const std::string& entry);

// The stored PATH of JOBPATH / LOGPATH; on first use the documents folder +
// "/Kestrane/Jobs/" or "/Kestrane/Logs/" (made on disk, else the documents
// folder + "/"), stored as PATH.
std::string GetJobPath();
std::string GetLogPath();
// Creates each missing folder of `path` below `base` ("/" ends every level);
// true when `path` exists afterwards.
bool CreateFolderLevels(const std::string& base, const std::string& path);

} // namespace kes::mRegistry
