#pragma once
// Runs the built kestrane-cli (beside the test program) and collects what it
// printed and its exit code.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <string>
#include <unistd.h>

namespace kes::test {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline QString CliPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    QString dir = n > 0 ? QFile::decodeName(QByteArray(self, int(n))) : QString();
    dir.truncate(dir.lastIndexOf('/'));
    return dir + "/kestrane-cli";
}

// `inChild` runs in the child between fork and exec (drop privileges, set
// up signals).
inline CliRun RunCli(const QStringList& args, std::function<void()> inChild = {}) {
    QProcess p;
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(CliPath(), args);
    CliRun run;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

inline QString Arg(const std::string& rawPath) { return QFile::decodeName(QByteArray::fromStdString(rawPath)); }

} // namespace kes::test
