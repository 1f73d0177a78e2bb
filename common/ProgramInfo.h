#pragma once
// Facts about the program and its maker that several places show.

namespace kes {

// Where users send reports: the support message and the error messages that
// ask for a report both show it.
inline constexpr const char* kSupportEmail = "support@halvorn-technologies.example";

} // namespace kes
