#pragma once
// The broad kind of a file, told by its extension: what the treemap colours
// a folder's files by. No Qt here.
#include <cstdint>
#include <string_view>

namespace kes {

enum class FileGroup : std::uint8_t {
    None, // no file counted
    Documents,
    Images,
    Audio,
    Video,
    Archives,
    Code,
    Programs,
    Other,
};
inline constexpr int kFileGroupCount = 9;

// The group of a file name, by its extension (case does not matter); a name
// without a known extension is Other.
[[nodiscard]] FileGroup GroupOfFileName(std::string_view name);
// "Documents", "Images" ... as the legend shows them.
[[nodiscard]] const char* FileGroupTitle(FileGroup group);

} // namespace kes
