#include "search/mSearch.h"

#include "platform/DirWalk.h"
#include "platform/FileAttributes.h"
#include "platform/InodeSet.h"
#include "search/NamePattern.h"
#include "scan/mSearchFolder.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace kes::mSearch {
namespace {

using platform::EntryKind;
using platform::EntryStat;
using platform::FileTime;
using platform::FolderListing;
using platform::WalkFolder;

// How often an entry loop looks at the cancel flag (a power of two).
constexpr std::size_t kCancelPollMask = 63;

// The rules every entry goes through, prepared once per search.
class SearchCriteria {
public:
    SearchCriteria(const SearchState& state, const SearchOptions& options)
        : state_(state), options_(options), pattern_(state.Pattern) {
        if (!options.Hidden) rejectedByName_ |= platform::kAttrHidden;
        if (!options.Temporary) rejectedByName_ |= platform::kAttrTemporary;
    }

    [[nodiscard]] const SearchOptions& Options() const { return options_; }

    // The tests a name alone can answer: the pattern, and the hidden and
    // temporary attributes.
    [[nodiscard]] bool NameCanBeHit(const char* name, std::string_view nameView) const {
        if (pattern_.Matches(name) != options_.MatchCriteria) return false;
        return (platform::AttributesOfName(nameView) & rejectedByName_) == 0;
    }

    [[nodiscard]] bool KindAdmitted(EntryKind kind) const {
        return options_.System || platform::AttributesOfKind(kind) == 0;
    }

    // The tests that need the entry's details: read-only and the date.
    [[nodiscard]] bool DetailsAdmitted(const EntryStat& st) const {
        if (!options_.ReadOnly && platform::AttributesOfMode(st.mode) != 0) return false;
        if (state_.DateMode == DateTest::None) return true;
        return DateMatches(TimeOf(st), state_);
    }

private:
    [[nodiscard]] FileTime TimeOf(const EntryStat& st) const {
        switch (state_.DateKind) {
        case TimeKind::Modified: return st.modified;
        case TimeKind::Created: return st.created;
        case TimeKind::Accessed: return st.accessed;
        }
        return st.modified;
    }

    const SearchState& state_;
    const SearchOptions& options_;
    NamePattern pattern_;
    std::uint32_t rejectedByName_ = 0;
};

void AddHit(FolderHits& out, std::string_view name, const EntryStat& st, bool isFolder) {
    SearchHit hit;
    hit.nameOffset = static_cast<std::uint32_t>(out.names.size());
    hit.nameLength = static_cast<std::uint32_t>(name.size());
    hit.isFolder = isFolder;
    hit.bytes = isFolder ? 0 : st.size;
    hit.modified = st.modified;
    hit.created = st.created;
    hit.accessed = st.accessed;
    out.names.append(name);
    out.hits.push_back(hit);
}

// The display path of a walked folder: the location as given, then the
// names down to it.
std::string FolderPath(const WalkFolder& folder) {
    if (!folder.parent) return mSearchFolder::DisplayPath(folder.name);
    std::string path = FolderPath(*folder.parent);
    if (path.back() != '/') path += '/';
    path += folder.name;
    return path;
}

// The files met so far under several hard links, shared by the walk's
// threads: such a file adds its bytes once, at the first link listed.
class LinkedFiles {
public:
    bool FirstMeet(const EntryStat& st) {
        std::lock_guard lock(mutex_);
        return seen_.FirstMeet(st.dev, st.ino);
    }

private:
    std::mutex mutex_;
    platform::InodeSet seen_;
};

// What one folder adds to the totals.
struct FolderCounts {
    std::uint64_t subfolders = 0;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    bool cancelled = false;
};

// The file pass of one folder: files whose names can be hits are stat'ed and
// tested; every other file costs nothing but the name test.
void SearchFolderFiles(const SearchCriteria& criteria, FolderListing& entries, FolderHits& out,
                       const std::atomic<bool>& cancel, LinkedFiles& links,
                       FolderCounts& counts) {
    if (!criteria.Options().IncludeFiles) return;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        if ((i & kCancelPollMask) == kCancelPollMask && cancel.load(std::memory_order_relaxed)) {
            counts.cancelled = true;
            return;
        }
        if (!criteria.NameCanBeHit(entries.CName(i), entries.Name(i))) continue;
        const EntryKind kind = entries.Kind(i);
        if (kind == EntryKind::Directory || !criteria.KindAdmitted(kind)) continue;
        const EntryStat* st = entries.Stat(i);
        if (!st || !criteria.DetailsAdmitted(*st)) continue;
        AddHit(out, entries.Name(i), *st, false);
        ++counts.files;
        if (st->nlink <= 1 || links.FirstMeet(*st)) counts.bytes += st->size;
    }
}

// What one folder found, kept on its walk node until the hits before it in
// tree order have been handed on: the file hits, then the folder hits, each
// folder hit with the listing position of its entry.
struct FoundInFolder final : platform::WalkPayload {
    FolderHits hits;
    std::size_t firstFolderHit = 0; // index in hits.hits
    std::vector<std::uint32_t> folderHitPositions;
};

// The subfolder pass of one folder: every subfolder entry is counted; those
// whose names pass are folder hits.
void SearchSubfolders(const SearchCriteria& criteria, FolderListing& entries, FoundInFolder& out,
                      const std::atomic<bool>& cancel, FolderCounts& counts) {
    out.firstFolderHit = out.hits.hits.size();
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        if ((i & kCancelPollMask) == kCancelPollMask && cancel.load(std::memory_order_relaxed)) {
            counts.cancelled = true;
            return;
        }
        if (entries.Kind(i) != EntryKind::Directory) continue;
        ++counts.subfolders;
        if (!criteria.Options().IncludeFolders) continue;
        if (!criteria.NameCanBeHit(entries.CName(i), entries.Name(i))) continue;
        const EntryStat* st = entries.Stat(i);
        if (st && !criteria.DetailsAdmitted(*st)) continue;
        // A subfolder whose entry may not be stat'ed (its folder can be
        // listed but not searched) is still a folder: a hit without dates,
        // as it is a row without dates in the folder scan. Its read-only bit
        // is unknown and does not keep it out.
        if (!st && !entries.StatDenied(i)) continue; // vanished
        AddHit(out.hits, entries.Name(i), st ? *st : EntryStat{}, true);
        out.folderHitPositions.push_back(static_cast<std::uint32_t>(i));
    }
}

// Hands the hits on in the order a single-threaded depth-first walk meets
// them: a folder's files in listing order, then its subfolder entries in
// listing order, each subfolder (when it is a hit) followed by everything
// found below it. The walk reads folders on several threads in no fixed
// order, so this follows its tree from the root and stops at the first folder
// the walk has not finished; the next call goes on from there. A folder a
// cancel left unread has nothing to give and is passed over, so a cancelled
// search lists the hits of the folders it read, still in tree order.
class TreeOrderFeed {
public:
    // Moves every hit now in reach into `batch`. With `walkOver` the walk has
    // ended and every folder counts as finished.
    void Advance(WalkFolder* root, bool walkOver, std::vector<FolderHits>& batch) {
        tail_ = nullptr; // a new batch: nothing to append to
        if (!started_) {
            if (!root || !(walkOver || root->Finished())) return;
            started_ = true;
            Enter(*root, batch);
        }
        while (!stack_.empty()) {
            const std::size_t top = stack_.size() - 1;
            WalkFolder& folder = *stack_[top].folder;
            if (stack_[top].nextChild < folder.children.size()) {
                WalkFolder& child = *folder.children[stack_[top].nextChild];
                // The subfolder entries listed up to this one, itself among them.
                GiveFolderHits(stack_[top], child.position, batch);
                if (!(walkOver || child.Finished())) return;
                ++stack_[top].nextChild;
                Enter(child, batch);
                continue;
            }
            GiveFolderHits(stack_[top], UINT32_MAX, batch);
            folder.payload.reset();
            stack_.pop_back();
        }
    }

private:
    struct Frame {
        WalkFolder* folder;
        FoundInFolder* found; // null: nothing found in this folder
        std::size_t nextChild = 0;
        std::size_t nextFolderHit = 0; // index into found->folderHitPositions
    };

    void Enter(WalkFolder& folder, std::vector<FolderHits>& batch) {
        auto* found = dynamic_cast<FoundInFolder*>(folder.payload.get());
        if (found && found->hits.hits.empty()) found = nullptr;
        stack_.push_back({&folder, found});
        if (!found || found->firstFolderHit == 0) return;
        if (found->firstFolderHit == found->hits.hits.size()) {
            // Files only (the usual search): the folder's hits go on whole.
            batch.push_back(std::move(found->hits));
            tail_ = &folder;
            stack_.back().found = nullptr;
            return;
        }
        Give(folder, *found, 0, found->firstFolderHit, batch);
    }

    // The folder hits of `frame` whose entries come at or before `position`.
    void GiveFolderHits(Frame& frame, std::uint32_t position, std::vector<FolderHits>& batch) {
        FoundInFolder* found = frame.found;
        if (!found) return;
        const auto& positions = found->folderHitPositions;
        std::size_t end = frame.nextFolderHit;
        while (end < positions.size() && positions[end] <= position)
            ++end;
        if (end == frame.nextFolderHit) return;
        Give(*frame.folder, *found, found->firstFolderHit + frame.nextFolderHit,
             found->firstFolderHit + end, batch);
        frame.nextFolderHit = end;
    }

    // Copies hits [from, to) of one folder to the end of the batch, into the
    // batch's last entry when that one holds the same folder's hits.
    void Give(const WalkFolder& folder, const FoundInFolder& found, std::size_t from,
              std::size_t to, std::vector<FolderHits>& batch) {
        if (tail_ != &folder) {
            batch.emplace_back().folder = found.hits.folder;
            tail_ = &folder;
        }
        FolderHits& out = batch.back();
        for (std::size_t i = from; i < to; ++i) {
            SearchHit hit = found.hits.hits[i];
            const std::string_view name = found.hits.Name(hit);
            hit.nameOffset = static_cast<std::uint32_t>(out.names.size());
            out.names.append(name);
            out.hits.push_back(hit);
        }
    }

    bool started_ = false;
    std::vector<Frame> stack_;         // the folders entered, root first
    const WalkFolder* tail_ = nullptr; // whose hits the batch's last entry holds
};

// Runs on the walk's worker threads, one folder at a time per thread.
class SearchVisitor final : public platform::FolderVisitor {
public:
    SearchVisitor(const SearchCriteria& criteria, const std::atomic<bool>& cancel,
                  std::atomic<bool>& stopWalk)
        : criteria_(criteria), cancel_(cancel), stopWalk_(stopWalk) {}

    void VisitFolder(WalkFolder& folder, FolderListing& entries) override {
        if (cancel_.load(std::memory_order_relaxed)) {
            stopWalk_ = true;
            return;
        }
        // Without subfolders the walk ends with the location itself; its
        // direct subfolders are still counted and can be hits.
        if (!folder.parent && !criteria_.Options().Subfolders) stopWalk_ = true;

        if (!folder.parent) root_.store(&folder, std::memory_order_release);

        auto found = std::make_unique<FoundInFolder>();
        FolderCounts counts;
        SearchFolderFiles(criteria_, entries, found->hits, cancel_, links_, counts);
        if (!counts.cancelled) SearchSubfolders(criteria_, entries, *found, cancel_, counts);
        if (counts.cancelled) stopWalk_ = true;
        const std::size_t hitCount = found->hits.hits.size();
        if (hitCount) {
            found->hits.folder = FolderPath(folder);
            folder.payload = std::move(found);
        }

        std::lock_guard lock(mutex_);
        folders_ += counts.subfolders;
        files_ += counts.files;
        bytes_ += counts.bytes;
        found_ += hitCount;
    }

    // Hands the hits now in tree order to the sink, with the counts so far.
    // Called on the thread that runs the search; `walk` is the walk's tree
    // once the walk is over.
    void Deliver(SearchSink& sink, WalkFolder* walk = nullptr) {
        std::vector<FolderHits> batch;
        feed_.Advance(walk ? walk : root_.load(std::memory_order_acquire), walk != nullptr, batch);
        SearchProgress progress;
        {
            std::lock_guard lock(mutex_);
            progress = {found_, folders_};
        }
        if (!batch.empty()) sink.OnHits(std::move(batch));
        sink.OnProgress(progress);
    }

    void AddTotals(SearchState& state) {
        std::lock_guard lock(mutex_);
        state.FolderCount += folders_;
        state.FileCount += files_;
        state.TotalBytes += bytes_;
        state.FoundCount += found_;
    }

private:
    const SearchCriteria& criteria_;
    const std::atomic<bool>& cancel_;
    std::atomic<bool>& stopWalk_;

    std::atomic<WalkFolder*> root_{nullptr}; // known once the walk has read it
    TreeOrderFeed feed_;                     // used on the search's thread only

    std::mutex mutex_;
    std::uint64_t folders_ = 0;
    std::uint64_t files_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t found_ = 0;

    LinkedFiles links_;
};

} // namespace

CalendarDate LocalDateOf(FileTime time) {
    const platform::LocalTimeParts local = platform::LocalTimeOf(time.seconds);
    return {local.year, local.month, local.day};
}

bool DateMatches(FileTime time, const SearchState& state) {
    if (!platform::IsSet(time)) return true;
    if (state.DateMode == DateTest::None) return true;
    const CalendarDate d = LocalDateOf(time);
    switch (state.DateMode) {
    case DateTest::Before: return d <= state.Date1;
    case DateTest::After: return d >= state.Date1;
    case DateTest::Between: return state.Date1 <= d && d <= state.Date2;
    case DateTest::None: break;
    }
    return false;
}

void SearchFolderTree(SearchState& state, const SearchOptions& options,
                      const std::atomic<bool>& cancel, SearchSink& sink,
                      const SearchRunOptions& runOptions) {
    const SearchCriteria criteria(state, options);
    // The walk stops entering folders once this is set: after a cancel, or
    // after the location itself when subfolders are not searched.
    std::atomic<bool> stopWalk{false};
    SearchVisitor visitor(criteria, cancel, stopWalk);

    platform::WalkOptions walkOptions;
    walkOptions.threads = runOptions.threads;
    walkOptions.tickInterval = runOptions.progressInterval;
    walkOptions.onTick = [&] {
        if (cancel.load()) stopWalk = true;
        visitor.Deliver(sink);
    };
    const auto walk = platform::WalkTree(state.Path, visitor, stopWalk, walkOptions);
    visitor.Deliver(sink, walk.get());
    visitor.AddTotals(state);
    state.Cancelled = cancel.load();
    sink.OnAllHits();
}

void RunSearch(SearchState& state, const SearchOptions& options, const std::atomic<bool>& cancel,
               SearchSink& sink, const SearchRunOptions& runOptions) {
    state.TotalBytes = state.FolderCount = state.FileCount = state.FoundCount = 0;
    state.Cancelled = false;
    const auto start = std::chrono::steady_clock::now();
    SearchFolderTree(state, options, cancel, sink, runOptions);
    const auto end = std::chrono::steady_clock::now();
    state.ElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
}

} // namespace kes::mSearch
