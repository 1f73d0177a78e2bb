/*
 * Finds the tip file among the data folders, reads it whole, splits it into lines and turns a
 * random number into a 1-based tip position.
 */
#include "help/TipList.h"

#include "common/ProgramData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kes::help {

QString ProgramDataFile(const QString& name) {
    const QString found = FindDataFile(name);
    // Not found anywhere: the place beside the program, for the message.
    return found.isEmpty() ? DataFolders().value(0) + name : found;
}

QStringList SplitTipLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines << QString::fromUtf8(bytes.mid(start, i - start));
        // CR followed by LF is one line end, and skipping the LF keeps it from ending an extra
        // empty line: "a\r\nb\n" gives "a" and "b".
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only text after the last line end forms a final line.
    if (start < n) lines << QString::fromUtf8(bytes.mid(start));
    return lines;
}

bool ReadTipFile(const QString& path, QStringList& lines) {
    // A folder fails this check, so such a path returns false before opening.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    lines << SplitTipLines(file.readAll());
    return true;
}

int DrawTip(double r, int count) {
    if (count <= 0) return 0;
    // With r = 0.5 and count = 4, floor(3) gives position 3; r just below 1 gives 4.
    const int position = static_cast<int>(std::floor(r * count + 1));
    // r is below 1, but r * count may round up to count itself.
    return std::clamp(position, 1, count);
}

} // namespace kes::help
