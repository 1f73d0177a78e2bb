/*
 * Builds the support text from three contact constants, each line ended by CR LF, and shows it
 * over the owner in an information message with a single OK button.
 */
#include "help/mSupport.h"

#include "common/MsgBox.h"
#include "common/ProgramInfo.h"

namespace kes::help {

QString SupportInformationText() {
    const QString crlf = "\r\n";
    return "Support is available for via the following methods:" + crlf + crlf +
           " 1. Email: " + QString::fromUtf8(kSupportEmail) + crlf +
           " 2. Phone: " + QString::fromUtf8(kSupportPhone) + crlf +
           " 3. Web: " + QString::fromUtf8(kSupportWeb) + " " + crlf + crlf +
           " Web Support consists of our Issues Database, Online Documentation and BugReporting." +
           crlf;
}

void mnuHelpSupport_Click(QWidget* owner) {
    ShowMessage(owner, kSupportTitle, SupportInformationText(), MsgIcon::Information,
                MsgButtons::Ok);
}

} // namespace kes::help
