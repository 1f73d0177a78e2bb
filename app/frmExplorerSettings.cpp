// Saving the window's settings at shut-down and restoring them at start-up.
#include "app/frmExplorer.h"

#include "common/ProgramVersion.h"
#include "common/MsgBox.h"
#include "common/Twips.h"
#include "common/mRegistry.h"

#include <QStatusBar>
#include <QToolBar>

#include <string>
#include <vector>

namespace kes {
namespace {

using mRegistry::ProgramKey;
using mRegistry::REG_DWORD;
using mRegistry::REG_SZ;
using mRegistry::Root;

// Every setting comes from the current user's program key. The result carries `found` apart from
// `text`, so callers can tell a missing value from an empty one.
mRegistry::QueryResult read(const char* name) {
    return mRegistry::QueryValue(Root::CurrentUser, ProgramKey, name);
}

// A stored number, or `fallback` when absent or not a whole number.
int readNumber(const char* name, int fallback, bool* found = nullptr) {
    // The value is parsed from its stored text, so one that exists but is not a whole number
    // counts as absent. For "abc", `ok` is false, `*found` becomes false and `fallback` is
    // returned.
    const auto r = read(name);
    bool ok = false;
    const int v = QString::fromStdString(r.text).toInt(&ok);
    if (found) *found = r.found && ok;
    return r.found && ok ? v : fallback;
}

} // namespace

void frmExplorer::RestoreSettings() {
    // Geometry and state first.
    const QSize fallback = DefaultWindowSize();
    // Width and height are taken on their own: a stored WIDTH with no HEIGHT gives the converted
    // width and the default height. Stored values are twips and become pixels through
    // TwipsToPixels, the reverse of the PixelsToTwips that SaveSettings applies.
    bool hasWidth = false, hasHeight = false;
    const int width = readNumber("WIDTH", 0, &hasWidth);
    const int height = readNumber("HEIGHT", 0, &hasHeight);
    resize(hasWidth ? TwipsToPixels(width) : fallback.width(),
           hasHeight ? TwipsToPixels(height) : fallback.height());
    bool hasTop = false, hasLeft = false;
    const int top = readNumber("TOP", 0, &hasTop);
    const int left = readNumber("LEFT", 0, &hasLeft);
    // The window moves only when at least one coordinate was stored; a missing coordinate keeps
    // the current x() or y().
    if (hasTop || hasLeft)
        move(hasLeft ? TwipsToPixels(left) : x(), hasTop ? TwipsToPixels(top) : y());
    bool hasState = false;
    const int state = readNumber("STATE", 0, &hasState);
    // Only 0, 1 and 2, the codes SaveSettings writes for normal, minimized and maximized, are
    // kept. The state goes into pendingState_ and is not applied here.
    if (hasState && state >= 0 && state <= 2) pendingState_ = state;

    // Toolbars, status bar, catalog pane.
    SetToolbarIconSize(read("TOOLSIZE").text == "Small");
    const auto toolbars = read("TOOLBARS");
    const std::string& tb = toolbars.text;
    // TOOLBARS is the sum SaveSettings writes: 1 for the first toolbar plus 2 for the second. An
    // absent, empty or "3" value shows both, and any other text leaves the toolbars as they are.
    if (!toolbars.found || tb.empty() || tb == "3") setToolbarsVisible(true, true);
    else if (tb == "1") setToolbarsVisible(true, false);
    else if (tb == "2") setToolbarsVisible(false, true);
    else if (tb == "0") setToolbarsVisible(false, false);
    const auto status = read("STATUS");
    // The status bar is shown unless a STATUS value exists and is something other than "1".
    const bool statusShown = !status.found || status.text == "1";
    statusBar()->setVisible(statusShown);
    mnuViewStatus->setChecked(statusShown);
    const auto catalog = read("CATALOG VIEW");
    // The catalog handler runs only for a stored "0"; any other value, or none, leaves the catalog
    // view as the form built it.
    if (catalog.found && catalog.text == "0") mnuViewCatalog_Click();
    // The treemap and the Total column show only for a stored "1"; an absent value hides them.
    SetTreemapShown(read("TREEMAP").text == "1");
    SetTotalColumnShown(read("TOTAL COLUMN").text == "1");

    // The splitter is placed last, after every show and hide step above.
    PositionSplitter();
}

// Every value is collected into one list first and handed to a single write. The caller gets
// Saved, Busy or Failed back, and ShowSettingsBusy is the message for Busy.
mRegistry::SaveResult frmExplorer::SaveSettings() {
    std::vector<mRegistry::ProgramValue> values;
    // Stores the decimal text of the value, typed REG_DWORD.
    const auto number = [&values](const char* name, long long value) {
        values.push_back({name, std::to_string(value), REG_DWORD});
    };
    values.push_back({"VERSION", ProgramVersionText().toStdString(), REG_SZ});
    number("CATALOG VIEW", mnuViewCatalog->isChecked() ? 1 : 0);
    // Example: with only the second toolbar checked this gives 0 + 2 = 2, which RestoreSettings
    // reads back as the second toolbar only.
    number("TOOLBARS",
           (mnuViewToolBar[0]->isChecked() ? 1 : 0) + (mnuViewToolBar[1]->isChecked() ? 2 : 0));
    values.push_back({"TOOLSIZE", mnuViewToolSmallIcons->isChecked() ? "Small" : "Large", REG_SZ});
    number("STATUS", statusBar()->isHidden() ? 0 : 1);
    number("TREEMAP", mnuViewTreemap->isChecked() ? 1 : 0);
    number("TOTAL COLUMN", mnuViewTotal->isChecked() ? 1 : 0);
    // Minimized is tested before maximized, so a window that reports both is stored as 1.
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    number("STATE", state);
    // Size and position are written only for a normal window (state 0); a minimized or maximized
    // window writes no geometry.
    if (state == 0) {
        number("WIDTH", PixelsToTwips(width()));
        number("HEIGHT", PixelsToTwips(height()));
        number("TOP", PixelsToTwips(y()));
        number("LEFT", PixelsToTwips(x()));
        number("STATE", state);
    }
    // One write for all: a large settings file is written once, and a lock
    // held by another program costs one wait, not one per value.
    return mRegistry::WriteProgramValues(values);
}

// The message gives the settings file's path, so the user can see which file is held.
void frmExplorer::ShowSettingsBusy() {
    ShowMessage(this, QString::fromLatin1(kProgramTitle),
                QStringLiteral("The settings could not be saved because another program holds "
                               "the settings file:\r\n\r\n") +
                    QString::fromStdString(mRegistry::SettingsFilePath()),
                MsgIcon::Exclamation, MsgButtons::Ok);
}

} // namespace kes
