#pragma once
// The program's own command line: `kestrane FOLDER` opens the Folder Size tab
// on that folder (a file manager's "Open With" on a folder runs this), and
// `kestrane FILE.lnk` opens the file the shortcut points to.
#include <QByteArray>
#include <vector>

namespace kes {

// The first argument that names a folder (raw bytes, as the shell gave them),
// made absolute against `currentFolder`, with "." and ".." steps and doubled
// or trailing "/" taken out ("/" itself stays); empty when no argument names
// a folder. Arguments that start with "-" are options, not folders; files and
// missing paths are passed over.
QByteArray FolderFromArguments(const std::vector<QByteArray>& args,
                               const QByteArray& currentFolder);

// The first argument that names a shortcut: a name ending in ".lnk" (any
// letter case) that is not a folder, made absolute and cleaned as above. It
// need not exist (opening it then says so). Empty when there is none.
QByteArray ShortcutFromArguments(const std::vector<QByteArray>& args,
                                 const QByteArray& currentFolder);

} // namespace kes
