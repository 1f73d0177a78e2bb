#pragma once
// Runs a piece of a test in a forked child (to drop privileges, say) and
// returns its exit code, or -1 when it did not end normally.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kes::test {

template <class F> int InChild(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace kes::test
