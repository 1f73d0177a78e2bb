#include "scan/FileTypeGroup.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kes {
namespace {

struct ExtensionGroup {
    std::string_view extension;
    FileGroup group;
};

// Kept sorted by extension for the binary search below.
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

constexpr bool SortedByExtension() {
    for (std::size_t i = 1; i < kExtensions.size(); ++i)
        if (!(kExtensions[i - 1].extension < kExtensions[i].extension)) return false;
    return true;
}
static_assert(SortedByExtension(), "the extension table stays sorted");

} // namespace

FileGroup GroupOfFileName(std::string_view name) {
    // Shared libraries carry their version after the extension: libz.so.1.3.
    const auto so = name.find(".so.");
    if (so != std::string_view::npos && so > 0) return FileGroup::Programs;
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ||
        name.size() - dot - 1 > 8)
        return FileGroup::Other;
    // At most 8 characters: lowered in place, no allocation (once per folder
    // of a scan).
    char lowered[8];
    const std::string_view raw = name.substr(dot + 1);
    for (std::size_t i = 0; i < raw.size(); ++i)
        lowered[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(raw[i])));
    const std::string_view ext(lowered, raw.size());
    const auto it = std::lower_bound(
        kExtensions.begin(), kExtensions.end(), std::string_view(ext),
        [](const ExtensionGroup& e, std::string_view v) { return e.extension < v; });
    return it != kExtensions.end() && it->extension == ext ? it->group : FileGroup::Other;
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
    return "";
}

} // namespace kes
