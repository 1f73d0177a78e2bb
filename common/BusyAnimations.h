#pragma once
// The catalogue of the busy dialog's animations: each code names a clip file
// in the program's "videos" folder and the caption the dialog takes for it.
#include <QString>
#include <QStringList>

namespace kes {

struct BusyAnimation {
    int code;
    const char* clipFile;
    const char* caption;
};

// The entry of `code`, or nullptr for a code outside the catalogue.
const BusyAnimation* FindBusyAnimation(int code);

// The folders searched for clips, in order: "videos" beside the program, then
// the installed layout's share folder.
QStringList ClipFolders();

// The full path of a clip file: the first folder that holds it, else empty.
QString FindClipFile(const QString& fileName);

} // namespace kes
