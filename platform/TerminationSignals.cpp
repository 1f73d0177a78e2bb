/*
 * Turns SIGTERM, SIGHUP and SIGINT into single bytes on a self-pipe. CatchTerminationSignals sets
 * this up on its first call, and later calls return the same read end for TakeTerminationSignal to
 * drain.
 */
#include "platform/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace kes::platform {
namespace {

int writeEnd = -1;

// Only async-signal-safe calls here: write() and errno.
void onSignal(int number) {
    // errno is saved and restored so that the interrupted code never sees an error left by this
    // write.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

int CatchTerminationSignals() {
    static int readEnd = [] {
        int fds[2];
        // Non-blocking, so the handler's write can never block on a full pipe.
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
        writeEnd = fds[1];
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : {SIGTERM, SIGHUP, SIGINT}) {
            if (::sigaction(number, &action, nullptr) != 0) return -1;
        }
        return fds[0];
    }();
    return readEnd;
}

int TakeTerminationSignal(int fd) {
    int last = 0;
    unsigned char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Only the last byte of each read is kept: after SIGHUP then SIGINT, the answer is
            // SIGINT.
            last = buffer[n - 1];
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Reached on an empty pipe (EAGAIN), at end of file, or on any other read error.
        return last;
    }
}

} // namespace kes::platform
