/*
 * Scans a folder tree in two stages. First a multi-threaded walk runs a visitor on each folder,
 * which gathers the folder's files into a payload and keeps running counts for progress. Then a
 * single-threaded depth-first pass over the finished walk tree turns each folder into a row. Each
 * hard-linked file counts once, by the first link met in that pass's order. RunFolderScan then
 * hands the sink the summary, the rows and any kept files, and frees the walk tree last.
 */
#include "scan/mSearchFolder.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kes::mSearchFolder {
namespace {

using platform::EntryKind;
using platform::FolderOutcome;
using platform::WalkFolder;

// Runs on the walk's worker threads: gathers each folder's files and keeps
// running counts for the progress texts.
class FolderSizeVisitor final : public platform::FolderVisitor {
public:
    // With an arena, each folder's files are kept in it too.
    explicit FolderSizeVisitor(FileArena* keep) : keep_(keep) {}

    // Subfolders are only counted. Files with one link are summed here. Files with several links
    // are stored with device and inode, so the assembly pass can decide which link counts. The
    // result becomes the folder's payload for AssembleRows to take.
    void VisitFolder(WalkFolder& folder, platform::FolderListing& entries) override {
        auto files = std::make_unique<FolderFiles>();
        std::uint64_t subfolders = 0;
        std::uint64_t linkedBytesFirstSeen = 0;
        // Room kept by the walk's thread from one folder to the next.
        thread_local std::vector<FileList::Entry> kept;
        thread_local std::vector<std::uint32_t> keptOfLinked; // the place in `kept` of each linked file
        thread_local std::vector<std::uint32_t> order;
        // These vectors outlive the call on each walk thread, so the previous folder's entries are
        // dropped here before reuse.
        kept.clear();
        keptOfLinked.clear();
        for (std::size_t i = 0; i < entries.Size(); ++i) {
            if (entries.Kind(i) == EntryKind::Directory) {
                ++subfolders;
                continue;
            }
            const platform::EntryStat* st = entries.Stat(i);
            if (!st) continue; // vanished since it was listed
            ++files->fileCount;
            // The listing index decides ties between equal-sized files: the lower index wins.
            const auto position = static_cast<std::uint32_t>(i);
            if (keep_) kept.push_back({st->size, entries.Name(i)});
            // An entry whose stat mode says directory is summed as a single-link file, even with a
            // link count above 1.
            if (st->nlink > 1 && platform::KindFromMode(st->mode) != EntryKind::Directory) {
                FolderFiles::LinkedFile f;
                f.bytes = st->size;
                f.position = position;
                f.name.assign(entries.Name(i));
                f.dev = st->dev;
                f.ino = st->ino;
                if (FirstMeetForProgress(f.dev, f.ino)) linkedBytesFirstSeen += f.bytes;
                // The linked file's entry was the last one pushed into kept, so keptOfLinked stays
                // parallel to files->linked.
                if (keep_) keptOfLinked.push_back(std::uint32_t(kept.size() - 1));
                files->linked.push_back(std::move(f));
            } else {
                files->singleLinkBytes += st->size;
                // Strictly greater keeps the first of equal sizes. Since bytes start at 0, an
                // empty file never becomes the largest.
                if (st->size > files->largestSingleLink.bytes) {
                    files->largestSingleLink.bytes = st->size;
                    files->largestSingleLink.position = position;
                    files->largestSingleLink.name.assign(entries.Name(i));
                }
            }
        }
        if (keep_) {
            // order maps an index in kept to its place in the written list. Each linked file's
            // keptAt is translated through it, so SumFolderFiles can zero the right entry.
            files->kept = FileList::Write(*keep_, kept, &order);
            for (std::size_t k = 0; k < keptOfLinked.size(); ++k)
                files->linked[k].keptAt = order[keptOfLinked[k]];
        }
        // Relaxed atomics suffice: each counter is a plain sum that is read on its own for
        // progress.
        bytes_.fetch_add(files->singleLinkBytes + linkedBytesFirstSeen, std::memory_order_relaxed);
        files_.fetch_add(files->fileCount, std::memory_order_relaxed);
        // Only subfolders are added, so the root is never counted, matching FolderCount.
        folders_.fetch_add(subfolders, std::memory_order_relaxed);
        folder.payload = std::move(files);
    }

    FolderScanProgress Progress() const {
        return {bytes_.load(std::memory_order_relaxed), folders_.load(std::memory_order_relaxed),
                files_.load(std::memory_order_relaxed)};
    }

private:
    // Only for the running total: which link of a file counts in the result
    // is decided later, in the tree's order.
    bool FirstMeetForProgress(std::uint64_t dev, std::uint64_t ino) {
        std::lock_guard lock(linksMutex_);
        return linksSeen_.FirstMeet(dev, ino);
    }

    // Null when the scan keeps only sums.
    FileArena* keep_;
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::uint64_t> files_{0};
    std::atomic<std::uint64_t> folders_{0};
    // The set is shared by every walk thread, so each lookup takes the mutex.
    std::mutex linksMutex_;
    platform::InodeSet linksSeen_;
};

// A '/' is added only when the folder does not already end in one. So "/" with "usr" gives "/usr",
// and an empty folder gives "/usr" too.
std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

FolderRow RowOf(const WalkFolder& folder, const std::string& displayPath, std::uint64_t bytes) {
    FolderRow row;
    row.Path = displayPath;
    row.Bytes = bytes;
    // For an unreadable folder or an unknown stat, the times stay kNoTime.
    if (folder.statKnown && folder.outcome != FolderOutcome::Unreadable) {
        row.Modified = folder.stat.modified;
        row.Created = folder.stat.created;
        row.Accessed = folder.stat.accessed;
    }
    return row;
}

// Visits the finished walk depth-first, root first, subfolders in listing
// order: the order a single-threaded walk would have met them.
// `foldersFound` is the number of subfolders the walk met: room for every
// row is made at once, as a growing table would for a while hold its old
// rows and half as many again beside the new ones, at a large scan's peak.
FolderRowTable AssembleRows(FolderScanState& state, WalkFolder& root, std::uint64_t foldersFound,
                            FolderFileTable* kept) {
    FolderRowTable rows;
    // A missing root yields an empty table.
    if (root.outcome == FolderOutcome::Missing) return rows;
    rows.reserve(static_cast<std::size_t>(foldersFound) + 1);
    // This set is separate from the visitor's. Here the first link in depth-first order is the one
    // that counts, whichever thread read it first.
    platform::InodeSet linksSeen;
    struct Pending {
        WalkFolder* folder;
        std::string path;
        std::uint32_t parent;
    };
    std::vector<Pending> stack;
    stack.push_back({&root, DisplayPath(root.name), FolderRow::kNoParent});
    while (!stack.empty()) {
        Pending item = std::move(stack.back());
        stack.pop_back();
        WalkFolder& folder = *item.folder;
        // Counted before the cancel check, so folders the walk listed but never entered still add
        // to FolderCount, though they get no row and their children are not visited.
        if (folder.parent) ++state.FolderCount;
        if (folder.outcome == FolderOutcome::Pending) continue; // the cancel came first

        // A missing or foreign payload gives null, which SumFolderFiles treats as a folder with no
        // files.
        const auto* files = dynamic_cast<const FolderFiles*>(folder.payload.get());
        const FolderFiles::File* largest = SumFolderFiles(state, files, item.path, linksSeen);
        // SumFolderFiles has just set CurrentFolderBytes to this folder's own sum.
        FolderRow& row = rows.emplace_back(RowOf(folder, item.path, state.CurrentFolderBytes));
        row.Files = files ? files->fileCount : 0;
        row.Parent = item.parent;
        if (largest) row.LargestFileGroup = GroupOfFileName(largest->name);
        if (kept) kept->AddRow(files ? files->kept : nullptr);
        // Freed as soon as its row exists, so the file payloads shrink while the table grows.
        folder.payload.reset();

        // Children record this index as their parent and are pushed after it, so their rows always
        // come later, as AddSubtreeTotals requires.
        const auto self = static_cast<std::uint32_t>(rows.size() - 1);
        // Pushed in reverse so the first listed child is popped first.
        for (auto it = folder.children.rbegin(); it != folder.children.rend(); ++it)
            stack.push_back({it->get(), JoinPath(item.path, (*it)->name), self});
    }
    AddSubtreeTotals(rows);
    return rows;
}

} // namespace

// Zero subfolders would divide by zero, so the total is returned: 1,000 bytes in 4 subfolders
// gives 250, in none 1,000.
double AverageFolderBytes(const FolderScanState& state) {
    const auto total = static_cast<double>(state.TotalBytes);
    return state.FolderCount > 0 ? total / static_cast<double>(state.FolderCount) : total;
}

double AverageFileBytes(const FolderScanState& state) {
    const auto total = static_cast<double>(state.TotalBytes);
    return state.FileCount > 0 ? total / static_cast<double>(state.FileCount) : total;
}

// Strips trailing slashes but never the last character: "/usr//" becomes "/usr" and "///" becomes
// "/". An empty string stays empty.
std::string DisplayPath(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void AddSubtreeTotals(FolderRowTable& rows) {
    // Totals restart from each row's own values, so running this twice does not double them.
    for (FolderRow& r : rows) {
        r.TotalBytes = r.Bytes;
        r.TotalFiles = r.Files;
    }
    // Walking from the end, every descendant (all at higher indices) has finished adding before a
    // row adds itself to its parent. Example: root 10, child 5, grandchild 3. The grandchild makes
    // the child 8, then the child makes the root 18. Rows whose Parent is not earlier are skipped.
    for (std::size_t i = rows.size(); i-- > 0;) {
        const FolderRow& r = rows[i];
        if (r.Parent == FolderRow::kNoParent || r.Parent >= i) continue;
        rows[r.Parent].TotalBytes += r.TotalBytes;
        rows[r.Parent].TotalFiles += r.TotalFiles;
    }
}

const FolderFiles::File* SumFolderFiles(FolderScanState& state, const FolderFiles* files,
                                        const std::string& displayPath,
                                        platform::InodeSet& linksSeen) {
    std::uint64_t folderBytes = 0;
    const FolderFiles::File* largest = nullptr;
    if (files) {
        state.FileCount += files->fileCount;
        folderBytes = files->singleLinkBytes;
        // bytes 0 marks that the folder has no single-link file to offer.
        if (files->largestSingleLink.bytes > 0) largest = &files->largestSingleLink;
        std::vector<std::uint32_t> laterLinksKept;
        for (const auto& f : files->linked) {
            // Later links of a file count as files of 0 bytes.
            if (!linksSeen.FirstMeet(f.dev, f.ino)) {
                // Its entry in the kept list is collected for zeroing, so the kept file sizes add
                // up to the counted bytes.
                if (f.keptAt != FileList::kNotKept) laterLinksKept.push_back(f.keptAt);
                continue;
            }
            folderBytes += f.bytes;
            // Empty files are counted but never become the largest.
            if (f.bytes == 0) continue;
            // Linked and single-link files compete together; on equal bytes the lower listing
            // index wins.
            if (!largest || f.bytes > largest->bytes ||
                (f.bytes == largest->bytes && f.position < largest->position))
                largest = &f;
        }
        if (!laterLinksKept.empty()) {
            std::sort(laterLinksKept.begin(), laterLinksKept.end());
            FileList(files->kept).ClearBytes(laterLinksKept);
        }
    }
    state.TotalBytes += folderBytes;
    // Strictly greater, so on ties the folder met first in depth-first order keeps the title.
    if (largest && largest->bytes > state.LargestFileBytes) {
        state.LargestFileBytes = largest->bytes;
        state.LargestFileName = largest->name;
        state.LargestFileLocation = displayPath;
    }
    if (folderBytes > state.LargestFolderBytes) {
        state.LargestFolderBytes = folderBytes;
        state.LargestFolderName = displayPath;
    }
    state.CurrentFolderBytes = folderBytes;
    state.CurrentFolderName = displayPath;
    return largest;
}

namespace {

// The walk's tree beside the rows made from it.
struct Scanned {
    // Kept beside the rows so that RunFolderScan can free it after the sink has the rows.
    std::unique_ptr<WalkFolder> tree;
    FolderRowTable rows;
};

Scanned WalkAndAssemble(FolderScanState& state, const std::atomic<bool>& cancel,
                        FolderScanSink& sink, const FolderScanOptions& options,
                        FolderFileTable* files) {
    FolderSizeVisitor visitor(files ? &files->Arena() : nullptr);
    platform::WalkOptions walkOptions;
    walkOptions.threads = options.threads;
    // The visitor needs every file's size, mode, link count, device and inode from Stat; entries
    // without a stat are skipped.
    walkOptions.statEveryEntry = true;
    walkOptions.tickInterval = options.progressInterval;
    // Captures the visitor by reference; the walk ends before the visitor goes out of scope.
    walkOptions.onTick = [&] { sink.OnProgress(visitor.Progress()); };
    Scanned scanned;
    scanned.tree = platform::WalkTree(state.Path, visitor, cancel, walkOptions);
    // The visitor's subfolder count sizes the row table's reservation up front.
    scanned.rows = AssembleRows(state, *scanned.tree, visitor.Progress().FolderCount, files);
    return scanned;
}

} // namespace

FolderRowTable ScanFolderTree(FolderScanState& state, const std::atomic<bool>& cancel,
                              FolderScanSink& sink, const FolderScanOptions& options,
                              FolderFileTable* files) {
    return WalkAndAssemble(state, cancel, sink, options, files).rows;
}

FolderScanState RunFolderScan(const std::string& rootFolder, const std::atomic<bool>& cancel,
                              FolderScanSink& sink, const FolderScanOptions& options) {
    FolderScanState state;
    state.Path = rootFolder;
    std::optional<FolderFileTable> files;
    if (options.keepFiles) files.emplace();
    Scanned scanned = WalkAndAssemble(state, cancel, sink, options, files ? &*files : nullptr);
    // Read once the walk and assembly are over, so a cancel arriving at any time before this marks
    // the state.
    state.Cancelled = cancel.load();
    // The order the sink relies on: summary, then rows, then files.
    sink.OnSummary(state);
    sink.OnRows(std::move(scanned.rows));
    if (files) sink.OnFiles(std::move(*files));
    // The walk's tree (a node for every folder) is freed only now: a sink
    // that hands the rows on to another thread has them taken in meanwhile.
    scanned.tree.reset();
    return state;
}

} // namespace kes::mSearchFolder
