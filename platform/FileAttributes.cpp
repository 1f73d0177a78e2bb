/*
 * Derives attribute bits for a directory entry from its name, its kind and its permission bits.
 * Each function returns only its own bits, so the three results can be combined with bitwise OR.
 */
#include "platform/FileAttributes.h"

#include <sys/stat.h>

namespace kes::platform {
namespace {

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        // Only the tail is lowercased, and only ASCII letters, so the suffix must be given in
        // lowercase. For example, "A.TMP" matches ".tmp".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

} // namespace

std::uint32_t AttributesOfName(std::string_view name) {
    std::uint32_t attributes = 0;
    if (!name.empty() && name.front() == '.') attributes |= kAttrHidden;
    if (name.ends_with('~') || name.starts_with(".#") || EndsWithNoCase(name, ".tmp") ||
        EndsWithNoCase(name, ".temp") || EndsWithNoCase(name, ".swp"))
        attributes |= kAttrTemporary;
    return attributes;
}

std::uint32_t AttributesOfKind(EntryKind kind) {
    return kind == EntryKind::Other ? kAttrSystem : 0;
}

std::uint32_t AttributesOfMode(std::uint32_t mode) {
    // Only the owner's write bit counts: mode 0444 gives read-only, 0644 gives 0.
    return (mode & S_IWUSR) ? 0 : kAttrReadOnly;
}

} // namespace kes::platform
