#pragma once
// The folder size scan: walks a tree, sums the files of each folder, and
// keeps one row per folder plus the totals and the largest folder and file.
// No Qt here: the texts shown for the numbers are made in FolderScanTexts.h.
#include "platform/DirWalk.h"
#include "platform/FileTime.h"
#include "platform/InodeSet.h"
#include "scan/FileTypeGroup.h"
#include "scan/FolderFileTable.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kes::mSearchFolder {

// One record for the whole run. Paths and names are raw bytes. Counts and
// byte sums are exact 64-bit integers.
struct FolderScanState {
    std::string Path;              // the root folder as given
    std::uint64_t FolderCount = 0; // subfolders met (the root is not counted)
    std::uint64_t FileCount = 0;   // files met (links, devices ... count as files)
    std::uint64_t TotalBytes = 0;  // a file with several hard links counts once
    std::uint64_t CurrentFolderBytes = 0;
    std::string CurrentFolderName; // display path of the folder last summed
    std::uint64_t LargestFolderBytes = 0;
    std::string LargestFolderName; // display path; ties keep the first folder
    std::uint64_t LargestFileBytes = 0;
    std::string LargestFileName;     // name only; ties keep the first file
    std::string LargestFileLocation; // display path of the folder holding it
    bool Cancelled = false;
};

// Total bytes per subfolder, or the total when there is no subfolder.
double AverageFolderBytes(const FolderScanState& state);
// Total bytes per file, or the total when there is no file.
double AverageFileBytes(const FolderScanState& state);

// One folder of the tree: its own files' bytes (subfolders not included) and
// the folder's times. A folder that could not be read has 0 bytes and no
// times. The totals add every folder below; a file with several hard links
// counts once in the whole table, in the folder where its link counted.
struct FolderRow {
    static constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
    std::string Path; // display path: no trailing "/" except the root "/"
    std::uint64_t Bytes = 0;
    std::uint64_t Files = 0;       // files directly inside
    std::uint64_t TotalBytes = 0;  // Bytes of this folder and of every folder below
    std::uint64_t TotalFiles = 0;  // Files of this folder and of every folder below
    std::uint32_t Parent = kNoParent; // index of the parent's row in the table
    FileGroup LargestFileGroup = FileGroup::None; // the type of its largest counted file
    platform::FileTime Modified = platform::kNoTime;
    platform::FileTime Created = platform::kNoTime;
    platform::FileTime Accessed = platform::kNoTime;
};
// The rows in depth-first order, root first, subfolders in listing order.
using FolderRowTable = std::vector<FolderRow>;

// The counts so far, reported during the walk.
struct FolderScanProgress {
    std::uint64_t TotalBytes = 0;
    std::uint64_t FolderCount = 0;
    std::uint64_t FileCount = 0;
};

// Receives what a run produces, always on the thread that called
// RunFolderScan: progress a few times a second during the walk, then the
// finished state, then every row in order (OnRows, or OnRow for each), then,
// when they were asked for, the rows' files.
class FolderScanSink {
public:
    virtual ~FolderScanSink() = default;
    virtual void OnProgress(const FolderScanProgress&) {}
    virtual void OnSummary(const FolderScanState&) {}
    virtual void OnRow(const FolderRow&, std::uint64_t /*rowNumber, from 1*/) {}
    // Every row at once, to keep: by default one OnRow per row, in order.
    virtual void OnRows(FolderRowTable&& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            OnRow(rows[i], i + 1);
    }
    virtual void OnFiles(FolderFileTable&&) {}
};

struct FolderScanOptions {
    unsigned threads = 0; // 0: the walk's default
    std::chrono::milliseconds progressInterval{100};
    // Keep every folder's files (bytes, type, name) for the treemap. Off,
    // the scan keeps only sums, and its memory does not grow with the files.
    bool keepFiles = false;
};

// The files directly inside one folder, gathered while the folder is read.
// Files with a single link are summed at once; files with several links are
// kept apart, because which of their links counts depends on the order of
// the whole walk.
struct FolderFiles : platform::WalkPayload {
    struct File {
        std::uint64_t bytes = 0;
        std::uint32_t position = 0; // index in the folder's listing
        std::string name;
    };
    struct LinkedFile : File {
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
        std::uint32_t keptAt = FileList::kNotKept; // its place in `kept`
    };
    std::uint64_t fileCount = 0;
    std::uint64_t singleLinkBytes = 0;
    File largestSingleLink; // the first of the largest; bytes 0 when none
    std::vector<LinkedFile> linked;
    std::byte* kept = nullptr; // the folder's file list, when the files are kept
};

// Adds one folder's files to the state: counts, total, the largest file, and
// the folder's own sum as CurrentFolderBytes / CurrentFolderName, which also
// competes for the largest folder. `files` may be null (a folder not read).
// A later link of a file is cleared to 0 bytes in the folder's kept list.
// Returns the folder's largest counted file, or null (valid while `files` is).
const FolderFiles::File* SumFolderFiles(FolderScanState& state, const FolderFiles* files,
                                        const std::string& displayPath,
                                        platform::InodeSet& linksSeen);

// Fills TotalBytes and TotalFiles of every row from the rows below it, in one
// pass from the last row up: a row's Parent always comes before it.
void AddSubtreeTotals(FolderRowTable& rows);

// Walks state.Path and returns the row table; fills the state's counts and
// largest entries, and `files`, when given, with each row's files. Stops
// entering folders once `cancel` is set; the rows of the folders already
// read are kept.
FolderRowTable ScanFolderTree(FolderScanState& state, const std::atomic<bool>& cancel,
                              FolderScanSink& sink, const FolderScanOptions& options = {},
                              FolderFileTable* files = nullptr);

// The whole run: scans `rootFolder`, reports the summary, then every row,
// then the files when options.keepFiles asks for them.
FolderScanState RunFolderScan(const std::string& rootFolder, const std::atomic<bool>& cancel,
                              FolderScanSink& sink, const FolderScanOptions& options = {});

// The path a folder shows: without trailing "/", except the root "/" itself.
std::string DisplayPath(const std::string& folder);

} // namespace kes::mSearchFolder
