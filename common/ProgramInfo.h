#pragma once
// Facts about the program and its maker that several places show. The
// support contacts are kept here only, so that the support message and the
// error messages that ask for a report never disagree.

#include <string>

namespace kes {

// The maker, the program's web page and its one-line summary. The build
// reads these (and kSupportEmail, kFileDescription) for the Debian package's
// control fields: keep each value a plain string literal.
inline constexpr const char* kMakerName = "Halvorn Technologies";
inline constexpr const char* kHomePage = "https://www.halvorn-technologies.example/kestrane-explorer/";
inline constexpr const char* kSummary = "Find what fills your storage and move it where it belongs";

// Where users send reports: the support message and the error messages that
// ask for a report both show it.
inline constexpr const char* kSupportEmail = "support@halvorn-technologies.example";
inline constexpr const char* kSupportPhone = "+1 555 0100";
inline constexpr const char* kSupportWeb = "https://www.halvorn-technologies.example/support/";

// The program's version information texts (the about box shows them).
inline constexpr const char* kFileDescription =
    "Kestrane Explorer shows where the storage of a computer goes: drive capacities, folder sizes "
    "and file searches. Kestrane jobs copy, move, archive or delete the files you choose.";
inline constexpr const char* kLegalCopyright = "Copyright \u00a9 2026 Halvorn Technologies. All rights reserved.";
inline constexpr const char* kLegalTrademarks = "Kestrane is a trademark of Halvorn Technologies.";

// The running program's version: major, minor and revision joined by "."
// without leading zeros (no Qt, for the engines).
inline std::string ProgramVersionString() {
    return std::to_string(KES_VERSION_MAJOR) + "." + std::to_string(KES_VERSION_MINOR) + "." +
           std::to_string(KES_VERSION_PATCH);
}

} // namespace kes
