#include "platform/StartProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kes::platform {
namespace {

StartHandler& handlerSlot() {
    static StartHandler handler;
    return handler;
}

// Relative names are made absolute, as the program may start in another folder.
std::string absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Writes the errno value for the waiting parent and ends the helper process.
[[noreturn]] void failChild(int pipeFd, int err) {
    ssize_t ignored = write(pipeFd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

} // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? absolute(name) : std::string();
    const char* pathVar = std::getenv("PATH");
    const std::string path = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry means the current folder.
        const std::string dir = end > start ? path.substr(start, end - start) : std::string(1, '.');
        const std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate)) return absolute(candidate);
        start = end + 1;
    }
    return {};
}

int StartDetached(const std::vector<std::string>& argv, const std::string& workDir) {
    if (handlerSlot()) return handlerSlot()(argv, workDir);
    if (argv.empty()) return ENOENT;
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        // Tell "not there" from "there but not runnable".
        if (argv[0].find('/') != std::string::npos && access(argv[0].c_str(), F_OK) == 0)
            return EACCES;
        return ENOENT;
    }

    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The pipe closes on a successful exec; before that the grandchild sends
    // the errno of its failure through it.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return errno;

    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        close(fds[0]);
        close(fds[1]);
        return err;
    }
    if (child == 0) {
        close(fds[0]);
        // A second fork hands the program to init, so nobody has to wait for it.
        const pid_t grandchild = fork();
        if (grandchild < 0) failChild(fds[1], errno);
        if (grandchild > 0) _exit(0);
        setsid();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) failChild(fds[1], errno);
        execv(program.c_str(), args.data());
        failChild(fds[1], errno);
    }

    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t got;
    do {
        got = read(fds[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    close(fds[0]);
    return got == static_cast<ssize_t>(sizeof err) ? err : 0;
}

StartHandler SetStartHandler(StartHandler handler) {
    StartHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace kes::platform
