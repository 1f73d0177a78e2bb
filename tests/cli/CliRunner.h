#pragma once
// Runs the built kestrane-cli (beside the test program) and collects what it
// printed and its exit code.
#include "support/RawProcess.h"

#include <QFile>
#include <QStringList>

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kes::test {

using CliRun = ProcessResult;

inline QString CliPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    QString dir = n > 0 ? QFile::decodeName(QByteArray(self, int(n))) : QString();
    dir.truncate(dir.lastIndexOf('/'));
    return dir + "/kestrane-cli";
}

// A raw path as an argument: Arg() keeps its bytes through RunCli.
inline QString Arg(const std::string& rawPath) {
    return QString::fromLatin1(rawPath.data(), qsizetype(rawPath.size()));
}

// Arguments are QStrings for convenience; Latin-1 ones made by Arg() carry
// raw bytes, every other argument is plain ASCII here.
inline CliRun RunCli(const QStringList& args, std::function<void()> inChild = {}) {
    std::vector<std::string> raw;
    for (const QString& a : args)
        raw.push_back(a.toLatin1().toStdString());
    return RunRaw(QFile::encodeName(CliPath()).toStdString(), raw, inChild);
}

// Starts kestrane-cli with `args` (its standard output to /dev/null), waits
// until `ready()` holds (at most about ten seconds) and kills it with SIGKILL.
// Returns the wait status.
inline int KillCliWhen(const std::vector<std::string>& args, const std::function<bool()>& ready) {
    const std::string program = QFile::encodeName(CliPath()).toStdString();
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!::freopen("/dev/null", "w", stdout)) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    for (int i = 0; i < 5000 && !ready(); ++i) ::usleep(2000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace kes::test
