#pragma once
// Runs a program with arguments given as raw bytes (a file name that is not
// valid UTF-8 reaches it unchanged, which QProcess cannot promise) and
// collects its exit code and what it wrote.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kes::test {

struct ProcessResult {
    int exitCode = -1; // -1: did not start or ended by a signal
    QByteArray out;
    QByteArray err;
};

// `inChild` runs in the child before exec (drop privileges, signal set-up).
inline ProcessResult RunRaw(const std::string& program, const std::vector<std::string>& args,
                            const std::function<void()>& inChild = {}) {
    ProcessResult result;
    QTemporaryDir dir;
    const std::string outPath = dir.filePath("out").toStdString();
    const std::string errPath = dir.filePath("err").toStdString();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (inChild) inChild();
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    QFile o(QString::fromStdString(outPath)), e(QString::fromStdString(errPath));
    if (o.open(QIODevice::ReadOnly)) result.out = o.readAll();
    if (e.open(QIODevice::ReadOnly)) result.err = e.readAll();
    return result;
}

} // namespace kes::test
