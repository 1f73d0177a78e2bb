#pragma once
// String and path helpers shared by the whole program: cutting text at a NUL
// character, walking NUL-separated lists and making sure a folder path ends
// with the separator, so that a folder and a name join by concatenation.
// Each exists for Qt text and for the byte paths of the walk engines.
#include <QString>
#include <string>

namespace kes::mTrimNull {

// Everything before the first NUL; the text unchanged when it holds none.
QString TrimNull(const QString& text);
std::string TrimNull(const std::string& text);

// Returns the part before the first NUL and leaves the rest (after the NUL)
// in `text`. Without a NUL: returns empty text and leaves `text` unchanged.
QString SplitAtNull(QString& text);
std::string SplitAtNull(std::string& text);

// The path with the platform separator appended when it does not end with
// one ("/" stays "/", "/data" becomes "/data/"). Empty text becomes "/".
QString AddBackslash(const QString& path);
std::string AddBackslash(const std::string& path);

} // namespace kes::mTrimNull
