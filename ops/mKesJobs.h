#pragma once
// Building the job list: one row per checked result row, in the list's
// display order, with the destination folder each item goes to under the
// three structures. Everything is computed from the values the result rows
// keep (name and folder bytes, the type text, time stamps), never from the
// texts a list shows. No Qt here: the month names and the type-name lookup
// come from the caller.
#include "ops/KesJob.h"
#include "platform/FileTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kes::ops::mKesJobs {

// One checked row of a result list.
struct SourceRow {
    // Search list: the name; Folders list: the folder's full path.
    std::string_view name;
    // Search list: the folder holding the item (no trailing "/" but for "/").
    std::string_view folder;
    std::string_view type; // the Type column's text
    bool isFolder = false; // the Type column reads "File Folder"
    platform::FileTime created = platform::kNoTime;
    platform::FileTime modified = platform::kNoTime;
    platform::FileTime accessed = platform::kNoTime;
};

using MonthNames = std::array<std::string, 12>; // January first, as the locale names them
// The type name of a file, from its full path, for a row that has no type text.
using TypeLookup = std::function<std::string(const std::string& fullPath)>;

struct BuildContext {
    SourceKind kind = SourceKind::SearchFilesOnly;
    // The folder the scan or search ran on, as it ran (raw bytes, absolute).
    std::string sourceRoot;
    MonthNames months;
    TypeLookup typeOf;
};

struct BuildOutcome {
    std::vector<KesJobRow> rows;
    // Rows that did not lie below the source root: no job row is built for
    // them (they cannot come from a scan or search of that root).
    std::uint64_t outsideRoot = 0;
};

// The job rows for `rows` (already only the checked ones, in display order).
[[nodiscard]] BuildOutcome LoadJobItems(std::span<const SourceRow> rows, const KesOptions& options,
                                        const BuildContext& context);

enum class DatePart { Year, Month };
// The folder name of a Year or Month level: the 4-digit year or the month's
// name of the time's local calendar date; "No Year" / "No Month" when unset.
[[nodiscard]] std::string DatePartFolderName(platform::FileTime date, DatePart part,
                                             const MonthNames& months);

// A type text as one folder name: "/" becomes "-", and a name that would
// step up or stay ("." or "..", or empty) becomes "-".
[[nodiscard]] std::string TypeFolderName(std::string_view type);

// `path` with one "/" at its end.
[[nodiscard]] std::string AddBackslash(std::string_view path);

// The part of `folder` below `root`, compared by path components (repeated
// and trailing "/" do not count): "" for the root itself, else the
// components joined by "/" with a "/" at the end. Nothing when `folder` is
// not `root` or below it.
[[nodiscard]] std::optional<std::string> RelativeBelow(std::string_view root,
                                                       std::string_view folder);

} // namespace kes::ops::mKesJobs
