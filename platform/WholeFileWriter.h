#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and renamed over the target only
// when everything was written. A failure (full disk, no permission, a folder
// that does not exist) leaves the target as it was and no temporary file.
// A target that is a device or a pipe (/dev/null, /dev/stdout, a FIFO) is
// written directly: it cannot be replaced, and must never be.
#include <string>
#include <string_view>

namespace kes::platform {

// Why a write failed: the system's error number and its description.
struct FileError {
    int number = 0;
    std::string text;
};

class WholeFileWriter {
public:
    // A target that is a symbolic link to an existing file is written through
    // the link; the new file takes the mode of the file it replaces, or the
    // usual mode of a new file (0666 less the umask).
    explicit WholeFileWriter(std::string path);
    ~WholeFileWriter(); // removes the temporary file unless committed
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Creates the temporary file. False on failure (see Error()).
    [[nodiscard]] bool Open();
    // Appends bytes; false on failure. Once a call failed, every later call
    // and Commit fail too.
    [[nodiscard]] bool Write(std::string_view bytes);
    // Flushes and renames the temporary file into place.
    [[nodiscard]] bool Commit();

    [[nodiscard]] const FileError& Error() const { return error_; }

private:
    bool fail(int number);
    void discard();

    std::string target_;
    std::string temp_; // empty when writing directly into a device or pipe
    int fd_ = -1;
    bool failed_ = false;
    FileError error_;
};

} // namespace kes::platform
