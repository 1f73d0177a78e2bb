#pragma once
// Copying, moving and deleting one file for a job, so that no run, however it
// ends, loses a file, truncates one, replaces one, or leaves a half-written
// file under a real name:
// - a copy is written into a temporary file of the destination folder (an
//   unnamed one where the file system allows it, else a named one created
//   with O_EXCL), checked against the source's size and against the source
//   changing meanwhile, given the source's mode and times (and owner where
//   permitted), and only then given its name, without ever replacing an
//   existing entry (linkat / RENAME_NOREPLACE);
// - a move within one file system is one rename that never replaces;
// - a symbolic link is recreated as a link with the same target text, never
//   followed;
// - a FIFO, socket or device is never opened.
// No Qt here.
#include "platform/FileTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace kes::platform {

// What lstat tells of a source before it is handled: its kind, and the
// identity and state that a copy is checked against.
struct SourceFacts {
    enum class Kind { Missing, File, Link, Folder, Special };
    Kind kind = Kind::Missing;
    int error = 0; // lstat's error number when it failed (ENOENT: Missing)
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::uint64_t size = 0;
    FileTime accessed = kNoTime;
    FileTime modified = kNoTime;
    FileTime changed = kNoTime;
};

// Never follows a link. Missing when the path does not exist (ENOENT or
// ENOTDIR); an entry lstat cannot read is Missing with its error number.
[[nodiscard]] SourceFacts ReadSourceFacts(const std::string& path);

// The name to try for attempt n, n = 0, 1, 2, ... A name is taken only when
// nothing exists under it; a taken name moves on to the next attempt.
using NameCandidates = std::function<std::string(std::uint64_t attempt)>;

// Progress of one copy: bytes done and the file's size. Called after each
// chunk, on the copying thread.
using CopyProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

enum class TransferOutcome {
    Done,
    SourceMissing,    // nothing at the source path
    SourceIsFolder,   // the source is a folder: the caller handles folders
    SourceNotRegular, // a FIFO, socket or device: never opened
    SourceChanged,    // the source changed while it was copied; no copy kept
    Cancelled,        // the cancel flag was set during the copy; no copy kept
    CrossDevice,      // a rename cannot reach the destination's file system
    Failed,           // any other error (see error)
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Failed;
    int error = 0;        // the error number of a failure (ENOSPC, EACCES, ...)
    std::string newName;  // the name the file got in the destination folder
    SourceFacts copied;   // the source as it was copied (or renamed)
    SourceFacts made;     // a copied file as it stands under its new name
                          // (Missing when not read: renames, links, failures)
};

// The temporary file a copy is written into. Unnamed: an O_TMPFILE file,
// or a named one where the file system has no unnamed files. Named: always a
// named one (".kes-XXXXXX.part", mode 0600); the tests use it to cover that
// path on file systems that do have unnamed files.
enum class CopyTemporary { Unnamed, Named };

// At most this many names of `names` are tried; then the copy or rename
// fails with EEXIST rather than looping for ever.
inline constexpr std::uint64_t kMaxNameAttempts = 1'000'000;

// Copies the file, link or (for Folder) nothing at `source` into the folder
// `destFolder` under the first free name of `names`. `cancel` is read between
// chunks. `durable`: the copy is flushed to disk (fsync) before it gets its
// name. On any outcome but Done no new entry exists in the destination
// folder and the source is untouched. A source that lstat cannot read for
// another reason than its absence (EACCES on a parent, ...) is Failed with
// that error. `known`: the source's facts, read by the caller just before
// (saves a second lstat); else they are read here.
[[nodiscard]] TransferResult CopyToFreeName(const std::string& source,
                                            const std::string& destFolder,
                                            const NameCandidates& names,
                                            const std::atomic<bool>& cancel,
                                            const CopyProgress& progress = {},
                                            bool durable = false,
                                            CopyTemporary temporary = CopyTemporary::Unnamed,
                                            const SourceFacts* known = nullptr);

// Moves `source` into `destFolder` under the first free name of `names` by a
// rename that never replaces anything. CrossDevice when the two lie on
// different file systems: nothing was changed, and the caller copies.
// `known`: the source's facts, read by the caller just before (saves a
// second lstat); else they are read here.
[[nodiscard]] TransferResult RenameToFreeName(const std::string& source,
                                              const std::string& destFolder,
                                              const NameCandidates& names,
                                              const SourceFacts* known = nullptr);

// Removes the source of a finished copy, only while it is still the file that
// was copied (same device, inode, size, modification and change time).
// 0, or the error number (ESTALE when the file is no longer the one copied).
[[nodiscard]] int RemoveCopiedSource(const std::string& source, const SourceFacts& copied);

// Whether two regular files hold the same bytes (false when either cannot
// be read).
[[nodiscard]] bool SameBytes(const std::string& a, const std::string& b);

// Flushes the file system that holds `path` to disk (syncfs). 0 or errno.
[[nodiscard]] int SyncFileSystemOf(const std::string& path);

// Deletes a file for good (no recycle bin). A regular file whose owner has
// no write permission gets it back first ("attributes set to normal"); when
// the unlink then fails, its mode is put back. Links and other entries are
// never chmod-ed. 0, or the error number.
[[nodiscard]] int DeleteResettingMode(const std::string& path);

// Creates one folder. 0 when it was created or already is a folder (a
// symbolic link to a folder counts as one, so that a user's linked folder can
// be copied into); EEXIST when something else has that name; otherwise the
// error number.
[[nodiscard]] int MakeOneFolder(const std::string& path);

// Removes a folder only when it is empty. 0 or the error number.
[[nodiscard]] int RemoveEmptyFolder(const std::string& path);

} // namespace kes::platform
