/*
 * Starts a system information program. It tries the registered program path first, then the
 * program file in a registered folder, then the first desktop tool that platform::FindProgram
 * locates. A registered path or a found tool is started at once and its result returned, while the
 * folder's program is used only when that file exists.
 */
#include "help/SysInfo.h"

#include "common/mRegistry.h"
#include "platform/StartProcess.h"

#include <filesystem>
#include <system_error>

namespace kes::help {

namespace {

bool Start(const std::string& program) {
    // Counts the program as started when StartDetached returns zero; the second argument is passed
    // as empty text.
    return platform::StartDetached({program}, "") == 0;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false on a failed check instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

const std::vector<std::string>& SysInfoTools() {
    static const std::vector<std::string> tools = {"kinfocenter", "hardinfo2", "hardinfo",
                                                   "gnome-system-monitor"};
    return tools;
}

bool StartSystemInformation() {
    using mRegistry::QueryValue;
    using mRegistry::Root;
    // A registered program is the one to run; if it does not start, there is
    // no other choice to make on its behalf.
    const mRegistry::QueryResult path =
        QueryValue(Root::LocalMachine, kSysInfoPathKey, kSysInfoPathValue);
    if (path.found) return Start(path.text);

    const mRegistry::QueryResult folder =
        QueryValue(Root::LocalMachine, kSysInfoFolderKey, kSysInfoFolderValue);
    if (folder.found) {
        std::string program = folder.text;
        // Adds a slash only when one is missing, so "/opt/x" and "/opt/x/" both become "/opt/x/"
        // before the program name. An empty folder leaves just the name.
        if (!program.empty() && program.back() != '/') program += '/';
        program += kSysInfoProgramName;
        if (IsFile(program)) return Start(program);
    }

    for (const std::string& tool : SysInfoTools()) {
        const std::string found = platform::FindProgram(tool);
        if (!found.empty()) return Start(found);
    }
    return false;
}

} // namespace kes::help
