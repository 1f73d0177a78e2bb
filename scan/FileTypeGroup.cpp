/*
 * Tells a file's group from its extension with a number lookup instead of string compares. At
 * compile time each extension of the table is packed into a 64-bit key and the keys are sorted;
 * GroupOfFileName packs a name's lowered extension the same way and binary-searches for it. A
 * static check stops the build when an extension is empty, longer than 8, uppercase, or packs to
 * the same key as another. FileGroupTitle gives the legend text of each group.
 */
#include "scan/FileTypeGroup.h"

#include <algorithm>
#include <array>

namespace kes {
namespace {

struct ExtensionGroup {
    std::string_view extension;
    FileGroup group;
};

// In the order of the extensions, for the reader; the lookup sorts its own table.
constexpr std::array kExtensions = std::to_array<ExtensionGroup>({
    {"7z", FileGroup::Archives},    {"a", FileGroup::Programs},      {"aac", FileGroup::Audio},
    {"appimage", FileGroup::Programs}, {"avi", FileGroup::Video},    {"bin", FileGroup::Programs},
    {"bmp", FileGroup::Images},     {"bz2", FileGroup::Archives},    {"c", FileGroup::Code},
    {"cc", FileGroup::Code},        {"cpp", FileGroup::Code},        {"css", FileGroup::Code},
    {"csv", FileGroup::Documents},  {"deb", FileGroup::Archives},    {"dll", FileGroup::Programs},
    {"doc", FileGroup::Documents},  {"docx", FileGroup::Documents},  {"exe", FileGroup::Programs},
    {"flac", FileGroup::Audio},     {"gif", FileGroup::Images},      {"go", FileGroup::Code},
    {"gz", FileGroup::Archives},    {"h", FileGroup::Code},          {"hpp", FileGroup::Code},
    {"htm", FileGroup::Documents},  {"html", FileGroup::Documents},  {"ico", FileGroup::Images},
    {"iso", FileGroup::Archives},   {"jar", FileGroup::Archives},    {"java", FileGroup::Code},
    {"jpeg", FileGroup::Images},    {"jpg", FileGroup::Images},      {"js", FileGroup::Code},
    {"json", FileGroup::Documents}, {"m4a", FileGroup::Audio},       {"md", FileGroup::Documents},
    {"mkv", FileGroup::Video},      {"mov", FileGroup::Video},       {"mp3", FileGroup::Audio},
    {"mp4", FileGroup::Video},      {"mpeg", FileGroup::Video},      {"mpg", FileGroup::Video},
    {"o", FileGroup::Programs},     {"odp", FileGroup::Documents},   {"ods", FileGroup::Documents},
    {"odt", FileGroup::Documents},  {"ogg", FileGroup::Audio},       {"opus", FileGroup::Audio},
    {"pdf", FileGroup::Documents},  {"pl", FileGroup::Code},         {"png", FileGroup::Images},
    {"ppt", FileGroup::Documents},  {"pptx", FileGroup::Documents},  {"py", FileGroup::Code},
    {"pyc", FileGroup::Programs},   {"rar", FileGroup::Archives},    {"rb", FileGroup::Code},
    {"rpm", FileGroup::Archives},   {"rs", FileGroup::Code},         {"sh", FileGroup::Code},
    {"so", FileGroup::Programs},    {"svg", FileGroup::Images},      {"tar", FileGroup::Archives},
    {"tgz", FileGroup::Archives},   {"tif", FileGroup::Images},      {"tiff", FileGroup::Images},
    {"ts", FileGroup::Code},        {"ttf", FileGroup::Other},       {"txt", FileGroup::Documents},
    {"wav", FileGroup::Audio},      {"webm", FileGroup::Video},      {"webp", FileGroup::Images},
    {"wmv", FileGroup::Video},      {"xls", FileGroup::Documents},   {"xlsx", FileGroup::Documents},
    {"xml", FileGroup::Documents},  {"xz", FileGroup::Archives},     {"zip", FileGroup::Archives},
    {"zst", FileGroup::Archives},
});

// An extension of at most 8 characters packed into one number, the first in
// the lowest byte: a scan asks for every file it keeps, so the lookup
// compares numbers, not strings.
constexpr std::uint64_t Packed(std::string_view extension) {
    // The first character sits in the lowest byte: for "mp3", 'm' fills bits 0-7, 'p' bits 8-15
    // and '3' bits 16-23, and the bytes past the extension stay 0.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < extension.size(); ++i)
        key |= std::uint64_t(static_cast<unsigned char>(extension[i])) << (8 * i);
    return key;
}

struct PackedGroup {
    std::uint64_t key;
    FileGroup group;
};

// This is evaluated at compile time, and it is sorted by key so that lower_bound can search it.
constexpr auto kPacked = [] {
    std::array<PackedGroup, kExtensions.size()> table{};
    for (std::size_t i = 0; i < kExtensions.size(); ++i)
        table[i] = {Packed(kExtensions[i].extension), kExtensions[i].group};
    // The table is sorted by key, not by text, because alphabetical order is not the order of the
    // packed numbers: the first letter is the lowest byte.
    std::sort(table.begin(), table.end(),
              [](const PackedGroup& a, const PackedGroup& b) { return a.key < b.key; });
    return table;
}();

// Every extension fits the 8 bytes of a key, lowered, and no two are alike:
// a name's key then matches at most one.
constexpr bool KeysFitAndDiffer() {
    for (const ExtensionGroup& e : kExtensions) {
        if (e.extension.empty() || e.extension.size() > 8) return false;
        for (const char c : e.extension)
            if (c >= 'A' && c <= 'Z') return false;
    }
    // After the sort, equal keys would sit side by side, so checking neighbours finds every
    // duplicate.
    for (std::size_t i = 1; i < kPacked.size(); ++i)
        if (kPacked[i - 1].key == kPacked[i].key) return false;
    return true;
}
static_assert(KeysFitAndDiffer(), "every extension has a key of its own");

} // namespace

FileGroup GroupOfFileName(std::string_view name) {
    // Shared libraries carry their version after the extension: libz.so.1.3.
    const auto so = name.find(".so.");
    // The check so > 0 keeps a name that starts with ".so." out. Any other name holding ".so." is
    // a program, whatever follows it.
    if (so != std::string_view::npos && so > 0) return FileGroup::Programs;
    const auto dot = name.rfind('.');
    // A name is Other when it has no dot, when its only dot starts it (".bashrc"), when it ends in
    // a dot, or when its extension has more than 8 characters and cannot be a key. With rfind,
    // "a.tar.gz" looks up "gz".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ||
        name.size() - dot - 1 > 8)
        return FileGroup::Other;
    // Lowered as ASCII: every extension of the table is ASCII.
    std::uint64_t key = 0;
    for (std::size_t i = dot + 1, shift = 0; i < name.size(); ++i, shift += 8) {
        auto c = static_cast<unsigned char>(name[i]);
        // Only ASCII letters are lowered and other bytes stay as they are, so "Photo.JPG" packs as
        // "jpg" and is Images.
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
        key |= std::uint64_t(c) << shift;
    }
    const auto it = std::lower_bound(kPacked.begin(), kPacked.end(), key,
                                     [](const PackedGroup& e, std::uint64_t k) { return e.key < k; });
    // lower_bound gives the first key not below this one, and only an equal key is a hit.
    return it != kPacked.end() && it->key == key ? it->group : FileGroup::Other;
}

const char* FileGroupTitle(FileGroup group) {
    switch (group) {
    case FileGroup::None: return "No files";
    case FileGroup::Documents: return "Documents";
    case FileGroup::Images: return "Images";
    case FileGroup::Audio: return "Audio";
    case FileGroup::Video: return "Video";
    case FileGroup::Archives: return "Archives";
    case FileGroup::Code: return "Source code";
    case FileGroup::Programs: return "Programs and libraries";
    case FileGroup::Other: return "Other";
    }
    // A value outside the named groups gets an empty title.
    return "";
}

} // namespace kes
