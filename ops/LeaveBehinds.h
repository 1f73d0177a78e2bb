#pragma once
// The files a run leaves in place of a moved file (a shortcut, an information
// file) are created new, never written over a user's file or through a
// symbolic link: whole or not at all, under a name that must be free. Only a
// file that this same run created may be replaced, so that a second shortcut
// of the same name replaces the first. No Qt here.
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace kes::ops {

enum class LeaveOutcome {
    Created,       // a new file
    ReplacedOwn,   // replaced a file this run had created
    UsersFileKept, // the name is taken by something this run did not create: nothing written
    Failed,        // could not be written (see the error number)
};

// One per run.
class LeaveBehindLedger {
public:
    // Writes `bytes` as the file `path`. `error` receives the error number of
    // a failure.
    LeaveOutcome Write(const std::string& path, std::string_view bytes, int* error = nullptr);

private:
    std::set<std::pair<dev_t, ino_t>> created_;
};

} // namespace kes::ops
