#pragma once
// The system information program that "System Info..." starts.
#include <string>
#include <vector>

namespace kes::help {

// Registered locations of the system information program, in the local
// machine's settings.
inline const std::string kSysInfoPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline const std::string kSysInfoPathValue = "PATH";
inline const std::string kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline const std::string kSysInfoFolderValue = "MSINFO";
inline const std::string kSysInfoProgramName = "MSINFO32.EXE";

// The desktop tools that stand in when none is registered, first found wins.
const std::vector<std::string>& SysInfoTools();

// Starts the system information program: the registered PATH; else the
// registered folder's MSINFO32.EXE when that file exists; else the first
// desktop tool found on PATH. False when there is none or it could not be
// started.
bool StartSystemInformation();

} // namespace kes::help
