// The program ended by a signal (the end of a session, a closed terminal, a
// kill) saves its window settings as a normal close does.
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ProgramPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir(self, n > 0 ? size_t(n) : 0);
    return dir.substr(0, dir.rfind('/')) + "/kestrane";
}

// Whether the process has its own handler for `number` (the SigCgt mask of
// /proc/PID/status).
bool CatchesSignal(pid_t pid, int number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (number - 1)) & 1U;
        }
    }
    return false;
}

// Waits up to `seconds` for the child; its exit status, or -1 when it did not end.
int WaitFor(pid_t pid, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// Ends the child if a check fails before it ended by itself.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

} // namespace

TEST(SessionEnd, TerminationSignalsCloseTheWindowAndSaveItsSettings) {
    ASSERT_EQ(::access(ProgramPath().c_str(), X_OK), 0) << ProgramPath();
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        kes::test::TempSettings settings;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const std::string program = ProgramPath();
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ChildGuard guard{pid};
        // The signal is sent once the program has set up its handling (a
        // program that never does gets it after a while all the same).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!CatchesSignal(pid, number) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(::kill(pid, number), 0);

        const int status = WaitFor(pid, 30);
        guard.pid = 0;
        ASSERT_NE(status, -1) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);

        QFile hive(settings.storeFile());
        ASSERT_TRUE(hive.open(QIODevice::ReadOnly)) << "no settings were written";
        const QByteArray text = hive.readAll();
        for (const char* name : {"\"VERSION\"", "\"WIDTH\"", "\"HEIGHT\"", "\"STATE\"", "\"TOOLBARS\""})
            EXPECT_TRUE(text.contains(name)) << name << " missing from\n" << text.toStdString();
    }
}
