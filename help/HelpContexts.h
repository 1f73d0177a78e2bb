#pragma once
// The help pages' context numbers: the table in the help folder that maps a
// number to its page, the rule that picks the page for a context, and the
// numbers of the program's own windows. No widgets here.
#include <QHash>
#include <QString>

namespace kes::help {

// The folder of the help pages among the data files, the table in it, and
// the page shown for any context that names no page of its own.
inline constexpr const char* kHelpFolderName = "help";
inline constexpr const char* kContextTableName = "contexts.txt";
inline constexpr const char* kDefaultTopic = "default.html";

// Context numbers of the program's windows (pages in contexts.txt). Below
// 1000 a number means "the default topic".
enum HelpContext : int {
    kHelpDefault = 0,
    kHelpDefinedAreasSetup = 1010, // frmOptions
    kHelpKestraneOptions = 1011,   // frmKestrane
    kHelpStructureExamples = 1012, // frmEgTree
    kHelpBusy = 1014,              // frmBusy
    kHelpTipOfTheDay = 1015,       // frmTip
    kHelpAbout = 1016,             // frmAbout
    kHelpUndoJob = 1030,           // frmUndoJob
};

// The context number of a dialog by its class name without namespace
// ("frmOptions"), or kHelpDefault for a window without a page of its own.
int DialogHelpContext(const QString& className);

// Context number -> page file name, as read from contexts.txt.
using ContextTable = QHash<int, QString>;

// Reads the table's text: one "number page" pair a line, separated by
// spaces or tabs. Empty lines and lines starting with "#" are skipped. A line
// that does not read as a number above 999 and one plain page name (no
// folder part, ending ".html" or ".htm") is ignored, as is a second line for
// a number already read.
ContextTable ParseContextTable(const QByteArray& text);
// The table of the file at `path`; empty when it cannot be read.
ContextTable ReadContextTable(const QString& path);

// The page for `context`: a number above 999 that the table names gives
// its page; anything else the default topic.
QString PageForContext(int context, const ContextTable& table);

} // namespace kes::help
