#pragma once
// What the writers of temporary files share: random letters for a short name
// of their own, and the interrupting signals held back while such a name
// exists, so that the program is not ended between creating the name and
// removing or renaming it. No Qt here.
#include <csignal>
#include <cstddef>
#include <string>

namespace kes::platform {

// `count` (at most 16) letters and digits from the system's random source,
// or from the clock before it has entropy.
[[nodiscard]] std::string RandomLetters(std::size_t count);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait on this thread between hold()
// and release() (or the end of the object), then arrive.
class SignalHold {
public:
    SignalHold() = default;
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;
    ~SignalHold() { release(); }
    void hold();
    void release();

private:
    bool held_ = false;
    sigset_t saved_{};
};

} // namespace kes::platform
