#pragma once
// Runs the built kestrane-cli (beside the test program) and collects what it
// printed and its exit code.
#include "support/RawProcess.h"

#include <QFile>
#include <QStringList>

#include <functional>
#include <string>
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

} // namespace kes::test
