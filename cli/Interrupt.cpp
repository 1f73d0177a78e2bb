/*
 * Holds the one flag that the SIGINT handler sets and the rest of the program reads.
 */
#include "cli/Interrupt.h"

#include <csignal>

namespace kes::cli {
namespace {

std::atomic<bool> g_interrupted{false};
// Code in a signal handler may only touch a lock-free atomic, so the build fails where this flag
// would need a lock.
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void OnInterrupt(int) {
    g_interrupted.store(true);
}

} // namespace

std::atomic<bool>& InterruptFlag() {
    return g_interrupted;
}

void CatchInterrupt() {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes interrupted system calls instead of making them fail with EINTR.
    sa.sa_flags = SA_RESETHAND | SA_RESTART; // the next Ctrl+C is the default one
    ::sigaction(SIGINT, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace kes::cli
