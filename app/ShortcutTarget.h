#pragma once
// `kestrane FILE.lnk`: a file manager opens a shortcut (one that a Kestrane
// job left in place of a moved file, say) with the program. The program
// opens the file the shortcut points to with the desktop's program for it,
// as "Open..." does for a result row, and ends without showing its window.
#include <QByteArray>

namespace kes {

// Reads the shortcut and hands its target to the desktop. A file that cannot
// be read, is no shortcut or is damaged, and a target that does not exist,
// show a message naming the shortcut and what is wrong. Returns the exit
// code: 0 when the target went to the desktop, 1 otherwise.
int OpenShortcutTarget(const QByteArray& shortcut);

} // namespace kes
