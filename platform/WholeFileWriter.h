#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and put in place of the target
// only when everything was written. A failure (full disk, no permission, a
// folder that does not exist) leaves the target as it was and no temporary
// file. A target that is a device or a pipe (/dev/null, /dev/stdout, a FIFO)
// is written directly: it cannot be replaced, and must never be.
//
// The temporary file has no name where the file system allows it
// (O_TMPFILE): a process killed in the middle leaves nothing behind, and the
// longest legal target name still works. Elsewhere it gets a short name of
// its own in the same folder; while such a name exists, SIGINT, SIGTERM,
// SIGHUP and SIGQUIT are held back on the writing thread and arrive once the
// name is gone, so that they cannot end the program with it still there.
#include "platform/TemporaryNames.h"

#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kes::platform {

// Why a write failed: the system's error number and its description.
struct FileError {
    int number = 0;
    std::string text;
};

class WholeFileWriter {
public:
    // Unnamed where the file system allows it; Named always takes the way of
    // file systems without unnamed files.
    enum class Temporary { Unnamed, Named };

    // A target that is a symbolic link to an existing file is written through
    // the link; the new file takes the mode of the file it replaces, or the
    // usual mode of a new file (0666 less the umask).
    explicit WholeFileWriter(std::string path, Temporary temporary = Temporary::Unnamed);
    ~WholeFileWriter(); // removes the temporary file unless committed
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Creates the temporary file. False on failure (see Error()).
    [[nodiscard]] bool Open();
    // Appends bytes; false on failure. Once a call failed, every later call
    // and Commit fail too.
    [[nodiscard]] bool Write(std::string_view bytes);
    // Flushes the file and puts it in place of the target (an existing
    // target is replaced in one step).
    [[nodiscard]] bool Commit();

    // For a file that must be new: OpenNew fails with EEXIST when the name is
    // taken by anything (a file, a folder, a symbolic link, even a dangling
    // one), and CommitNew gives the file its name only while the name is
    // still free, failing with EEXIST otherwise. Neither replaces anything or
    // writes through a symbolic link. CommitNew after Open fails with EEXIST
    // when Open found something in the target's place.
    [[nodiscard]] bool OpenNew();
    [[nodiscard]] bool CommitNew();

    [[nodiscard]] const FileError& Error() const { return error_; }

private:
    bool fail(int number);
    void discard();
    bool openTemporary(const std::string& folder, mode_t mode);
    bool openNamed(const std::string& folder);
    bool commitNewUnnamed();
    bool commitNewNamed();
    bool commitUnnamed();
    bool commitNamed();

    std::string given_;  // the path as the caller named it
    std::string target_; // given_, or the file a symbolic link there points at
    Temporary temporary_;
    bool unnamed_ = false; // the open file is an unnamed temporary
    bool direct_ = false;  // writing directly into a device or pipe
    std::string temp_;     // the temporary file's name while it has one
    int fd_ = -1;
    bool failed_ = false;
    FileError error_;
    SignalHold signals_;
};

} // namespace kes::platform
