#pragma once
// One row of a result list as the list keeps it: 56 bytes plus its name
// bytes, which lie elsewhere (in the list's name blocks). A time keeps its
// whole seconds only (the columns show and sort by the minute), and whether
// it is set is a bit of its own, so that every second a file system can
// store stays a time.
#include "platform/FileTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kes {

enum class RowKind : std::uint8_t { File, Folder };

struct ResultRow {
    // The slots of the three times.
    static constexpr int kModified = 0;
    static constexpr int kCreated = 1;
    static constexpr int kAccessed = 2;

    const char* name;
    std::uint64_t bytes;
    std::int64_t seconds[3]; // modified, created, accessed
    std::uint32_t nameLen;
    std::uint32_t folder;
    std::uint32_t type; // 0: none given
    RowKind kind;
    bool checked;
    std::uint8_t timesSet; // bit i: seconds[i] holds a time

    // An unchecked row whose name bytes are already stored at `name`.
    static ResultRow Make(std::string_view name, std::uint32_t folder, std::uint32_t type,
                          std::uint64_t bytes, platform::FileTime modified,
                          platform::FileTime created, platform::FileTime accessed,
                          RowKind kind) {
        ResultRow r{};
        r.name = name.data();
        r.nameLen = static_cast<std::uint32_t>(name.size());
        r.folder = folder;
        r.type = type;
        r.bytes = bytes;
        r.setTime(kModified, modified);
        r.setTime(kCreated, created);
        r.setTime(kAccessed, accessed);
        r.kind = kind;
        r.checked = false;
        return r;
    }

    void setTime(int slot, platform::FileTime t) {
        if (platform::IsSet(t)) {
            seconds[slot] = t.seconds;
            timesSet |= std::uint8_t(1u << slot);
        } else {
            seconds[slot] = 0;
            timesSet &= std::uint8_t(~(1u << slot));
        }
    }
    [[nodiscard]] platform::FileTime time(int slot) const {
        if (slot < 0 || !(timesSet & (1u << slot))) return platform::kNoTime;
        return platform::AtSeconds(seconds[slot]);
    }
};

static_assert(sizeof(void*) != 8 || sizeof(ResultRow) == 56, "a row stays compact");

// A list keeps its rows in blocks of this many, which never move.
inline constexpr std::size_t kRowBlockShift = 13;
inline constexpr std::size_t kRowsPerBlock = std::size_t(1) << kRowBlockShift;
using RowBlock = std::unique_ptr<ResultRow[]>;

} // namespace kes
