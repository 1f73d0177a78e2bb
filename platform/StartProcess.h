#pragma once
// Starting another program as a process of its own, without a shell: every
// argument reaches the program exactly as given, whatever characters it holds.
#include <functional>
#include <string>
#include <vector>

namespace kes::platform {

// The full path of an executable: `name` itself when it holds a "/", else the
// first match in the folders of PATH. Empty when there is none.
std::string FindProgram(const std::string& name);

// Starts argv[0] (looked up with FindProgram) with the arguments argv[1..],
// in `workDir` when it is not empty, detached from this process: it keeps
// running after the program ends and is never left behind as a zombie.
// Returns 0 when the program was started, else the errno value of the failure
// (ENOENT for a program that cannot be found, EACCES, ENOEXEC ...).
int StartDetached(const std::vector<std::string>& argv, const std::string& workDir);

// Replaces the real start (tests): the handler receives the arguments and
// answers instead. An empty handler restores it. Returns the previous one.
using StartHandler = std::function<int(const std::vector<std::string>& argv, const std::string& workDir)>;
StartHandler SetStartHandler(StartHandler handler);

} // namespace kes::platform
