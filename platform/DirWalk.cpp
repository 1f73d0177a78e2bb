#include "platform/DirWalk.h"

#include "platform/VirtualFileSystems.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kes::platform {
namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folders that keep their descriptor open for their children. Past this the
// children are opened by their path below the root instead, so a very wide
// and deep tree cannot run the process out of descriptors.
constexpr int kMaxHeldDescriptors = 256;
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
        : visitor_(visitor), cancel_(cancel), rootFd_(rootFd), fileSystems_(fileSystems) {}

    void Run(WalkFolder* root, unsigned threads, const WalkOptions& options) {
        shareStats_ = options.statEveryEntry && threads > 1;
        stack_.push_back(root);
        std::vector<std::thread> workers;
        workers.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            workers.emplace_back([this] { WorkerLoop(); });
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
        for (auto& w : workers)
            w.join();
        if (options.onTick) options.onTick();
    }

private:
    void WorkerLoop() {
        FolderListing listing;
        std::vector<WalkFolder*> found;
        std::unique_lock lock(mutex_);
        for (;;) {
            workCv_.wait(lock,
                         [this] { return !jobs_.empty() || !stack_.empty() || active_ == 0; });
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
            if (folder->parent && cancel_.load(std::memory_order_relaxed))
                ReleaseParent(*folder);
            else
                Process(*folder, listing, found);
            folder->finished.store(true, std::memory_order_release);

            lock.lock();
            // The first subfolder goes on top, so each thread walks depth-first.
            stack_.insert(stack_.end(), found.rbegin(), found.rend());
            --active_;
            if (stack_.empty() && active_ == 0) {
                finished_ = true;
                workCv_.notify_all();
                doneCv_.notify_all();
            } else if (found.size() > 1) {
                workCv_.notify_all();
            }
        }
    }

    void Process(WalkFolder& folder, FolderListing& listing, std::vector<WalkFolder*>& found) {
        int fd;
        if (folder.parent) {
            fd = OpenFolder(folder);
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

        if (!found.empty() && heldDescriptors_.fetch_add(1) < kMaxHeldDescriptors) {
            folder.unopenedChildren.store(static_cast<int>(found.size()));
            folder.fd = fd; // closed by the last child to open
        } else {
            if (!found.empty()) heldDescriptors_.fetch_sub(1);
            close(fd);
        }
    }

    void AddSubfolders(WalkFolder& folder, FolderListing& listing,
                       std::vector<WalkFolder*>& found) {
        for (std::size_t i = 0; i < listing.Size(); ++i) {
            if (listing.Kind(i) != EntryKind::Directory) continue;
            const EntryStat* st = listing.Stat(i);
            if (!st || KindFromMode(st->mode) != EntryKind::Directory) continue;
            auto child = std::make_unique<WalkFolder>();
            child->parent = &folder;
            child->name.assign(listing.Name(i));
            child->position = static_cast<std::uint32_t>(i);
            child->stat = *st;
            child->statKnown = true;
            bool enter = true;
            if (st->dev != folder.stat.dev) { // a mount point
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

    int OpenFolder(const WalkFolder& folder) {
        const WalkFolder& parent = *folder.parent;
        if (parent.fd >= 0) return openat(parent.fd, folder.name.c_str(), kOpenFolderFlags);
        // The parent did not keep its descriptor: resolve the path from the
        // root, refusing a link anywhere on the way.
        const std::string path = PathBelowRoot(folder);
        open_how how{};
        how.flags = kOpenFolderFlags;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const int fd =
            static_cast<int>(syscall(SYS_openat2, rootFd_, path.c_str(), &how, sizeof how));
        if (fd < 0 && errno == ENOSYS) return openat(rootFd_, path.c_str(), kOpenFolderFlags);
        return fd;
    }

    void ReleaseParent(const WalkFolder& folder) {
        WalkFolder& parent = *folder.parent;
        if (parent.fd >= 0 && parent.unopenedChildren.fetch_sub(1) == 1) {
            close(parent.fd);
            parent.fd = -1;
            heldDescriptors_.fetch_sub(1);
        }
    }

    static std::string PathBelowRoot(const WalkFolder& folder) {
        std::vector<const std::string*> names;
        for (const WalkFolder* f = &folder; f->parent; f = f->parent)
            names.push_back(&f->name);
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (!path.empty()) path += '/';
            path += **it;
        }
        return path;
    }

    FolderVisitor& visitor_;
    const std::atomic<bool>& cancel_;
    const int rootFd_;
    const VirtualFileSystems& fileSystems_;
    std::atomic<int> heldDescriptors_{0};

    std::mutex mutex_;
    std::condition_variable workCv_;
    std::condition_variable doneCv_;
    std::condition_variable jobDoneCv_;
    std::vector<StatJob*> jobs_; // large folders whose stats are being shared out
    bool shareStats_ = false;
    std::vector<WalkFolder*> stack_; // folders waiting to be read; the top is read next
    unsigned active_ = 0;            // workers reading a folder
    bool finished_ = false;
};

} // namespace

unsigned DefaultWalkThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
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
        walker.Run(root.get(), options.threads ? options.threads : DefaultWalkThreads(), options);
    }
    close(rootFd);
    return root;
}

} // namespace kes::platform
