#pragma once
// The file type text of the Type columns: the description the desktop's MIME
// database gives for a file name's extension, else "<EXT> File".
#include <QString>

namespace kes::mSGFInfo {

// Cuts `path` at the first NUL and trims spaces from both ends; `path`
// receives the trimmed text. Returns the type text, or empty text when there
// is nothing to look up (an empty path). Only the name is looked at; the file
// need not exist. Cheap to call for every row of a big list.
QString GetFileTypeName(QString& path);

// Reads the type database's patterns, which the first GetFileTypeName would
// otherwise do (a tenth of a second); later calls return at once. Safe on any
// thread, also while other threads ask for type names.
void LoadTypeNames();

// Upper-cased text after the last "." of the whole path + " File"
// ("report.txt" gives "TXT File", "name." gives " File"); "File" without a dot.
QString TypeFromExtension(const QString& path);

} // namespace kes::mSGFInfo
