#include "ops/LeaveBehinds.h"

#include "platform/WholeFileWriter.h"

#include <cerrno>
#include <sys/stat.h>

namespace kes::ops {
namespace {

LeaveOutcome Failure(int number, int* error) {
    if (error) *error = number != 0 ? number : EIO;
    return LeaveOutcome::Failed;
}

} // namespace

LeaveOutcome LeaveBehindLedger::Write(const std::string& path, std::string_view bytes, int* error) {
    if (error) *error = 0;
    int number = 0;
    {
        platform::WholeFileWriter writer(path);
        if (writer.OpenNew() && writer.Write(bytes) && writer.CommitNew()) {
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0) created_.insert({st.st_dev, st.st_ino});
            return LeaveOutcome::Created;
        }
        number = writer.Error().number;
    }
    if (number != EEXIST) return Failure(number, error);

    // The name is taken. Only a plain file this ledger made may go; a user's
    // file, a link or a folder stays as it is. The writer is made before the
    // look, so that it cannot have followed a link put there afterwards (a
    // link that appears later is replaced itself, not written through).
    platform::WholeFileWriter writer(path);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Failure(errno, error);
    const std::pair<dev_t, ino_t> old{st.st_dev, st.st_ino};
    if (!S_ISREG(st.st_mode) || !created_.contains(old)) return LeaveOutcome::UsersFileKept;

    // Written beside it and renamed over it: the old file stays whole until
    // the new one is complete.
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit())
        return Failure(writer.Error().number, error);
    created_.erase(old);
    if (::lstat(path.c_str(), &st) == 0) created_.insert({st.st_dev, st.st_ino});
    return LeaveOutcome::ReplacedOwn;
}

} // namespace kes::ops
