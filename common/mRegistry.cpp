#include "common/mRegistry.h"

#include "platform/RegistryStore.h"
#include "common/mGetUserFolder.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace kes::mRegistry {

namespace store = kes::platform::RegistryStore;
using kes::platform::RegValue;

namespace {

// Longer data reads as not found, as a fixed 1,024-byte read buffer would.
constexpr size_t kReadLimit = 1024;

store::Hive HiveOf(Root root) {
    return root == Root::LocalMachine ? store::Hive::LocalMachine : store::Hive::CurrentUser;
}

std::string SubkeyOf(const std::string& parent, const std::string& child) {
    return child.empty() ? parent : parent + "\\" + child;
}

// A value as the program reads it: text without its final NUL, a number as
// the decimal text of its signed 32-bit value, any other type as empty text.
std::string ValueText(const RegValue& v) {
    switch (v.type) {
    case platform::kRegSz: {
        std::string text = v.data;
        if (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }
    case platform::kRegDword: {
        // Decoded from the stored bytes themselves, so that a zero byte at
        // either end is never mistaken for a text terminator.
        std::uint32_t bits = 0;
        for (size_t i = 0; i < 4 && i < v.data.size(); ++i)
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(v.data[i])) << (8 * i);
        return std::to_string(static_cast<std::int32_t>(bits));
    }
    default:
        return {};
    }
}

// Rounds to the nearest whole number, a half to the even neighbour; nullopt
// when the result does not fit a signed 32-bit number.
std::optional<std::int32_t> RoundToInt32(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    double below = std::floor(x);
    double diff = x - below;
    double r = diff < 0.5   ? below
               : diff > 0.5 ? below + 1
                            : (std::fmod(below, 2.0) == 0 ? below : below + 1);
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<double> ParseNumber(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+') ++first;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

// The stored form of a number: rounded to a signed 32-bit value, four bytes,
// least significant first. Nothing for a value that is no number or does
// not fit.
std::optional<RegValue> NumberValue(const std::string& valueName, std::optional<double> number) {
    if (!number) return std::nullopt;
    std::optional<std::int32_t> whole = RoundToInt32(*number);
    if (!whole) return std::nullopt;
    auto bits = static_cast<std::uint32_t>(*whole);
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return RegValue{valueName, platform::kRegDword, data};
}

// The stored form of a SetValue: text with one NUL, or a number; nothing for
// any other type.
std::optional<RegValue> StoredValue(const std::string& valueName, const std::string& value,
                                    int type) {
    if (type == REG_SZ) return RegValue{valueName, platform::kRegSz, value + '\0'};
    if (type == REG_DWORD) return NumberValue(valueName, ParseNumber(value));
    return std::nullopt;
}

bool Readable(const RegValue* v) {
    return v && v->data.size() <= kReadLimit;
}

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The folder under the documents folder that the program proposes for jobs
// or logs, stored as PATH in `subkey` on first use.
std::string GetProgramFolder(const std::string& subkey, const std::string& leaf) {
    const std::string key = SubkeyOf(ProgramKey, subkey);
    QueryResult stored = QueryValue(Root::CurrentUser, key, "PATH");
    // An empty PATH would send files to the working folder: treat it as unset.
    if (stored.found && !stored.text.empty()) return stored.text;

    const std::string documents =
        mGetUserFolder::GetSpecialFolderPath(mGetUserFolder::CSIDL_PERSONAL);
    std::string folder = documents + "/Kestrane/" + leaf + "/";
    CreateKey(key);
    if (!FolderExists(folder)) {
        // A fresh account may not have its documents folder yet.
        if (!documents.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(documents, ec);
        }
        CreateFolderLevels(documents + "/", folder);
        if (!FolderExists(folder)) folder = documents + "/";
    }
    SetValue(key, "PATH", folder, REG_SZ);
    return folder;
}

} // namespace

std::string AreaKey(const std::string& kind) {
    return SubkeyOf(ProgramKey, kind);
}

std::string AreaLocation(const std::string& data) {
    return data.substr(0, data.find('|'));
}

QueryResult QueryValue(Root root, const std::string& subkey, const std::string& valueName) {
    std::optional<RegValue> v = store::ReadValue(HiveOf(root), subkey, valueName);
    if (!v || !Readable(&*v)) return {};
    return {true, ValueText(*v)};
}

void CreateKey(const std::string& subkey, Root root) {
    if (root == Root::CurrentUser) store::CreateKey(subkey);
}

void SetValue(const std::string& subkey, const std::string& valueName, const std::string& value,
              int type) {
    if (std::optional<RegValue> v = StoredValue(valueName, value, type))
        store::WriteValue(subkey, *v);
}

void SetValue(const std::string& subkey, const std::string& valueName, double value, int type) {
    if (type == REG_SZ) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        SetValue(subkey, valueName, std::string(buf, res.ptr), type);
    } else if (type == REG_DWORD) {
        if (std::optional<RegValue> v = NumberValue(valueName, value)) store::WriteValue(subkey, *v);
    }
}

void DeleteValue(const std::string& subkey, const std::string& valueName) {
    store::DeleteValue(subkey, valueName);
}

bool EnumValues(Root root, const std::string& subkey, ValueTable& table) {
    table.clear();
    std::optional<std::vector<RegValue>> values = store::ReadValues(HiveOf(root), subkey);
    if (!values) return false;
    table.reserve(values->size() + 1);
    for (const RegValue& v : *values)
        table.push_back({v.name, ValueText(v)});
    table.push_back({});
    return true;
}

void WriteProgramValue(const std::string& subkey, const std::string& valueName,
                       const std::string& value, int type) {
    const std::string key = SubkeyOf(ProgramKey, subkey);
    if (!QueryValue(Root::CurrentUser, key, valueName).found) CreateKey(key, Root::CurrentUser);
    SetValue(key, valueName, value, type);
}

// What a write through the store means to the caller.
static SaveResult ToSaveResult(store::WriteResult result) {
    switch (result) {
    case store::WriteResult::Done:
        return SaveResult::Saved;
    case store::WriteResult::Busy:
        return SaveResult::Busy;
    case store::WriteResult::Refused:
    case store::WriteResult::Failed:
        break;
    }
    return SaveResult::Failed;
}

SaveResult WriteProgramValues(const std::vector<ProgramValue>& values) {
    std::vector<std::pair<std::string, std::optional<RegValue>>> stored;
    stored.reserve(values.size());
    for (const ProgramValue& v : values)
        stored.emplace_back(v.name, StoredValue(v.name, v.value, v.type));
    // The same steps as WriteProgramValue for each value, on one tree.
    const store::WriteResult result = store::Update([&](platform::RegTree& tree) {
        platform::RegEdit edit = platform::RegEdit::Unchanged;
        const auto note = [&edit](platform::RegEdit e) {
            if (e == platform::RegEdit::Changed) edit = e;
        };
        for (const auto& [name, value] : stored) {
            if (!Readable(tree.findValue(ProgramKey, name))) note(tree.createKey(ProgramKey));
            if (value) note(tree.setValue(ProgramKey, *value));
        }
        return edit;
    });
    return ToSaveResult(result);
}

std::string SettingsFilePath() {
    return store::FilePath(store::Hive::CurrentUser);
}

bool IsAreaEntry(const std::string& entry) {
    const std::string kind = entry.substr(0, 3);
    return kind == "DSA" || kind == "DAA" || kind == "DDA";
}

std::optional<std::string> LocationFolder(const std::string& entry) {
    if (!IsAreaEntry(entry)) return entry;
    std::string folder = GetAreaPath(entry);
    if (folder.empty()) return std::nullopt;
    return folder;
}

SaveResult WriteAreaValue(const std::string& kind, const std::string& name,
                          const std::string& data) {
    const std::string key = AreaKey(kind);
    const RegValue value{name, platform::kRegSz, data + '\0'};
    const store::WriteResult result = store::Update([&](platform::RegTree& tree) {
        platform::RegEdit edit = platform::RegEdit::Unchanged;
        if (!Readable(tree.findValue(key, name)) &&
            tree.createKey(key) == platform::RegEdit::Changed)
            edit = platform::RegEdit::Changed;
        const platform::RegEdit set = tree.setValue(key, value);
        if (set == platform::RegEdit::Refused) return set;
        if (set == platform::RegEdit::Changed) edit = set;
        return edit;
    });
    return ToSaveResult(result);
}

bool DeleteAreaValue(const std::string& kind, const std::string& name) {
    return store::DeleteValue(AreaKey(kind), name);
}

std::string GetAreaPath(const std::string& entryText) {
    const std::string kind = entryText.substr(0, 3);
    if ((kind != "DSA" && kind != "DAA" && kind != "DDA") || entryText.size() < 6) return {};
    const std::string name = entryText.substr(6); // after "DSA - "
    ValueTable table;
    if (!EnumValues(Root::CurrentUser, AreaKey(kind), table)) return {};
    std::string location;
    for (const ValueRow& row : table)
        if (!row.name.empty() && row.name == name) location = AreaLocation(row.data);
    return location;
}

std::string GetJobPath() {
    return GetProgramFolder("JOBPATH", "Jobs");
}

std::string GetLogPath() {
    return GetProgramFolder("LOGPATH", "Logs");
}

bool CreateFolderLevels(const std::string& base, const std::string& path) {
    const bool below = path.compare(0, base.size(), base) == 0;
    std::string current = below ? base : std::string();
    const std::string rest = below ? path.substr(base.size()) : path;
    for (size_t start = 0; start < rest.size();) {
        size_t slash = rest.find('/', start);
        size_t end = slash == std::string::npos ? rest.size() : slash + 1;
        current += rest.substr(start, end - start);
        std::error_code ec; // an existing folder is no error; the final check decides
        std::filesystem::create_directory(current, ec);
        start = end;
    }
    return FolderExists(path);
}

} // namespace kes::mRegistry
