/*
 * Tests the file-transfer layer end to end: reading facts about a source without following links,
 * copying a file or link under the first free name in a folder, moving by rename, removing a
 * source only while it is still the file that was copied, deleting with a mode reset, and the
 * one-folder helpers. Small helpers make private temporary folders, write and read files with
 * exact modes and times, and list folder entries so a left-over temporary would show. Checks that
 * need root, another user or their own mount run in a forked child and send back a text report,
 * empty on success. Every copy test runs once for each temporary strategy in kTemporaries.
 */
#include "platform/FileTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <ostream>
#include <grp.h>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace kes::platform;
namespace fs = std::filesystem;

namespace kes::platform {
// Lets gtest print a FileTime in failure messages as seconds.nanoseconds; it lives in the
// namespace of FileTime so gtest finds it by argument-dependent lookup.
void PrintTo(const FileTime& t, std::ostream* out) {
    *out << t.seconds << "." << t.nanoseconds << " s";
}
} // namespace kes::platform

namespace {

// Used both as a uid and a gid: root tests give files to it with chown, and AsNobody switches to
// it.
constexpr uid_t kNobody = 65534;

// A folder of its own under `base` (TMPDIR, else /tmp), removed with all it
// holds.
class TempDir {
public:
    // An empty base falls back to TMPDIR when set and non-empty, else /tmp. mkdtemp creates the
    // folder with mode 0700 and fills in the six X characters in place.
    explicit TempDir(std::string base = {}) {
        if (base.empty()) {
            const char* env = std::getenv("TMPDIR");
            base = env && *env ? env : "/tmp";
        }
        std::string pattern = base + "/kes-xfer-XXXXXX";
        // On failure path_ stays empty, so ok() is false and the destructor removes nothing; every
        // test asserts ok() before use.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    // Copying is deleted so that no two objects remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        if (path_.empty()) return;
        // Errors are ignored so the destructor never throws; a failed removal just leaves the
        // folder behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Plain string joining with no normalisation, so a name such as "closed/y" yields a nested
    // path.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Creates or truncates the file. The mode given to open is masked by the umask and only applies on
// creation, so fchmod then sets the exact mode, set-user-ID bits included, on new and existing
// files alike.
bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // One write with no retry: a short write counts as failure. fchmod and close still run after a
    // failed write, so the descriptor is always closed.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ok = ::fchmod(fd, mode) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// Returns the marker "<missing>" when the file cannot be opened, so a comparison with expected
// bytes fails visibly instead of matching an empty file.
std::string ReadFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    std::string bytes;
    char buffer[65536];
    // Reads until end of file; a read error stops the loop and the bytes read so far are returned.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, std::size_t(n));
    ::close(fd);
    return bytes;
}

// Deterministic: the same count and seed always give the same bytes, so each case is reproducible;
// the cast keeps the low 8 bits of each 32-bit output.
std::string PseudoRandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Every entry of a folder, hidden ones too, sorted: a temporary file left
// behind shows here.
std::vector<std::string> Entries(const std::string& folder) {
    // A folder that cannot be opened leaves the iterator at its end, giving an empty list; "." and
    // ".." never appear.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Sorted by bytes, so uppercase names come first: "Copy (1) of x" sorts before "x", which is
    // the order the Names literals use.
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// "x", "Copy (1) of x", "Copy (2) of x", ...
NameCandidates CopyNames(const std::string& name) {
    // Attempt 0 is the bare name and attempt n gives "Copy (n) of name"; the name is captured by
    // value so the callable outlives its argument.
    return [name](std::uint64_t attempt) {
        return attempt == 0 ? name : "Copy (" + std::to_string(attempt) + ") of " + name;
    };
}

// Does not follow links; if lstat fails the zeroed struct is returned, so checks against it fail
// rather than read garbage.
struct stat LStat(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// tv_nsec is always below one billion, so it fits the 32-bit nanosecond field.
FileTime Time(const timespec& t) {
    return AtSeconds(t.tv_sec, static_cast<std::int32_t>(t.tv_nsec));
}

// utimensat takes access time first, then modification time; AT_SYMLINK_NOFOLLOW in flags sets the
// times of a link itself rather than its target.
bool SetTimes(const std::string& path, FileTime accessed, FileTime modified, int flags = 0) {
    const timespec times[2] = {{time_t(accessed.seconds), accessed.nanoseconds},
                               {time_t(modified.seconds), modified.nanoseconds}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, flags) == 0;
}

// Copy tests loop over both strategies so each expectation must hold whichever kind of temporary
// the copy uses.
constexpr CopyTemporary kTemporaries[] = {CopyTemporary::Unnamed, CopyTemporary::Named};

const char* TemporaryName(CopyTemporary temporary) {
    return temporary == CopyTemporary::Unnamed ? "unnamed temporary" : "named temporary";
}

// Never set; passed wherever a test does not cancel.
const std::atomic<bool> kNoCancel{false};

// Runs `body` in a forked child. What it returns comes back through a pipe:
// empty when all went well, "SKIP: ..." when the check cannot be made there,
// otherwise what went wrong.
std::string InChild(const std::function<std::string()>& body) {
    // O_CLOEXEC keeps the pipe out of any program the body might execute.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    // The child runs the body in its own process, so setuid, unshare or mounts never touch the
    // test process; gtest assertions made there would not reach the parent, hence the text report.
    if (pid == 0) {
        ::close(pipe[0]);
        const std::string report = body();
        // The report goes out in one write; a short write exits with 1, which the parent turns
        // into an abnormal-end message. _exit skips the static destructors of the forked copy of
        // the test program.
        const ssize_t written = ::write(pipe[1], report.data(), report.size());
        ::_exit(written == ssize_t(report.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    // The parent closes its write end first, so read sees end of file once the child exits; it
    // reads everything before waiting, so a report bigger than the pipe buffer cannot deadlock.
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    // A signal, a nonzero exit or a failed wait all give the abnormal message with whatever part
    // of the report arrived.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended abnormally; it said: " + report;
    return report;
}

// Runs `body` in a child as the user nobody (uid and gid 65534, no groups).
std::string AsNobody(const std::function<std::string()>& body) {
    // The order matters: groups and gid must be dropped while still root, since after setuid to
    // nobody neither call is allowed any more.
    return InChild([&]() -> std::string {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return std::string("cannot become nobody: ") + std::strerror(errno);
        return body();
    });
}

// Test lines for a report made in a child.
std::string Expect(bool ok, const std::string& what) {
    // Each failing check adds its text and "; ", so a concatenation of Expect results is empty
    // only when every check passed.
    return ok ? std::string() : what + "; ";
}

// Shows the outcome as its integer value, the errno with its strerror text, and the chosen name,
// for failure messages.
std::string OutcomeText(const TransferResult& r) {
    return "outcome " + std::to_string(int(r.outcome)) + " error " + std::to_string(r.error) +
           " (" + std::strerror(r.error) + ") name '" + r.newName + "'";
}

} // namespace

// Expects lstat semantics: a link and a dangling link are both Link, a fifo is Special, and a path
// through a regular file is Missing with ENOTDIR rather than ENOENT.
TEST(FileTransferFacts, TellsTheKindOfEntryWithoutFollowingLinks) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(WriteFile(dir / "file", "12345", 0640));
    ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    using Kind = SourceFacts::Kind;
    const struct {
        const char* name;
        Kind kind;
        int error;
    } cases[] = {
        {"file", Kind::File, 0},         {"link", Kind::Link, 0},
        {"dangling", Kind::Link, 0},     {"folder", Kind::Folder, 0},
        {"fifo", Kind::Special, 0},      {"missing", Kind::Missing, ENOENT},
        {"file/under", Kind::Missing, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SourceFacts facts = ReadSourceFacts(dir / c.name);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.error, c.error);
        // Missing entries have no stat to compare with; for the rest every fact must equal what
        // lstat reports for that path.
        if (c.kind == Kind::Missing) continue;
        const struct stat st = LStat(dir / c.name);
        EXPECT_EQ(facts.inode, st.st_ino);
        EXPECT_EQ(facts.device, st.st_dev);
        EXPECT_EQ(facts.mode, st.st_mode);
        EXPECT_EQ(facts.size, std::uint64_t(st.st_size));
        EXPECT_EQ(facts.modified, Time(st.st_mtim));
        EXPECT_EQ(facts.changed, Time(st.st_ctim));
    }
    // "12345" is five bytes, so size is the length of the file's contents.
    EXPECT_EQ(ReadSourceFacts(dir / "file").size, 5u);
}

TEST(FileTransferCopy, KeepsBytesModeTimesAndOwner) {
    using Pieces = std::vector<std::pair<off_t, std::size_t>>;
    constexpr off_t kMiB = 1024 * 1024;
    // A file of zeros but for `pieces` (offset, length) of other bytes.
    const auto holed = [](std::size_t size, const Pieces& pieces) {
        std::string bytes(size, '\0');
        for (const auto& [at, count] : pieces)
            bytes.replace(std::size_t(at), count, PseudoRandomBytes(count, unsigned(at) + 7));
        return bytes;
    };
    // The second piece ends at 3 MiB+4101 in a file of 3 MiB+4107 bytes, leaving a hole from 4096
    // up to 3 MiB+5 and six zero bytes at the end; trailingHole leaves everything past the first
    // 4096 bytes of 2 MiB+7 as a hole.
    const Pieces middleHole = {{0, 4096}, {3 * kMiB + 5, 4096}};
    const Pieces trailingHole = {{0, 4096}};
    const struct {
        const char* what;
        std::string bytes;
        mode_t mode;
        bool durable;
        Pieces pieces; // when there are any, only these are written (a sparse file)
    } cases[] = {
        {"empty", "", 0644, false, {}},
        {"small read-only", "hello\n", 0400, true, {}},
        {"several chunks, odd size", PseudoRandomBytes(20 * kMiB + 3, 3), 0755, false, {}},
        {"a hole in the middle", holed(3 * kMiB + 4096 + 11, middleHole), 0640, false, middleHole},
        {"a hole at the end", holed(2 * kMiB + 7, trailingHole), 0600, false, trailingHole},
        {"set-user-ID", "#!/bin/sh\n", 04750, true, {}},
    };
    const FileTime accessed = AtSeconds(1'234'567'890, 123'456'789);
    const FileTime modified = AtSeconds(1'500'000'000, 987'654'321);
    for (const CopyTemporary temporary : kTemporaries) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(TemporaryName(temporary)) + ", " + c.what);
            TempDir from, to;
            ASSERT_TRUE(from.ok() && to.ok());
            const std::string source = from / "x";
            // The sparse source is created empty and extended with ftruncate, which allocates
            // nothing, then only the pieces are written with pwrite so the rest stays holes.
            if (!c.pieces.empty()) {
                ASSERT_TRUE(WriteFile(source, "", c.mode));
                const int fd = ::open(source.c_str(), O_WRONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::ftruncate(fd, off_t(c.bytes.size())), 0);
                for (const auto& [at, count] : c.pieces)
                    ASSERT_EQ(::pwrite(fd, c.bytes.data() + at, count, at), ssize_t(count));
                ::close(fd);
            } else {
                ASSERT_TRUE(WriteFile(source, c.bytes, c.mode));
            }
            // Checks the source matches the expected bytes first, so a later mismatch can only
            // come from the copy.
            ASSERT_EQ(ReadFile(source), c.bytes);
            // Only root can give a file to another owner, so ownership is set and checked only
            // when running as root.
            const bool root = ::geteuid() == 0;
            if (root) {
                ASSERT_EQ(::chown(source.c_str(), kNobody, kNobody), 0);
                ASSERT_EQ(::chmod(source.c_str(), c.mode), 0); // chown cleared set-user-ID
            }
            // Times are set last because the writes above move the modification time.
            ASSERT_TRUE(SetTimes(source, accessed, modified));

            // Collects every progress value; each call must report the source size as total.
            std::vector<std::uint64_t> done;
            const TransferResult r = CopyToFreeName(
                source, to.path(), CopyNames("x"), kNoCancel,
                [&](std::uint64_t d, std::uint64_t total) {
                    EXPECT_EQ(total, c.bytes.size());
                    done.push_back(d);
                },
                c.durable, temporary);
            ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
            EXPECT_EQ(r.newName, "x");
            EXPECT_EQ(r.copied.kind, SourceFacts::Kind::File);
            // The facts in the result describe the source, so its inode is the source's, not the
            // copy's.
            EXPECT_EQ(r.copied.inode, LStat(source).st_ino);
            // Only the final name may exist in the destination: no temporary file is left behind.
            EXPECT_EQ(Entries(to.path()), Names{"x"});

            // Times first: reading the files below may move their access times.
            const std::string copy = to / "x";
            const struct stat st = LStat(copy);
            const struct stat after = LStat(source);
            EXPECT_TRUE(ReadFile(copy) == c.bytes) << "the copy's bytes differ";
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // Masking with 07777 keeps the set-user-ID bit, so the 04750 case checks that the copy
            // keeps it too.
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(Time(st.st_atim), accessed);
            EXPECT_EQ(Time(st.st_mtim), modified);
            if (root) {
                EXPECT_EQ(st.st_uid, kNobody);
                EXPECT_EQ(st.st_gid, kNobody);
            }
            // An empty file may report no progress; otherwise progress never goes down and ends at
            // the full size.
            if (!c.bytes.empty()) {
                ASSERT_FALSE(done.empty());
                EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
                EXPECT_EQ(done.back(), c.bytes.size());
            }
            // The source is as it was, its access time too (read with O_NOATIME).
            EXPECT_EQ(Time(after.st_mtim), modified);
            EXPECT_EQ(Time(after.st_atim), accessed);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
            EXPECT_TRUE(ReadFile(source) == c.bytes);
        }
    }
}

// Both halves check that an existing entry is never replaced and keeps its bytes.
TEST(FileTransferCopy, TakesTheFirstFreeNameAndNeverReplaces) {
    for (const CopyTemporary temporary : kTemporaries) {
        SCOPED_TRACE(TemporaryName(temporary));
        TempDir from, to, empty;
        ASSERT_TRUE(from.ok() && to.ok() && empty.ok());
        const std::string source = from / "x";
        ASSERT_TRUE(WriteFile(source, "new"));

        // Into an empty folder: the name itself, then the next ones.
        for (const char* expected : {"x", "Copy (1) of x", "Copy (2) of x"}) {
            const TransferResult r =
                CopyToFreeName(source, empty.path(), CopyNames("x"), kNoCancel, {}, false, temporary);
            ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
            EXPECT_EQ(r.newName, expected);
            EXPECT_EQ(ReadFile(empty / expected), "new");
        }
        // Sorted by bytes, so the "Copy" names come before "x".
        EXPECT_EQ(Entries(empty.path()), (Names{"Copy (1) of x", "Copy (2) of x", "x"}));

        // Taken names are skipped, wherever the gaps are, and keep their bytes.
        ASSERT_TRUE(WriteFile(to / "x", "old x"));
        ASSERT_TRUE(WriteFile(to / "Copy (2) of x", "old 2"));
        // With "x" and "Copy (2) of x" taken, the free names in order are "Copy (1) of x" and then
        // "Copy (3) of x".
        for (const char* expected : {"Copy (1) of x", "Copy (3) of x"}) {
            const TransferResult r =
                CopyToFreeName(source, to.path(), CopyNames("x"), kNoCancel, {}, false, temporary);
            ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
            EXPECT_EQ(r.newName, expected);
            EXPECT_EQ(ReadFile(to / expected), "new");
        }
        EXPECT_EQ(ReadFile(to / "x"), "old x");
        EXPECT_EQ(ReadFile(to / "Copy (2) of x"), "old 2");
        EXPECT_EQ(Entries(to.path()), (Names{"Copy (1) of x", "Copy (2) of x", "Copy (3) of x", "x"}));
    }
}

// The folder "a" exists so that a name "a/b", if it were ever accepted, would land inside it; the
// test expects it to stay empty.
TEST(FileTransferCopy, NamesThatCannotBeTakenFailWithoutACopy) {
    const struct {
        const char* what;
        NameCandidates names;
        int error;
        std::uint64_t attempts; // how many names are asked for
    } cases[] = {
        {"always a taken name", [](std::uint64_t) { return std::string("x"); }, EEXIST,
         kMaxNameAttempts},
        {"a name too long", [](std::uint64_t) { return std::string(300, 'n'); }, ENAMETOOLONG, 1},
        {"a name with a slash", [](std::uint64_t) { return std::string("a/b"); }, EINVAL, 1},
        {"an empty name", [](std::uint64_t) { return std::string(); }, EINVAL, 1},
    };
    for (const CopyTemporary temporary : kTemporaries) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(TemporaryName(temporary)) + ", " + c.what);
            TempDir from, to;
            ASSERT_TRUE(from.ok() && to.ok());
            ASSERT_EQ(::mkdir((to / "a").c_str(), 0755), 0);
            ASSERT_TRUE(WriteFile(to / "x", "old"));
            ASSERT_TRUE(WriteFile(from / "x", "new"));
            std::uint64_t asked = 0;
            // Wraps the candidates to count how many names the copy asks for.
            const NameCandidates counting = [&](std::uint64_t attempt) {
                ++asked;
                return c.names(attempt);
            };
            const TransferResult r =
                CopyToFreeName(from / "x", to.path(), counting, kNoCancel, {}, false, temporary);
            EXPECT_EQ(r.outcome, TransferOutcome::Failed) << OutcomeText(r);
            EXPECT_EQ(r.error, c.error) << OutcomeText(r);
            EXPECT_EQ(asked, c.attempts);
            // A failed copy leaves the destination exactly as it was, and the old "x" keeps its
            // bytes.
            EXPECT_EQ(Entries(to.path()), (Names{"a", "x"}));
            EXPECT_TRUE(Entries(to / "a").empty());
            EXPECT_EQ(ReadFile(to / "x"), "old");
        }
    }
}

TEST(FileTransferCopy, SparseFileStaysSparse) {
    TempDir from, to;
    ASSERT_TRUE(from.ok() && to.ok());
    const std::string source = from / "sparse";
    // A 5 GiB file holding three short writes: at the start, just past 2 GiB, and in the last
    // three bytes.
    const off_t size = off_t(5) << 30;
    const struct {
        off_t at;
        std::string bytes;
    } written[] = {{0, "begin"}, {(off_t(2) << 30) + 7, "middle"}, {size - 3, "end"}};
    {
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        for (const auto& w : written)
            ASSERT_EQ(::pwrite(fd, w.bytes.data(), w.bytes.size(), w.at), ssize_t(w.bytes.size()));
        ::close(fd);
    }
    constexpr blkcnt_t kFewBlocks = 2048; // 1 MiB in 512-byte blocks
    // If the source already takes more than 1 MiB, the file system filled the holes, so sparseness
    // cannot be checked here.
    if (LStat(source).st_blocks > kFewBlocks) GTEST_SKIP() << "this file system keeps no holes";

    // Uses the default arguments for progress, durability and temporary kind.
    const TransferResult r = CopyToFreeName(source, to.path(), CopyNames("sparse"), kNoCancel);
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
    const std::string copy = to / "sparse";
    const struct stat st = LStat(copy);
    EXPECT_EQ(st.st_size, size);
    // The copy must also stay under 1 MiB of allocated blocks while keeping the full 5 GiB size.
    EXPECT_LE(st.st_blocks, kFewBlocks);
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const auto& w : written) {
        std::string read(w.bytes.size(), '?');
        EXPECT_EQ(::pread(fd, read.data(), read.size(), w.at), ssize_t(read.size()));
        EXPECT_EQ(read, w.bytes);
    }
    // Only the first element is 1 and the rest are zero, so the all-zero check can pass only if
    // pread really overwrote the buffer with the hole's zeros at 1 GiB.
    char zeros[16] = {1};
    EXPECT_EQ(::pread(fd, zeros, sizeof zeros, off_t(1) << 30), ssize_t(sizeof zeros));
    EXPECT_TRUE(std::all_of(std::begin(zeros), std::end(zeros), [](char z) { return z == 0; }));
    ::close(fd);
}

TEST(FileTransferCopy, RecreatesLinksWithTheSameTargetText) {
    const FileTime modified = AtSeconds(1'600'000'000, 555'000'111);
    // A relative target that exists, a relative one that does not, and an absolute one: the link
    // text must be copied as written, never resolved.
    const char* targets[] = {"target.txt", "no/such/thing", "/"};
    for (const CopyTemporary temporary : kTemporaries) {
        for (const char* target : targets) {
            SCOPED_TRACE(std::string(TemporaryName(temporary)) + ", link to " + target);
            TempDir from, to;
            ASSERT_TRUE(from.ok() && to.ok());
            ASSERT_TRUE(WriteFile(from / "target.txt", "the target"));
            ASSERT_EQ(::symlink(target, (from / "x").c_str()), 0);
            // Sets the times of the link itself, so the copy must carry the link's own
            // modification time.
            ASSERT_TRUE(SetTimes(from / "x", modified, modified, AT_SYMLINK_NOFOLLOW));
            // An existing "x" in the destination forces the copy to the name "Copy (1) of x".
            ASSERT_TRUE(WriteFile(to / "x", "old x"));

            const TransferResult r =
                CopyToFreeName(from / "x", to.path(), CopyNames("x"), kNoCancel, {}, true, temporary);
            ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
            EXPECT_EQ(r.newName, "Copy (1) of x");
            EXPECT_EQ(r.copied.kind, SourceFacts::Kind::Link);
            const std::string copy = to / "Copy (1) of x";
            const struct stat st = LStat(copy);
            ASSERT_TRUE(S_ISLNK(st.st_mode));
            std::error_code error;
            EXPECT_EQ(fs::read_symlink(copy, error).string(), target);
            EXPECT_EQ(Time(st.st_mtim), modified);
            EXPECT_EQ(ReadFile(to / "x"), "old x");
            EXPECT_EQ(Entries(to.path()), (Names{"Copy (1) of x", "x"}));
            // The source link must be left untouched, with the same target text.
            EXPECT_EQ(fs::read_symlink(from / "x", error).string(), target);
        }
    }
}

TEST(FileTransferCopy, FoldersSpecialFilesAndMissingSourcesAreNotCopied) {
    TempDir from, to;
    ASSERT_TRUE(from.ok() && to.ok());
    ASSERT_EQ(::mkdir((from / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((from / "fifo").c_str(), 0644), 0);
    // Held open for reading and writing: should the fifo ever be opened by
    // the copy, the open cannot block the test.
    const int fifo = ::open((from / "fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    ASSERT_EQ(::write(fifo, "z", 1), 1);
    // Binding a Unix socket to a path creates a socket entry there, a second kind of special file.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = from / "socket";
    // sun_path is a fixed array, so the length is checked before strcpy.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        const char* name;
        TransferOutcome copy;
        // A copy refuses folders, special files and missing sources; a move refuses folders and
        // missing sources but takes fifos and sockets along.
        TransferOutcome rename;
    } cases[] = {
        {"folder", TransferOutcome::SourceIsFolder, TransferOutcome::SourceIsFolder},
        {"fifo", TransferOutcome::SourceNotRegular, TransferOutcome::Done},
        {"socket", TransferOutcome::SourceNotRegular, TransferOutcome::Done},
        {"missing", TransferOutcome::SourceMissing, TransferOutcome::SourceMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("copy ") + c.name);
        const TransferResult copy = CopyToFreeName(from / c.name, to.path(), CopyNames(c.name), kNoCancel);
        EXPECT_EQ(copy.outcome, c.copy) << OutcomeText(copy);
    }
    // No refused copy may leave an entry behind.
    EXPECT_TRUE(Entries(to.path()).empty());
    // The byte the test put in is still there: the copy read nothing.
    char byte = 0;
    // The fifo is still open here, so the byte written before the copies can be read back; after
    // the move the descriptor still refers to the same fifo.
    EXPECT_EQ(::read(fifo, &byte, 1), 1);
    EXPECT_EQ(byte, 'z');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("move ") + c.name);
        // A move takes a special file along as it is (one rename).
        const TransferResult moved = RenameToFreeName(from / c.name, to.path(), CopyNames(c.name));
        EXPECT_EQ(moved.outcome, c.rename) << OutcomeText(moved);
        if (c.rename == TransferOutcome::Done) {
            // The moved entry has the inode the result reports, and the source name is gone.
            EXPECT_EQ(LStat(to / c.name).st_ino, moved.copied.inode);
            EXPECT_EQ(ReadSourceFacts(from / c.name).kind, SourceFacts::Kind::Missing);
        }
    }
    EXPECT_EQ(Entries(to.path()), (Names{"fifo", "socket"}));
    // Only the folder stays in the source folder; "missing" never existed.
    EXPECT_EQ(Entries(from.path()), Names{"folder"});
    ::close(fifo);
    ::close(sock);
}

TEST(FileTransferCopy, CancelKeepsNoCopy) {
    // 40 MiB, large enough that the copy reports progress before it ends.
    const std::string bytes = PseudoRandomBytes(40 * 1024 * 1024, 4);
    for (const CopyTemporary temporary : kTemporaries) {
        SCOPED_TRACE(TemporaryName(temporary));
        TempDir from, to;
        ASSERT_TRUE(from.ok() && to.ok());
        ASSERT_TRUE(WriteFile(from / "big", bytes));
        std::atomic<bool> cancel{false};
        int calls = 0;
        const TransferResult r = CopyToFreeName(
            from / "big", to.path(), CopyNames("big"), cancel,
            [&](std::uint64_t, std::uint64_t) {
                ++calls;
                cancel = true;
            },
            false, temporary);
        EXPECT_EQ(r.outcome, TransferOutcome::Cancelled) << OutcomeText(r);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(Entries(to.path()).empty());
        EXPECT_TRUE(ReadFile(from / "big") == bytes) << "the source changed";
    }
}

TEST(FileTransferCopy, SourceChangingDuringTheCopyKeepsNoCopy) {
    // The change happens on the first progress report, while the copy is under way; the test
    // expects SourceChanged, no copy, and the source still in place.
    const std::string bytes = PseudoRandomBytes(20 * 1024 * 1024, 5);
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"appended to",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             EXPECT_EQ(::write(fd, "more", 4), 4);
             ::close(fd);
         }},
        {"cut short", [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 1 << 20), 0); }},
        {"given another time",
         [](const std::string& path) { EXPECT_TRUE(SetTimes(path, AtSeconds(1), AtSeconds(2))); }},
    };
    for (const CopyTemporary temporary : kTemporaries) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(TemporaryName(temporary)) + ", " + c.what);
            TempDir from, to;
            ASSERT_TRUE(from.ok() && to.ok());
            const std::string source = from / "file";
            ASSERT_TRUE(WriteFile(source, bytes));
            int calls = 0;
            const TransferResult r = CopyToFreeName(
                source, to.path(), CopyNames("file"), kNoCancel,
                [&](std::uint64_t, std::uint64_t) {
                    // calls++ == 0 makes the change happen once only.
                    if (calls++ == 0) c.change(source);
                },
                false, temporary);
            EXPECT_EQ(r.outcome, TransferOutcome::SourceChanged) << OutcomeText(r);
            EXPECT_TRUE(Entries(to.path()).empty());
            EXPECT_EQ(Entries(from.path()), Names{"file"});
        }
    }
}

TEST(FileTransferCopy, FullFileSystemFailsWithENOSPCAndKeepsNoCopy) {
    // Mounting needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    for (const CopyTemporary temporary : kTemporaries) {
        SCOPED_TRACE(TemporaryName(temporary));
        TempDir from, small;
        ASSERT_TRUE(from.ok() && small.ok());
        const std::string big = PseudoRandomBytes(3 * 1024 * 1024, 6);
        ASSERT_TRUE(WriteFile(from / "big", big));
        ASSERT_TRUE(WriteFile(from / "small", "fits"));
        // In a mount namespace of its own, the mount goes when the child does.
        const std::string report = InChild([&]() -> std::string {
            // A mount namespace of its own, then making / recursively private so the tmpfs does
            // not propagate back to the parent's namespace, then a 1 MiB tmpfs over the small
            // folder.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", small.path().c_str(), "tmpfs", 0, "size=1m") != 0)
                return std::string("SKIP: cannot mount a tmpfs: ") + std::strerror(errno);
            std::string failures;
            const TransferResult full =
                CopyToFreeName(from / "big", small.path(), CopyNames("big"), kNoCancel, {}, false, temporary);
            // A 3 MiB file cannot fit in 1 MiB: the copy must fail with ENOSPC and leave nothing
            // behind.
            failures += Expect(full.outcome == TransferOutcome::Failed && full.error == ENOSPC,
                               "big copy: " + OutcomeText(full));
            failures += Expect(Entries(small.path()).empty(), "an entry is left in the full tmpfs");
            const TransferResult fits =
                CopyToFreeName(from / "small", small.path(), CopyNames("small"), kNoCancel, {}, false, temporary);
            // The small copy must then succeed, so the failed copy freed the space it had taken.
            failures += Expect(fits.outcome == TransferOutcome::Done, "small copy: " + OutcomeText(fits));
            failures += Expect(Entries(small.path()) == Names{"small"}, "not just the small copy");
            failures += Expect(ReadFile(small / "small") == "fits", "the small copy's bytes");
            ::umount2(small.path().c_str(), MNT_DETACH);
            return failures;
        });
        // A report starting with "SKIP:" means the child could not mount; rfind from position 0
        // tests for that prefix.
        if (report.rfind("SKIP:", 0) == 0) GTEST_SKIP() << report;
        EXPECT_EQ(report, "");
        EXPECT_TRUE(ReadFile(from / "big") == big);
        // Outside the child's namespace the folder never had the mount, so it stays empty.
        EXPECT_TRUE(Entries(small.path()).empty()); // the mount never showed out here
    }
}

TEST(FileTransferUnprivileged, CopyIntoAFolderWithoutWritePermissionFails) {
    if (::geteuid() != 0) GTEST_SKIP() << "switching to the user nobody needs root";
    for (const CopyTemporary temporary : kTemporaries) {
        SCOPED_TRACE(TemporaryName(temporary));
        TempDir from, to;
        ASSERT_TRUE(from.ok() && to.ok());
        // mkdtemp creates folders with mode 0700, so both are opened to 0755 for nobody to reach
        // them; nobody still cannot write into either.
        ASSERT_EQ(::chmod(from.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(to.path().c_str(), 0755), 0); // root's, nobody may only look
        ASSERT_TRUE(WriteFile(from / "x", "data", 0644));
        // A root-owned 0700 folder hides y from nobody entirely, so even looking at it fails with
        // EACCES.
        ASSERT_EQ(::mkdir((from / "closed").c_str(), 0700), 0);
        ASSERT_TRUE(WriteFile(from / "closed/y", "data", 0644));
        const std::string report = AsNobody([&]() -> std::string {
            const TransferResult r =
                CopyToFreeName(from / "x", to.path(), CopyNames("x"), kNoCancel, {}, false, temporary);
            // A source that cannot even be looked at is no missing source.
            const TransferResult hidden =
                CopyToFreeName(from / "closed/y", to.path(), CopyNames("y"), kNoCancel, {}, false, temporary);
            return Expect(r.outcome == TransferOutcome::Failed && r.error == EACCES, OutcomeText(r)) +
                   Expect(hidden.outcome == TransferOutcome::Failed && hidden.error == EACCES,
                          "hidden source: " + OutcomeText(hidden));
        });
        EXPECT_EQ(report, "");
        EXPECT_TRUE(Entries(to.path()).empty());
        // The source is untouched after the failed copies.
        EXPECT_EQ(ReadFile(from / "x"), "data");
    }
}

TEST(FileTransferUnprivileged, DeleteResettingModeAsAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "switching to the user nobody needs root";
    const struct {
        const char* what;
        uid_t folderOwner;
        uid_t fileOwner;
        // Deleting needs write permission on the folder, not the file; the last case expects
        // success although nobody cannot change the mode of a file owned by root.
        int result;
    } cases[] = {
        {"folder not writable", 0, kNobody, EACCES},
        {"own read-only file, own folder", kNobody, kNobody, 0},
        {"another's read-only file, own folder", kNobody, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        // A folder owned by root with mode 0755 gives nobody no write permission; a folder owned
        // by nobody does.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(dir.path().c_str(), c.folderOwner, c.folderOwner), 0);
        const std::string file = dir / "read-only";
        ASSERT_TRUE(WriteFile(file, "keep", 0444));
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
        const std::string report = AsNobody([&]() -> std::string {
            const int result = DeleteResettingMode(file);
            return Expect(result == c.result, "DeleteResettingMode gave " + std::to_string(result));
        });
        EXPECT_EQ(report, "");
        // On success the file is gone; on failure both its bytes and its read-only mode are
        // unchanged.
        if (c.result == 0) {
            EXPECT_EQ(ReadSourceFacts(file).kind, SourceFacts::Kind::Missing);
        } else {
            EXPECT_EQ(ReadFile(file), "keep");
            EXPECT_EQ(LStat(file).st_mode & 07777, 0444u);
        }
    }
}

TEST(FileTransferDelete, ResetsTheModeOfFilesOnly) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(WriteFile(dir / "read-only", "r", 0444));
    ASSERT_TRUE(WriteFile(dir / "target", "t", 0444));
    ASSERT_EQ(::symlink("target", (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    const struct {
        const char* name;
        int result;
    } cases[] = {{"read-only", 0}, {"link", 0}, {"missing", ENOENT}, {"folder", EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeleteResettingMode(dir / c.name), c.result);
    }
    EXPECT_EQ(Entries(dir.path()), (Names{"folder", "target"}));
    EXPECT_EQ(LStat(dir / "target").st_mode & 07777, 0444u);
}

TEST(FileTransferRename, MovesUnderTheFirstFreeNameWithoutReplacing) {
    TempDir from, to;
    ASSERT_TRUE(from.ok() && to.ok());
    ASSERT_TRUE(WriteFile(from / "x", "moved"));
    ASSERT_TRUE(WriteFile(to / "x", "old x"));
    ASSERT_TRUE(WriteFile(to / "Copy (1) of x", "old 1"));
    // The inode shows that the file was renamed, not copied: the entry under the new name is the
    // same file.
    const ino_t inode = LStat(from / "x").st_ino;
    const TransferResult r = RenameToFreeName(from / "x", to.path(), CopyNames("x"));
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
    // "x" and "Copy (1) of x" are taken, so the first free name is "Copy (2) of x", and neither
    // taken entry changes.
    EXPECT_EQ(r.newName, "Copy (2) of x");
    EXPECT_EQ(r.copied.inode, inode);
    EXPECT_EQ(LStat(to / "Copy (2) of x").st_ino, inode);
    EXPECT_EQ(ReadFile(to / "x"), "old x");
    EXPECT_EQ(ReadFile(to / "Copy (1) of x"), "old 1");
    EXPECT_TRUE(Entries(from.path()).empty());

    // A link moves as the link.
    ASSERT_EQ(::symlink("x", (from / "link").c_str()), 0);
    const TransferResult link = RenameToFreeName(from / "link", to.path(), CopyNames("link"));
    ASSERT_EQ(link.outcome, TransferOutcome::Done) << OutcomeText(link);
    // The destination entry is a link itself, not a copy of the file it points to.
    EXPECT_TRUE(S_ISLNK(LStat(to / "link").st_mode));
}

TEST(FileTransferRename, AcrossFileSystemsChangesNothing) {
    // /dev/shm is a second file system on most Linux systems; the test skips when it is missing or
    // shares a device with the temporary folder.
    TempDir disk, memory("/dev/shm");
    if (!memory.ok()) GTEST_SKIP() << "no /dev/shm";
    ASSERT_TRUE(disk.ok());
    if (LStat(disk.path()).st_dev == LStat(memory.path()).st_dev)
        GTEST_SKIP() << "the temporary folder and /dev/shm lie on one file system";
    ASSERT_TRUE(WriteFile(memory / "x", "stays"));
    const TransferResult r = RenameToFreeName(memory / "x", disk.path(), CopyNames("x"));
    // A rename across file systems reports CrossDevice and changes nothing on either side.
    EXPECT_EQ(r.outcome, TransferOutcome::CrossDevice) << OutcomeText(r);
    EXPECT_EQ(ReadFile(memory / "x"), "stays");
    EXPECT_TRUE(Entries(disk.path()).empty());
}

TEST(FileTransferRemove, RemovesTheSourceOnlyWhileItIsTheFileCopied) {
    const struct {
        const char* what;
        std::function<void(const TempDir&)> change;
        int result;
    } cases[] = {
        {"unchanged", [](const TempDir&) {}, 0},
        {"appended to",
         [](const TempDir& dir) {
             const int fd = ::open((dir / "x").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             EXPECT_EQ(::write(fd, "+", 1), 1);
             ::close(fd);
         },
         ESTALE},
        {"replaced by another file",
         [](const TempDir& dir) {
             EXPECT_TRUE(WriteFile(dir / "other", "data"));
             EXPECT_EQ(::rename((dir / "other").c_str(), (dir / "x").c_str()), 0);
         },
         ESTALE},
        {"given another modification time",
         [](const TempDir& dir) { EXPECT_TRUE(SetTimes(dir / "x", AtSeconds(5), AtSeconds(6))); }, ESTALE},
        {"gone", [](const TempDir& dir) { EXPECT_EQ(::unlink((dir / "x").c_str()), 0); }, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir from, to;
        ASSERT_TRUE(from.ok() && to.ok());
        ASSERT_TRUE(WriteFile(from / "x", "data"));
        const TransferResult r = CopyToFreeName(from / "x", to.path(), CopyNames("x"), kNoCancel);
        ASSERT_EQ(r.outcome, TransferOutcome::Done) << OutcomeText(r);
        c.change(from);
        // Passes the facts recorded when the copy was made, which are compared with what is now at
        // the source path.
        EXPECT_EQ(RemoveCopiedSource(from / "x", r.copied), c.result);
        // The source is kept only on ESTALE; with ENOENT it was already gone.
        const bool kept = c.result == ESTALE;
        EXPECT_EQ(ReadSourceFacts(from / "x").kind,
                  kept ? SourceFacts::Kind::File : SourceFacts::Kind::Missing);
        // Whatever happens to the source, the copy keeps its bytes.
        EXPECT_EQ(ReadFile(to / "x"), "data");
    }
}

TEST(FileTransferFolders, MakeRemoveAndSync) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(::mkdir((dir / "existing").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir / "file", "f"));
    ASSERT_EQ(::symlink("existing", (dir / "linked").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    const struct {
        const char* name;
        int result;
        bool folderAfter;
    } makes[] = {
        {"new", 0, true},           {"existing", 0, true},      {"linked", 0, true},
        {"file", EEXIST, false},    {"dangling", EEXIST, false}, {"no/such/parent", ENOENT, false},
    };
    for (const auto& c : makes) {
        SCOPED_TRACE(std::string("make ") + c.name);
        EXPECT_EQ(MakeOneFolder(dir / c.name), c.result);
        struct stat st {};
        // stat follows links, so "linked" counts as a folder and "dangling" does not.
        EXPECT_EQ(::stat((dir / c.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode), c.folderAfter);
    }
    ASSERT_TRUE(WriteFile(dir / "existing/inside", "i"));
    const struct {
        const char* name;
        int result;
    } removes[] = {{"new", 0}, {"existing", ENOTEMPTY}, {"missing", ENOENT}, {"file", ENOTDIR}};
    for (const auto& c : removes) {
        SCOPED_TRACE(std::string("remove ") + c.name);
        EXPECT_EQ(RemoveEmptyFolder(dir / c.name), c.result);
    }
    // Only "new" was removed by the calls above.
    EXPECT_EQ(Entries(dir.path()), (Names{"dangling", "existing", "file", "linked"}));
    const struct {
        const char* name;
        int result;
    } syncs[] = {{"existing", 0}, {"file", 0}, {"missing", ENOENT}};
    for (const auto& c : syncs) {
        SCOPED_TRACE(std::string("sync ") + c.name);
        EXPECT_EQ(SyncFileSystemOf(dir / c.name), c.result);
    }
}
