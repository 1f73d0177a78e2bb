/*
 * Makes short random names and blocks the interrupting signals while a temporary name exists.
 * hold() saves the previous signal mask in saved_ and release() puts it back; the destructor calls
 * release().
 */
#include "platform/TemporaryNames.h"

#include <pthread.h>
#include <sys/random.h>
#include <ctime>

namespace kes::platform {

std::string RandomLetters(std::size_t count) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[16];
    if (count > sizeof random || ::getrandom(random, count, GRND_NONBLOCK) != ssize_t(count)) {
        // No entropy yet (early boot): the clock is enough to avoid a clash.
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>((now.tv_nsec >> (i % 8 * 4)) + i * 7);
    }
    std::string letters;
    for (std::size_t i = 0; i < count && i < sizeof random; ++i)
        letters += kLetters[random[i] % (sizeof kLetters - 1)];
    return letters;
}

void SignalHold::hold() {
    if (held_) return;
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&set, number);
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &saved_) == 0;
}

void SignalHold::release() {
    if (!held_) return;
    held_ = false;
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

} // namespace kes::platform
