#pragma once
// Runs kestrane-cli under ptrace to send it a signal at an exact point of its
// work (in the middle of writing the CSV, right after the CSV got a name),
// without timing: the program is stopped at that system call, the signal is
// queued, and the program runs on untraced.
#include "cli/CliRunner.h"

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kes::test {

enum class SignalPoint {
    FirstWriteInFolder, // the first write() into a file of the folder
    LinkDone,           // right after a linkat() succeeded
};

struct TracedRun {
    std::string problem;  // set when the run could not be traced
    bool reached = false; // the point was reached and the signal sent
    int status = 0;       // as waitpid gives it
};

// What /proc shows for a descriptor of a process: the file's path, with
// " (deleted)" for a file without a name.
inline std::string DescriptorTarget(pid_t pid, unsigned long long fd) {
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

inline TracedRun RunCliSignalledAt(const std::vector<std::string>& args, SignalPoint point,
                                   const std::string& folder, int signal,
                                   const std::function<void()>& inChild = {}) {
    TracedRun run;
    const std::string program = QFile::encodeName(CliPath()).toStdString();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        run.problem = "fork failed";
        return run;
    }
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (inChild) inChild();
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // The first stop is the exec.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        run.problem = "the program could not be traced (ptrace refused?)";
        run.status = status;
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    long lastCall = -1;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(long(deliver)));
        deliver = 0;
        if (::waitpid(pid, &status, 0) != pid) {
            run.problem = "waitpid failed";
            return run;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            run.status = status; // ended without reaching the point
            return run;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status); // a signal on its way: let it through
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <=
            0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.problem = "PTRACE_GET_SYSCALL_INFO is not available";
            return run;
        }
        bool now = false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            lastCall = long(info.entry.nr);
            now = point == SignalPoint::FirstWriteInFolder && lastCall == SYS_write &&
                  info.entry.args[0] > 2 &&
                  DescriptorTarget(pid, info.entry.args[0]).rfind(folder + "/", 0) == 0;
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            now = point == SignalPoint::LinkDone && lastCall == SYS_linkat && info.exit.rval == 0;
        }
        if (now) {
            // Queued while the program is stopped; it arrives as soon as the
            // program runs on (after the write or link completes).
            ::kill(pid, signal);
            ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
            run.reached = true;
            ::waitpid(pid, &status, 0);
            run.status = status;
            return run;
        }
    }
}

} // namespace kes::test
