#pragma once
// The file search: walks the tree below a location and lists the files or
// the folders whose names match (or do not match) a wildcard pattern, pass
// the attribute filter and, optionally, a date test. No Qt here: the texts
// shown for the counts are made in SearchTexts.h.
//
// The walk is the shared directory walk (platform/DirWalk.h): folders are
// read on worker threads, in no fixed order, but the hits are handed on in
// the order of a single-threaded depth-first walk, the same on every run. An
// entry's details are read only when its name can make it a hit.
#include "platform/FileTime.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes::mSearch {

// What the user chose on the tab, read when a search starts.
struct SearchOptions {
    bool MatchCriteria = true;   // "Matching Criteria"; clear: "Not Matching Criteria"
    bool IncludeFiles = true;    // "Files and Folders" or "Files Only"
    bool IncludeFolders = false; // "Files and Folders" or "Folders Only"
    // Extra options. Subfolders: search below the location too. The other
    // four admit entries with that attribute; they never require it.
    bool Subfolders = true;
    bool Hidden = true;
    bool Temporary = true;
    bool ReadOnly = true;
    bool System = true;
};

// The date test (DateMode) and the time it reads (DateKind).
enum class DateTest : std::int16_t { None = 0, Before = 1, After = 2, Between = 3 };
enum class TimeKind : std::int16_t { Modified = 0, Created = 1, Accessed = 2 };

// A calendar date without a time of day (proleptic Gregorian, with a year 0).
struct CalendarDate {
    std::int64_t Year = 1970;
    int Month = 1; // 1 to 12
    int Day = 1;   // 1 to 31
    auto operator<=>(const CalendarDate&) const = default;
};

// The local calendar date of a time stamp (which must be set).
[[nodiscard]] CalendarDate LocalDateOf(platform::FileTime time);

// One record for the whole search.
struct SearchState {
    std::string Path;    // the location, raw bytes
    std::string Pattern; // the name pattern as typed
    DateTest DateMode = DateTest::None;
    TimeKind DateKind = TimeKind::Modified;
    CalendarDate Date1;
    CalendarDate Date2;

    // Results. A file listed under several hard links adds its bytes once.
    std::uint64_t TotalBytes = 0;  // sum of the sizes of the files listed
    std::uint64_t FolderCount = 0; // subfolder entries met, listed or not
    std::uint64_t FileCount = 0;   // files listed
    std::uint64_t FoundCount = 0;  // files and folders listed
    std::int64_t ElapsedMs = 0;    // time of the walk
    bool Cancelled = false;
};

// Whether a time stamp passes the state's date test: an unset time passes;
// otherwise its local calendar date d passes Before when d <= Date1, After
// when d >= Date1, Between when Date1 <= d <= Date2; no test passes all.
// Bounds are inclusive and whole days.
[[nodiscard]] bool DateMatches(platform::FileTime time, const SearchState& state);

// One row found.
struct SearchHit {
    std::uint32_t nameOffset = 0; // into FolderHits::names
    std::uint32_t nameLength = 0;
    bool isFolder = false;
    std::uint64_t bytes = 0; // 0 for a folder
    platform::FileTime modified = platform::kNoTime;
    platform::FileTime created = platform::kNoTime;
    platform::FileTime accessed = platform::kNoTime;
};

// Hits that follow each other in the search's order and lie in one folder.
struct FolderHits {
    std::string folder; // the folder holding them: no trailing "/" except the root "/"
    std::string names;  // the names back to back, raw bytes
    std::vector<SearchHit> hits;

    [[nodiscard]] std::string_view Name(const SearchHit& hit) const {
        return {names.data() + hit.nameOffset, hit.nameLength};
    }
};

struct SearchProgress {
    std::uint64_t FoundCount = 0;
    std::uint64_t FolderCount = 0;
};

// Receives what a search produces, always on the thread that runs it: new
// hits and the counts a few times a second, and once more at the end.
//
// The hits come in depth-first order: a folder's files in listing order (the
// order the directory read returns), then its subfolder entries in listing
// order, each subfolder (when it is a hit) directly followed by the hits
// below it. Each batch goes on where the previous one ended. A cancelled
// search gives the hits of the folders it read, in the same order.
class SearchSink {
public:
    virtual ~SearchSink() = default;
    virtual void OnHits(std::vector<FolderHits>&& /*batch*/) {}
    virtual void OnProgress(const SearchProgress&) {}
    // Every hit has been handed on (the last OnHits and OnProgress came
    // before); the search only frees its walk after this.
    virtual void OnAllHits() {}
};

struct SearchRunOptions {
    unsigned threads = 0; // 0: the walk's default
    std::chrono::milliseconds progressInterval{50};
};

// Walks state.Path (only the location itself, and its direct subfolders as
// candidates, when Subfolders is clear), lists the hits into the sink and
// fills the state's counts. Stops soon after `cancel` is set; what was
// listed stays listed and state.Cancelled tells.
void SearchFolderTree(SearchState& state, const SearchOptions& options,
                      const std::atomic<bool>& cancel, SearchSink& sink,
                      const SearchRunOptions& runOptions = {});

// The whole search: counts reset, the walk timed into state.ElapsedMs.
void RunSearch(SearchState& state, const SearchOptions& options, const std::atomic<bool>& cancel,
               SearchSink& sink, const SearchRunOptions& runOptions = {});

} // namespace kes::mSearch
