/*
 * Maps an animation code to its catalogue entry by a linear search of a fixed table, and finds a
 * clip by trying each data folder's "videos/" subfolder in the order DataFolders gives them.
 */
#include "common/BusyAnimations.h"

#include "common/ProgramData.h"

#include <QFileInfo>
#include <array>

namespace kes {

namespace {
constexpr std::array<BusyAnimation, 10> kCatalogue{{
    {101, "FINDFILE.AVI", "Find..."},
    {102, "FILECOPY.AVI", "Copy..."},
    {103, "SEARCH.AVI", "Search..."},
    {104, "FILEMOVE.AVI", "Move..."},
    {105, "FILEDEL.AVI", "Delete (to Recycle Bin)..."},
    {106, "FILEDELR.AVI", "Delete(Bypass Recycle Bin)..."},
    {107, "FILENUKE.AVI", "Nuke from Recycle Bin..."},
    {108, "FINDCOMP.AVI", "Find Computer..."},
    {109, "DOWNLOAD.AVI", "Download..."},
    {110, "logwrite_ex.AVI", "Writing..."},
}};
} // namespace

// Codes match exactly: 101 gives the FINDFILE.AVI entry, 100 or 111 give nullptr. The pointer
// refers into the static table, so it stays valid for the whole run.
const BusyAnimation* FindBusyAnimation(int code) {
    for (const BusyAnimation& a : kCatalogue)
        if (a.code == code) return &a;
    return nullptr;
}

QStringList ClipFolders() {
    QStringList folders;
    for (const QString& data : DataFolders())
        folders << data + "videos/";
    return folders;
}

// The first folder holding a regular file of that name wins; a directory of that name is passed
// over.
QString FindClipFile(const QString& fileName) {
    for (const QString& folder : ClipFolders()) {
        const QFileInfo info(folder + fileName);
        if (info.isFile()) return info.absoluteFilePath();
    }
    return {};
}

} // namespace kes
