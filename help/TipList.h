#pragma once
// The tip file: one tip per line, read whole, drawn at random. No widgets
// here, so that the rules are tested without a window.
#include <QString>
#include <QStringList>

namespace kes::help {

// The name of the tip file shipped with the program.
inline constexpr const char* kTipFileName = "TIPOFDAY.TXT";

// A data file shipped with the program: beside the executable, else in the
// installed data folder (../share/kestrane-explorer/). When neither holds it,
// the path beside the executable (which does not exist).
QString ProgramDataFile(const QString& name);

// Splits the text of a tip file into its lines. A line ends at CR LF, a lone
// CR or a lone LF; an empty line is a line of its own, but the end of the
// last line does not start another one. An empty text has no line.
QStringList SplitTipLines(const QByteArray& bytes);

// Reads every line of the file at `path` into `lines` (after what it holds).
// False, and nothing added, when the path is empty or names no readable file.
bool ReadTipFile(const QString& path, QStringList& lines);

// The 1-based position of a tip drawn with r in [0, 1) from `count` tips:
// the whole part of r * count + 1. 0 when there is no tip to draw.
int DrawTip(double r, int count);

} // namespace kes::help
