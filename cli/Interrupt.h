#pragma once
// Ctrl+C on the command line: the first one sets the flag that the walk
// polls, so the program stops, writes what it found and exits with 130; a
// second one ends the program at once. That never leaves a half CSV or a
// temporary file: the CSV's temporary file has no name, or, where it needs
// one, the writer holds the signal back until the name is gone.
#include <atomic>

namespace kes::cli {

std::atomic<bool>& InterruptFlag();
// Installs the handler (and unblocks SIGINT in case the parent blocked it).
void CatchInterrupt();

} // namespace kes::cli
