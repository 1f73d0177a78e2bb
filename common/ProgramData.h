#pragma once
// Where the program's data files (the tip file, the busy dialog's clips, the
// help pages) are found: beside the executable (the build tree, a portable
// copy), else in ../share/kestrane-explorer/ relative to it (the installed
// layout: bin/kestrane and share/kestrane-explorer/ under one prefix).
#include <QString>
#include <QStringList>

namespace kes {

// The folders searched, in order, each with a trailing "/". `programDir` is
// the executable's folder; empty means QCoreApplication::applicationDirPath().
QStringList DataFolders(const QString& programDir = {});

// The full path of `relativePath` (e.g. "TIPOFDAY.TXT", "videos/SEARCH.AVI")
// in the first data folder that holds it as a file; empty when none does.
QString FindDataFile(const QString& relativePath, const QString& programDir = {});

// The full path of the data folder `relativePath` (e.g. "help") in the first
// data folder that holds it; empty when none does.
QString FindDataFolder(const QString& relativePath, const QString& programDir = {});

} // namespace kes
