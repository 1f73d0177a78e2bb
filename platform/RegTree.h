#pragma once
// One registry hive held in memory: its keys and their values, as the
// settings file stores them. Key paths are case-insensitive (ASCII letters),
// value names are exact. Values keep the order in which they were first
// written; rewriting a value keeps its place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kes::platform {

// Value types, numbered as in the registry.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct RegValue {
    std::string name; // "" is the key's default value
    std::uint32_t type = kRegNone;
    std::string data; // raw bytes; text written by the program carries one final NUL

    bool operator==(const RegValue&) const = default;
};

struct RegKey {
    std::string path; // levels joined by "\", "" for the hive's root
    std::vector<RegValue> values;
};

// What an edit did to the tree.
enum class RegEdit { Unchanged, Changed, Refused };

class RegTree {
public:
    // Keys in the order in which they were created (the file's order).
    const std::vector<RegKey>& keys() const { return keys_; }

    // True for the root, for every key that has a section and for every
    // level above one (a key implies its parents).
    bool hasKey(std::string_view path) const;
    // The key's own section, or nullptr when it has none.
    const RegKey* findKey(std::string_view path) const;
    const RegValue* findValue(std::string_view path, std::string_view name) const;
    // The place of the key's own section in keys(), or npos.
    std::size_t keyIndex(std::string_view path) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Creates the key and every missing level above it, each with its own
    // section.
    RegEdit createKey(std::string_view path);
    // Gives the key a section of its own without touching the levels above
    // (reading a file: its sections are kept as they are).
    RegEdit addSection(std::string_view path);
    // Adds or replaces the value; Refused when the key does not exist or the
    // name cannot be stored.
    RegEdit setValue(std::string_view path, RegValue value);
    // The same for the section at `index` in keys() (a reader adding value
    // after value to one key).
    RegEdit setValueAt(std::size_t index, RegValue value);
    RegEdit deleteValue(std::string_view path, std::string_view name);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    template <typename T>
    using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

    // Every lookup goes through these indexes, so that reading or changing
    // one value costs the same in a large file as in a small one.
    std::vector<RegKey> keys_;
    std::vector<TextMap<std::size_t>> valueIndex_; // per section: value name -> place in values
    TextMap<std::size_t> sectionIndex_;            // folded key path -> place in keys_
    std::unordered_set<std::string, TextHash, std::equal_to<>> levels_; // folded paths above a section
};

// "A\\B\" and "\A\B" name the same key as "A\B": empty levels are dropped.
std::string NormalizeKeyPath(std::string_view path);
// Compares two normalized key paths, ignoring the case of ASCII letters.
bool SameKeyPath(std::string_view a, std::string_view b);
// True when a key path or value name can be stored: it holds no line break
// and no NUL.
bool IsStorableName(std::string_view name);
// True when a text can be written inside quotes: valid UTF-8 without line
// breaks or other control characters (a tab is allowed).
bool IsPlainText(std::string_view text);

} // namespace kes::platform
