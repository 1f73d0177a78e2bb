#pragma once
// Facts about the computer itself: its name and its operating system.
#include <optional>
#include <string>
#include <string_view>

namespace kes::platform {

// The host name; nothing when it cannot be read.
std::optional<std::string> ComputerName();

// PRETTY_NAME of an os-release text, unquoted and unescaped; "Linux" when
// the text has none (the default that os-release files promise).
std::string PrettyNameFromOsRelease(std::string_view text);

// The kernel release ("6.1.0-18-amd64"); empty when unknown.
std::string KernelRelease();

// PRETTY_NAME of /etc/os-release (or /usr/lib/os-release) + " (" + kernel
// release + ")".
std::string OSDescription();

// The short name of the operating system family.
inline constexpr const char* kOSShortName = "Linux";

} // namespace kes::platform
