#pragma once
// "Support Information...": how to reach the maker's support.
#include <QString>

class QWidget;

namespace kes::help {

inline constexpr const char* kSupportTitle = "Kestrane Explorer Support";

// The text of the support message, each line ended by CR LF.
QString SupportInformationText();

// Shows the support message over `owner`.
void mnuHelpSupport_Click(QWidget* owner);

} // namespace kes::help
