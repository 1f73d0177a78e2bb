/*
 * Builds the shortcut left in a moved file's source folder. Its name comes from the original name,
 * its fields point at the new copy, and the ledger writes the bytes and reports the outcome.
 */
#include "ops/mShellLink.h"

#include "platform/ShellLinkWriter.h"

namespace kes::ops::mShellLink {

std::string NameWithoutExtension(std::string_view name) {
    // rfind finds the last dot, so "a.tar.gz" gives "a.tar" and the shortcut "Shortcut to
    // a.tar.lnk".
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string ShortcutName(std::string_view originalName) {
    return "Shortcut to " + NameWithoutExtension(originalName) + ".lnk";
}

LeaveOutcome LeaveShortcut(LeaveBehindLedger& ledger, const std::string& sourceFolder,
                           std::string_view originalName, std::string_view newName,
                           const std::string& destFolder, int* error) {
    platform::ShellLinkFields fields;
    // Plain joining gives the full path because both folders end with "/".
    fields.targetPath = destFolder + std::string(newName);
    fields.workingFolder = destFolder;
    fields.description = "Kestrane Generated Shortcut";
    fields.showCommand = 5;
    // A target that cannot be read still gets its shortcut, with the
    // defaults for what could not be learnt.
    platform::DescribeLinkTarget(fields);
    return ledger.Write(sourceFolder + ShortcutName(originalName), platform::ShellLinkBytes(fields),
                        error);
}

} // namespace kes::ops::mShellLink
