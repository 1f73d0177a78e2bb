#pragma once
// SIGTERM, SIGHUP and SIGINT, which end a session or a terminal, become bytes
// on a pipe: the program reads them in its event loop and closes as the user
// would, instead of dying in the middle of whatever it was doing.

namespace kes::platform {

// Installs the handlers once and returns the pipe's read end (non-blocking,
// close-on-exec); -1 when the pipe or a handler could not be set up, in
// which case the signals keep their default action.
int CatchTerminationSignals();

// Empties the pipe; returns the last signal that arrived, or 0.
int TakeTerminationSignal(int fd);

} // namespace kes::platform
