#pragma once
// The directory walk that the folder scan and the file search share.
//
// The walk reads a tree with a few worker threads (one folder per task; more
// while they wait on the disk rather than the processor) and
// builds a tree of WalkFolder nodes whose children keep the order in which
// the file system returned them; so an engine that visits the finished tree
// depth-first sees the same order whatever the thread timing was.
//
// Rules of the walk:
// - symbolic links are never followed: a link is an entry of its own;
// - file systems of the kernel (proc, sysfs ...; see VirtualFileSystems.h)
//   are never entered; other mounted file systems are;
// - a folder that cannot be opened is kept as a node marked Unreadable, and
//   so is a subfolder whose entry cannot even be stat'ed (its parent may be
//   listed but not searched);
// - a folder that is one of its own ancestors (a bind mount of a folder
//   inside itself) is kept as a node marked Loop and not entered;
// - names are raw bytes; every folder is opened relative to a descriptor of
//   its parent and every entry stat'ed relative to its folder's. No path is
//   ever resolved from the root, so a tree deeper than PATH_MAX is read
//   whole. The walk keeps a bounded number of folders open; a folder whose
//   parent was closed meanwhile is reached again one openat step at a time
//   from an open folder nearby, each folder on the way checked against the
//   device and inode first seen, so a folder swapped meanwhile is not
//   entered.
//
// An engine that wants results in tree order while the walk still runs (the
// search fills its list as it goes) follows the tree depth-first from the
// root and waits at the first folder that is not Finished() yet.
#include "platform/EntryStat.h"
#include "platform/FolderListing.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kes::platform {

// What an engine keeps per folder; filled on a worker thread by its visitor.
struct WalkPayload {
    virtual ~WalkPayload() = default;
};

enum class FolderOutcome : unsigned char {
    Pending,    // not reached (the walk was cancelled first)
    Read,       // opened and listed; the visitor saw its entries
    Unreadable, // could not be opened or listed (permission)
    Virtual,    // a kernel file system: not entered
    Missing,    // the root does not exist or is no folder
    Loop,       // the same folder as one of its ancestors: not entered
};

struct WalkFolder {
    WalkFolder* parent = nullptr;
    std::string name;           // raw bytes; for the root, the path as given
    std::uint32_t position = 0; // index of the folder's entry in its parent's listing
    std::uint32_t depth = 0;    // 0 for the root
    EntryStat stat;             // the folder's own stat (from its parent's listing)
    bool statKnown = false;     // false when the entry could not be stat'ed (permission)
    FolderOutcome outcome = FolderOutcome::Pending;
    std::vector<std::unique_ptr<WalkFolder>> children; // real subfolders, listing order
    std::unique_ptr<WalkPayload> payload;

    // True once the walk is done with this folder: its outcome, payload and
    // children are final and may be read on any thread while the walk goes on
    // (the children's own fields only once each of them is finished in turn).
    // A folder left Pending by a cancel is finished too.
    [[nodiscard]] bool Finished() const { return finished.load(std::memory_order_acquire); }

    // Walk internals: the folder's descriptor, kept open until every child
    // has been opened relative to it (-1 when the folder did not keep it).
    // While it is open, unopenedChildren counts the children still to open
    // plus the walkers borrowing it; the last to leave closes it.
    std::atomic<int> fd{-1};
    std::atomic<int> unopenedChildren{0};
    bool checkFileSystem = false; // device not in the mount table: statfs after opening
    std::atomic<bool> finished{false};
};

class FolderVisitor {
public:
    virtual ~FolderVisitor() = default;
    // Called once per folder that was read, on a worker thread, possibly on
    // several threads at once for different folders. `entries` holds every
    // entry of the folder (files, links, subfolders ...) but "." and "..".
    virtual void VisitFolder(WalkFolder& folder, FolderListing& entries) = 0;
};

struct WalkOptions {
    // 0: one per processor, at least 2, and more (MostWalkThreads()) while they wait
    // on the disk (see "Cold disks" in docs/platform-notes.md); else exactly
    // this many.
    unsigned threads = 0;
    // The visitor needs the stat of every entry (the folder scan does; a
    // search by name does not). The walk then shares the stats of a large
    // folder among its threads, so that one huge folder does not leave the
    // others idle.
    bool statEveryEntry = false;
    // The calling thread calls onTick this often while the workers run, and
    // once at the end; nothing is called on the calling thread otherwise.
    std::chrono::milliseconds tickInterval{100};
    std::function<void()> onTick;
    // With the default thread count: how many folders in a row read without
    // waiting let one extra thread rest again; 0 for the walk's own figure.
    // (Tests set it low, to make threads rest and wake many times.)
    int calmFoldersPerRest = 0;
};

// Walks the tree below `rootPath` (a link given as the root itself is
// followed: it is what the user chose). Folders not yet started when
// `cancel` becomes true stay Pending, and their subtrees unread.
std::unique_ptr<WalkFolder> WalkTree(const std::string& rootPath, FolderVisitor& visitor,
                                     const std::atomic<bool>& cancel,
                                     const WalkOptions& options = {});

unsigned DefaultWalkThreads();
// The most threads a walk of the default count runs while they wait on the
// disk: three times the default count, at least 12.
unsigned MostWalkThreads();

} // namespace kes::platform
