#pragma once
// The program's own command line: `kestrane FOLDER` opens the Folder Size tab
// on that folder (a file manager's "Open With" on a folder runs this).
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

} // namespace kes
