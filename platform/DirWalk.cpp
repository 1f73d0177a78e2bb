#include "platform/DirWalk.h"

#include "platform/VirtualFileSystems.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kes::platform {
namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folders that keep their descriptor open for their children. Past this a
// folder closes its descriptor, and its children are reached again from an
// open folder nearby (Walker::Reopen), so a very wide and deep tree cannot
// run the process out of descriptors. A low descriptor limit lowers it.
constexpr int kMaxHeldDescriptors = 256;

int HeldDescriptorBudget() {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY)
        return kMaxHeldDescriptors;
    // A quarter of the limit, the rest for the program and the workers' own.
    const auto quarter = static_cast<long long>(rl.rlim_cur / 4);
    return static_cast<int>(std::clamp<long long>(quarter, 4, kMaxHeldDescriptors));
}

// The folder of `fd` is still the one first seen as `node`.
bool SameFolder(int fd, const WalkFolder& node) {
    EntryStat st;
    return node.statKnown && StatFd(fd, st) && st.dev == node.stat.dev && st.ino == node.stat.ino;
}

// Whether a subfolder (dev, ino) is `folder` itself or one of its ancestors.
bool IsOwnAncestor(const WalkFolder& folder, std::uint64_t dev, std::uint64_t ino) {
    for (const WalkFolder* f = &folder; f; f = f->parent)
        if (f->statKnown && f->stat.ino == ino && f->stat.dev == dev) return true;
    return false;
}

const WalkFolder* CommonAncestor(const WalkFolder* a, const WalkFolder* b) {
    while (a->depth > b->depth)
        a = a->parent;
    while (b->depth > a->depth)
        b = b->parent;
    while (a != b) {
        a = a->parent;
        b = b->parent;
    }
    return a;
}

// Whether `a` comes before `b` in a depth-first walk of the tree: a folder
// before everything below it, siblings in listing order.
bool ComesBefore(const WalkFolder* a, const WalkFolder* b) {
    if (a == b) return false;
    const WalkFolder* common = CommonAncestor(a, b);
    if (common == a) return true;
    if (common == b) return false;
    while (a->parent != common)
        a = a->parent;
    while (b->parent != common)
        b = b->parent;
    return a->position < b->position;
}

// The last folder a worker read without leaving its descriptor to the
// folder's children: the starting point for reaching a folder whose parent
// is no longer open, as the next folder is usually close by.
struct Cursor {
    const WalkFolder* node = nullptr;
    int fd = -1;
    void Set(const WalkFolder* n, int newFd) {
        if (fd >= 0) close(fd);
        node = n;
        fd = newFd;
    }
    ~Cursor() { Set(nullptr, -1); }
};
// For each folder whose reader waited (on the disk, when it is cold) the
// walk lets one more worker run (up to MostWalkThreads()), as
// an empty page cache leaves the threads waiting for the disk, not the
// processor, and more requests in flight then finish sooner. This many
// folders read in a row without waiting let one worker rest again, so a walk
// that has come to warm parts of the disk goes back to as many threads as
// there are processors. Cold, many folders are read without a wait (their
// blocks came in with a neighbour's); resting after 32 such folders left a
// cold scan of a million files with one or two reads in flight on average,
// after 256 about 2.4 of them, and it took two thirds of the time.
constexpr int kCalmFoldersPerRest = 256;
// A folder counts as waited on after this many waits while it was read.
// When every entry is stat'ed, one wait alone is as often a lock another
// thread held for a moment (warm, it cost a tenth more time to count it);
// a walk that only lists folders makes too few calls per folder for that.
constexpr long kWaitsOfASlowStatedFolder = 2;
constexpr long kWaitsOfASlowListedFolder = 1;

// What this thread waited on so far: the context switches it made of its
// own accord (for the disk, or for a lock), and the reads it sent to a disk.
struct Waits {
    long switches = 0;
    long reads = 0;
};
Waits WaitsSoFar() {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return {};
    return {usage.ru_nvcsw, usage.ru_inblock};
}

// A folder whose reading took longer than this may have waited on the disk:
// warm, a folder's listing and stats take a few microseconds an entry.
constexpr std::chrono::microseconds kSlowFolderBase{150};
constexpr std::chrono::microseconds kSlowFolderPerEntry{3};
// Folders read in a row without a wait before a worker stops counting them.
constexpr int kQuietFoldersToStopCounting = 16;

// Tells, for one worker, whether reading a folder waited on the disk.
// Counting a thread's waits costs a system call on each side of a folder, so
// a worker counts only from a folder that took long for its size until a run
// of folders read without waiting: a warm walk seldom pays for it.
class WaitWatch {
public:
    explicit WaitWatch(long waitsOfASlowFolder) : waitsOfASlowFolder_(waitsOfASlowFolder) {}

    void Begin() {
        start_ = std::chrono::steady_clock::now();
        if (counting_) waits_ = WaitsSoFar();
    }

    // After the folder was read: whether it waited.
    bool End(std::size_t entries) {
        const auto took = std::chrono::steady_clock::now() - start_;
        bool waited = false;
        if (counting_) {
            // Waits for a lock alone (other threads, the engine handing on
            // its results) are no reason for more threads: the disk must
            // have been read too.
            const Waits now = WaitsSoFar();
            waited = now.switches - waits_.switches >= waitsOfASlowFolder_ && now.reads > waits_.reads;
            if (waited)
                quiet_ = 0;
            else if (++quiet_ >= kQuietFoldersToStopCounting)
                counting_ = false;
        } else if (took > kSlowFolderBase + kSlowFolderPerEntry * static_cast<long>(entries)) {
            counting_ = true;
            quiet_ = 0;
        }
        return waited;
    }

private:
    const long waitsOfASlowFolder_;
    std::chrono::steady_clock::time_point start_;
    Waits waits_;
    int quiet_ = 0;
    bool counting_ = false;
};

// A folder with at least this many entries has their stats fetched by every
// thread that is free, in chunks of kStatChunk entries.
constexpr std::size_t kSharedStatFrom = 2048;
constexpr std::size_t kStatChunk = 512;

// The stats of one large folder, shared out in chunks. Lives on the stack of
// the thread that read the folder, which waits until no helper uses it.
struct StatJob {
    FolderListing* listing;
    std::size_t chunks;
    std::atomic<std::size_t> next{0};
    int helpers = 0; // guarded by the walker's mutex
};

class Walker {
public:
    Walker(FolderVisitor& visitor, const std::atomic<bool>& cancel, int rootFd,
           const VirtualFileSystems& fileSystems)
        : visitor_(visitor), cancel_(cancel), rootFd_(rootFd), fileSystems_(fileSystems),
          descriptorBudget_(HeldDescriptorBudget()) {}

    // Runs `threads` workers, and up to `mostThreads` while they wait on the
    // disk.
    void Run(WalkFolder* root, unsigned threads, unsigned mostThreads,
             const WalkOptions& options) {
        mostThreads = std::max(threads, mostThreads);
        shareStats_ = options.statEveryEntry && mostThreads > 1;
        waitsOfASlowFolder_ =
            options.statEveryEntry ? kWaitsOfASlowStatedFolder : kWaitsOfASlowListedFolder;
        calmFoldersPerRest_ =
            options.calmFoldersPerRest > 0 ? options.calmFoldersPerRest : kCalmFoldersPerRest;
        stack_.push_back(root);
        baseThreads_ = allowed_ = threads;
        mostThreads_ = mostThreads;
        adaptive_ = mostThreads > threads;
        workers_.reserve(mostThreads);
        restCvs_ = std::make_unique<std::condition_variable[]>(mostThreads);
        {
            std::lock_guard lock(mutex_);
            for (unsigned i = 0; i < threads; ++i)
                Start();
        }
        {
            std::unique_lock lock(mutex_);
            while (!finished_) {
                doneCv_.wait_for(lock, options.tickInterval, [this] { return finished_; });
                if (!finished_ && options.onTick) {
                    lock.unlock();
                    options.onTick();
                    lock.lock();
                }
            }
        }
        // No worker starts another once the walk is finished.
        for (auto& w : workers_)
            w.join();
        if (options.onTick) options.onTick();
    }

private:
    // Starts the next worker; the mutex is held.
    void Start() {
        const auto index = static_cast<unsigned>(workers_.size());
        workers_.emplace_back([this, index] { WorkerLoop(index); });
    }

    // After a folder was read (the mutex is held): one more worker when the
    // reader waited, one less after a run of folders read without waiting.
    void Adapt(bool waited) {
        if (waited) {
            calm_ = 0;
            if (allowed_ >= mostThreads_) return;
            ++allowed_;
            if (workers_.size() < allowed_)
                Start();
            else
                restCvs_[allowed_ - 1].notify_one(); // that worker goes back to work
        } else if (++calm_ >= calmFoldersPerRest_) {
            calm_ = 0;
            // The last worker allowed rests when it next looks for a folder.
            if (allowed_ > baseThreads_) --allowed_;
        }
    }

    // Wakes up to `folders` idle workers for as many folders put on the
    // stack; the mutex is held.
    void WakeIdle(std::size_t folders) {
        if (folders >= idle_) {
            workCv_.notify_all();
        } else {
            for (std::size_t i = 0; i < folders; ++i)
                workCv_.notify_one();
        }
    }

    // Waits until this worker has something to do (false: the walk is
    // over). A worker past the number allowed rests on a condition of its
    // own until the disk is slow again or the walk is over, so that folders
    // handed out wake only the workers that may take them: woken each time,
    // ten resting workers made a warm search of a million files switch some
    // 30,000 times instead of 3,000. The mutex is held.
    bool WaitForWork(std::unique_lock<std::mutex>& lock, unsigned index) {
        for (;;) {
            if (finished_) return false;
            if (index >= allowed_) {
                // Folders waiting, perhaps the one this worker was woken
                // for: another worker takes them.
                if (!stack_.empty() && idle_ > 0) workCv_.notify_one();
                restCvs_[index].wait(lock);
                continue;
            }
            if (!jobs_.empty() || !stack_.empty() || active_ == 0) return true;
            ++idle_;
            workCv_.wait(lock);
            --idle_;
        }
    }

    void WorkerLoop(unsigned index) {
        FolderListing listing;
        std::vector<WalkFolder*> found;
        Cursor cursor;
        WaitWatch watch(waitsOfASlowFolder_);
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!WaitForWork(lock, index)) return;
            if (!jobs_.empty()) { // a folder's owner waits for its stats: help first
                StatJob* job = jobs_.back();
                ++job->helpers;
                lock.unlock();
                RunStatChunks(*job);
                lock.lock();
                std::erase(jobs_, job); // no chunk left to take
                if (--job->helpers == 0) jobDoneCv_.notify_all();
                continue;
            }
            if (stack_.empty()) return; // nobody is working, so nothing more will come
            WalkFolder* folder = stack_.back();
            stack_.pop_back();
            ++active_;
            lock.unlock();

            found.clear();
            bool waited = false;
            if (folder->parent && cancel_.load(std::memory_order_relaxed)) {
                ReleaseParent(*folder);
            } else {
                if (adaptive_) watch.Begin();
                Process(*folder, listing, found, cursor);
                waited = adaptive_ && watch.End(listing.Size());
                listing.ReleaseLargeRoom();
            }
            folder->finished.store(true, std::memory_order_release);

            lock.lock();
            if (adaptive_) Adapt(waited);
            PushInTreeOrder(*folder, found);
            --active_;
            if (stack_.empty() && active_ == 0) {
                finished_ = true;
                workCv_.notify_all();
                for (std::size_t i = 0; i < workers_.size(); ++i)
                    restCvs_[i].notify_one();
                doneCv_.notify_all();
            } else if (found.size() > 1) {
                // More than this worker takes on: the others must not sleep
                // through them. (A worker to rest now hands its own on.)
                WakeIdle(found.size() - 1);
            }
        }
    }

    // The subfolders of `folder` wait with those of the other folders in
    // depth-first order, the first on top: the workers read the first folders
    // of the tree in that order, so an engine that hands its results on in
    // tree order finds them ready while the walk goes on. (Pushed simply on
    // top, the subfolders of whichever folder ended last would be read
    // before folders of the tree met earlier, and such an engine would wait
    // for most of them until the end.) The mutex is held.
    void PushInTreeOrder(const WalkFolder& folder, const std::vector<WalkFolder*>& found) {
        if (found.empty()) return;
        // The stack runs from the last folder in tree order up to the first:
        // the subfolders go below those that come before their parent; on
        // top, as a rule, when no other worker pushed meanwhile.
        const auto at = stack_.empty() || ComesBefore(&folder, stack_.back())
                            ? stack_.end()
                            : std::partition_point(stack_.begin(), stack_.end(),
                                                   [&](WalkFolder* w) {
                                                       return ComesBefore(&folder, w);
                                                   });
        stack_.insert(at, found.rbegin(), found.rend());
    }

    void Process(WalkFolder& folder, FolderListing& listing, std::vector<WalkFolder*>& found,
                 Cursor& cursor) {
        int fd;
        if (folder.parent) {
            fd = OpenFolder(folder, cursor);
            ReleaseParent(folder);
        } else {
            fd = dup(rootFd_);
        }
        if (fd < 0) {
            folder.outcome = FolderOutcome::Unreadable;
            return;
        }
        if (folder.checkFileSystem && fileSystems_.IsVirtual(folder.stat.dev, fd)) {
            close(fd);
            folder.outcome = FolderOutcome::Virtual;
            return;
        }
        if (!listing.Read(fd) && listing.Size() == 0) {
            close(fd);
            folder.outcome = FolderOutcome::Unreadable;
            return;
        }
        if (shareStats_ && listing.Size() >= kSharedStatFrom) FetchStatsTogether(listing);
        visitor_.VisitFolder(folder, listing);
        AddSubfolders(folder, listing, found);
        folder.outcome = FolderOutcome::Read;

        if (!found.empty() && heldDescriptors_.fetch_add(1) < descriptorBudget_) {
            folder.fd.store(fd, std::memory_order_relaxed); // closed by the last child to open
            folder.unopenedChildren.store(static_cast<int>(found.size()),
                                          std::memory_order_release);
        } else {
            if (!found.empty()) heldDescriptors_.fetch_sub(1);
            cursor.Set(&folder, fd);
        }
    }

    void AddSubfolders(WalkFolder& folder, FolderListing& listing,
                       std::vector<WalkFolder*>& found) {
        for (std::size_t i = 0; i < listing.Size(); ++i) {
            if (listing.Kind(i) != EntryKind::Directory) continue;
            const EntryStat* st = listing.Stat(i);
            // A subfolder of a folder that may be listed but not searched:
            // known by name only, it cannot be entered.
            const bool denied = !st && listing.StatDenied(i);
            if (!denied && (!st || KindFromMode(st->mode) != EntryKind::Directory)) continue;
            auto child = std::make_unique<WalkFolder>();
            child->parent = &folder;
            child->name.assign(listing.Name(i));
            child->position = static_cast<std::uint32_t>(i);
            child->depth = folder.depth + 1;
            bool enter = true;
            if (denied) {
                child->outcome = FolderOutcome::Unreadable;
                child->finished.store(true, std::memory_order_relaxed);
                enter = false;
            } else {
                child->stat = *st;
                child->statKnown = true;
            }
            if (enter && IsOwnAncestor(folder, st->dev, st->ino)) {
                // Mounted inside itself: walking it again would never end.
                child->outcome = FolderOutcome::Loop;
                child->finished.store(true, std::memory_order_relaxed);
                enter = false;
            }
            if (enter && st->dev != folder.stat.dev) { // a mount point
                switch (fileSystems_.ByDevice(st->dev)) {
                case VirtualFileSystems::Verdict::Virtual:
                    child->outcome = FolderOutcome::Virtual;
                    // Never entered: done now, published with its parent.
                    child->finished.store(true, std::memory_order_relaxed);
                    enter = false;
                    break;
                case VirtualFileSystems::Verdict::Unknown:
                    child->checkFileSystem = true;
                    break;
                case VirtualFileSystems::Verdict::Real:
                    break;
                }
            }
            if (enter) found.push_back(child.get());
            folder.children.push_back(std::move(child));
        }
    }

    void FetchStatsTogether(FolderListing& listing) {
        StatJob job{&listing, (listing.Size() + kStatChunk - 1) / kStatChunk};
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(&job);
        }
        workCv_.notify_all();
        RunStatChunks(job);
        std::unique_lock lock(mutex_);
        std::erase(jobs_, &job);
        jobDoneCv_.wait(lock, [&job] { return job.helpers == 0; });
    }

    static void RunStatChunks(StatJob& job) {
        for (std::size_t c; (c = job.next.fetch_add(1)) < job.chunks;)
            job.listing->FetchStats(c * kStatChunk, (c + 1) * kStatChunk);
    }

    int OpenFolder(const WalkFolder& folder, const Cursor& cursor) {
        WalkFolder& parent = *folder.parent;
        // A parent that kept its descriptor keeps it until this child has
        // given it back.
        const int parentFd = parent.fd.load(std::memory_order_acquire);
        if (parentFd >= 0) return openat(parentFd, folder.name.c_str(), kOpenFolderFlags);
        if (cursor.node == &parent) return openat(cursor.fd, folder.name.c_str(), kOpenFolderFlags);
        const int reached = Reopen(parent, cursor);
        if (reached < 0) return -1;
        const int fd = openat(reached, folder.name.c_str(), kOpenFolderFlags);
        const int error = errno;
        close(reached);
        errno = error;
        return fd;
    }

    // A new descriptor of `target`, a folder read earlier whose descriptor
    // was closed: from the worker's cursor up by ".." and down again, or down
    // from the nearest ancestor still open (the root at worst), whichever
    // takes fewer steps. Every folder reached is checked against the device
    // and inode first seen, so a folder moved or swapped meanwhile is not
    // entered: the child is then left unread, as one that cannot be opened.
    int Reopen(WalkFolder& target, const Cursor& cursor) {
        std::uint32_t viaCursor = UINT32_MAX;
        const WalkFolder* common = nullptr;
        if (cursor.node) {
            common = CommonAncestor(cursor.node, &target);
            viaCursor = (cursor.node->depth - common->depth) + (target.depth - common->depth);
        }
        // The nearest open ancestor, when it is closer than the cursor.
        for (WalkFolder* a = target.parent; a && target.depth - a->depth < viaCursor;
             a = a->parent) {
            if (!Borrow(*a)) continue;
            const int fd = Descend(a->fd.load(std::memory_order_relaxed), *a, target);
            GiveBack(*a);
            return fd;
        }
        if (cursor.node) {
            const int up = Ascend(cursor.fd, *cursor.node, *common);
            if (up >= 0) {
                const int fd = Descend(up, *common, target);
                close(up);
                if (fd >= 0) return fd;
            }
        }
        // The root's descriptor stays open for the whole walk.
        const WalkFolder* root = &target;
        while (root->parent)
            root = root->parent;
        return Descend(rootFd_, *root, target);
    }

    // A new descriptor of `to`, an ancestor of the folder `from` open as `fd`.
    static int Ascend(int fd, const WalkFolder& from, const WalkFolder& to) {
        int at = dup(fd);
        for (const WalkFolder* f = &from; at >= 0 && f != &to; f = f->parent) {
            const int up = openat(at, "..", kOpenFolderFlags);
            close(at);
            at = up;
            if (at >= 0 && !SameFolder(at, *f->parent)) {
                close(at);
                at = -1;
            }
        }
        return at;
    }

    // A new descriptor of `to`, a descendant of the folder `from` open as `fd`.
    static int Descend(int fd, const WalkFolder& from, const WalkFolder& to) {
        std::vector<const WalkFolder*> steps;
        for (const WalkFolder* f = &to; f != &from; f = f->parent)
            steps.push_back(f);
        int at = dup(fd);
        for (auto it = steps.rbegin(); at >= 0 && it != steps.rend(); ++it) {
            const int down = openat(at, (*it)->name.c_str(), kOpenFolderFlags);
            close(at);
            at = down;
            if (at >= 0 && !SameFolder(at, **it)) {
                close(at);
                at = -1;
                errno = ESTALE;
            }
        }
        return at;
    }

    // Borrows the descriptor of a folder that still keeps it open.
    static bool Borrow(WalkFolder& folder) {
        int users = folder.unopenedChildren.load(std::memory_order_acquire);
        while (users > 0)
            if (folder.unopenedChildren.compare_exchange_weak(users, users + 1,
                                                              std::memory_order_acq_rel))
                return true;
        return false;
    }

    void GiveBack(WalkFolder& folder) {
        if (folder.unopenedChildren.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            close(folder.fd.exchange(-1));
            heldDescriptors_.fetch_sub(1);
        }
    }

    void ReleaseParent(const WalkFolder& folder) {
        WalkFolder& parent = *folder.parent;
        if (parent.fd.load(std::memory_order_acquire) >= 0) GiveBack(parent);
    }

    FolderVisitor& visitor_;
    const std::atomic<bool>& cancel_;
    const int rootFd_;
    const VirtualFileSystems& fileSystems_;
    const int descriptorBudget_;
    std::atomic<int> heldDescriptors_{0};

    std::mutex mutex_;
    std::condition_variable workCv_; // idle workers allowed to take a folder wait here
    std::unique_ptr<std::condition_variable[]> restCvs_; // one for each worker
    std::size_t idle_ = 0;                                // workers waiting on workCv_
    std::condition_variable doneCv_;
    std::condition_variable jobDoneCv_;
    std::vector<StatJob*> jobs_; // large folders whose stats are being shared out
    bool shareStats_ = false;
    // Folders waiting to be read, in reverse depth-first order: the top,
    // the first in tree order, is read next.
    std::vector<WalkFolder*> stack_;
    unsigned active_ = 0;            // workers reading a folder
    bool finished_ = false;
    std::vector<std::thread> workers_; // started as needed, joined at the end
    unsigned baseThreads_ = 1;         // workers that never rest
    unsigned mostThreads_ = 1;
    unsigned allowed_ = 1; // workers with a lower index may take a folder
    int calm_ = 0;         // folders read in a row without waiting
    int calmFoldersPerRest_ = kCalmFoldersPerRest;
    bool adaptive_ = false;
    long waitsOfASlowFolder_ = 1;
};

} // namespace

unsigned DefaultWalkThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

// Measured on two processors with the cache dropped, idle: 16 threads read
// the 200,000-file tree a fifth faster than 8 (scan and search alike), and 32
// gained little more; 12 read it as fast as 16 (a scan some 3 % slower, a
// search no slower) and the 1,000,000-file tree as fast, with a peak memory
// some 5 MB lower (see "Cold disks" in docs/platform-notes.md).
unsigned MostWalkThreads() {
    return std::max(3 * DefaultWalkThreads(), 12u);
}

std::unique_ptr<WalkFolder> WalkTree(const std::string& rootPath, FolderVisitor& visitor,
                                     const std::atomic<bool>& cancel, const WalkOptions& options) {
    auto root = std::make_unique<WalkFolder>();
    root->name = rootPath;
    const int rootFd = open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        root->outcome = (errno == ENOENT || errno == ENOTDIR) ? FolderOutcome::Missing
                                                              : FolderOutcome::Unreadable;
        if (options.onTick) options.onTick();
        return root;
    }
    root->statKnown = StatFd(rootFd, root->stat);
    const VirtualFileSystems fileSystems;
    if (fileSystems.IsVirtual(root->stat.dev, rootFd)) {
        root->outcome = FolderOutcome::Virtual;
    } else {
        Walker walker(visitor, cancel, rootFd, fileSystems);
        if (options.threads)
            walker.Run(root.get(), options.threads, options.threads, options);
        else
            walker.Run(root.get(), DefaultWalkThreads(), MostWalkThreads(), options);
    }
    close(rootFd);
    return root;
}

} // namespace kes::platform
