#pragma once
// The help viewer: ShowHelp opens the help window on the page of a context
// number, and F1 in the program's dialogs asks for the dialog's own page.
#include <QString>

class QWidget;

namespace kes::help {

class frmHelp;

// Opens the help window over `owner`'s window: a context above 999 opens
// the page that contexts.txt gives that number; any other context, and a
// number the table does not name, the default topic. Nothing is ever
// reported: without help pages the window says that they were not found.
void ShowHelp(QWidget* owner, int context);

// The help window, while one is open (tests).
frmHelp* HelpWindow();

// The folder of the help pages: the data folder "help" (beside the program,
// else the installed data folder); empty when there is none.
QString HelpFolder();
// Points the help at another folder (tests); an empty path restores the
// shipped one. A path that is no folder means "no help pages".
void SetHelpFolder(const QString& folder);

// F1 in a dialog that has a page of its own (DialogHelpContext) opens it.
// Installed once for the whole program; more calls change nothing.
void InstallDialogHelpKey();

} // namespace kes::help
