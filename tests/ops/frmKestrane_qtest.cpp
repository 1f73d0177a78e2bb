// The Kestrane Options dialog, driven through its controls with scripted
// message answers, against a settings store in a temporary home.
#include "areas/frmOptions.h"
#include "common/FileDialogs.h"
#include "common/MsgBox.h"
#include "common/mComboItem.h"
#include "common/mRegistry.h"
#include "common/mStorage.h"
#include "ops/frmEgTree.h"
#include "ops/frmKestrane.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace kes;
using namespace kes::ops;

namespace {

// A caption as the user reads it: without the mnemonic marker.
QString Shown(const QString& caption) {
    // The copy is needed because the caption is const and remove() edits in place; every '&' is
    // dropped, so "&Submit" compares as "Submit".
    QString s = caption;
    return s.remove(QLatin1Char('&'));
}

// findChild searches all descendants by object name. A miss is only warned about and returns null,
// so each caller wraps the result in QVERIFY to stop the test there.
QAbstractButton* Button(QWidget& d, const QString& name) {
    auto* b = d.findChild<QAbstractButton*>(name);
    if (!b) qWarning("no button %s", qPrintable(name));
    return b;
}

// One letter per option of a group: X checked, x checked but disabled,
// o unchecked, - unchecked and disabled.
template <size_t N>
QString GroupState(const std::array<QRadioButton*, N>& group) {
    // Letters follow the array order, so Move checked, Copy and Delete unchecked, all enabled,
    // reads "Xoo".
    QString s;
    for (const QAbstractButton* b : group)
        s += b->isChecked() ? (b->isEnabled() ? 'X' : 'x') : (b->isEnabled() ? 'o' : '-');
    return s;
}

// Operation, notification and structure groups in that order, separated by spaces; a dialog as
// first built reads "oXo x-- Xoo": Copy chosen, Leave None checked but disabled, Preserve chosen.
QString StateOf(const frmKestrane& d) {
    return GroupState(d.optOp) + " " + GroupState(d.optNotify) + " " + GroupState(d.optStruct);
}

// One level as "<check state> <e|d>[list entries]=chosen".
QString LevelsOf(const frmKestrane& d) {
    // Entries are listed in their list order, so an enabled level 1 with Year chosen reads "X
    // e[Month,Year,Type]=Year", and an unchecked, disabled level with an empty list reads "-
    // d[]=".
    QStringList levels;
    for (int i = 0; i < 3; ++i) {
        const QCheckBox* c = d.chkNew[i];
        const QComboBox* l = d.cboLevel[i];
        QStringList items;
        for (int k = 0; k < l->count(); ++k) items << l->itemText(k);
        const QChar check = c->isChecked() ? (c->isEnabled() ? 'X' : 'x') : (c->isEnabled() ? 'o' : '-');
        levels << QString(check) + (l->isEnabled() ? " e[" : " d[") + items.join(',') + "]=" +
                      l->currentText();
    }
    return levels.join(" / ");
}

// Enum fields print as their integer values and the three levels are joined with '|', so three
// empty levels print "||"; rows compare the whole string at once.
QString Describe(const KesOptions& o) {
    return QStringLiteral("op=%1 target=%2 leave=%3 exists=%4 all=%5 struct=%6 date=%7 levels=%8 "
                          "cancelled=%9")
        .arg(int(o.Operation))
        .arg(QString::fromStdString(o.Target))
        .arg(int(o.LeaveBehind))
        .arg(o.IfExists)
        .arg(int(o.AllSubfolders))
        .arg(int(o.Structure))
        .arg(int(o.DateBasis))
        .arg(QString::fromStdString(o.Levels[0] + "|" + o.Levels[1] + "|" + o.Levels[2]))
        .arg(int(o.Cancelled));
}

// QCOMPARE inside a helper returns only from the helper, so a failed write is recorded but the
// calling test goes on with the store lacking that area.
void StoreArea(const QString& kind, const QString& name, const QString& folder) {
    QCOMPARE(mRegistry::WriteAreaValue(kind.toStdString(), name.toStdString(),
                                       folder.toStdString()),
             mRegistry::SaveResult::Saved);
}

void Pick(QComboBox* combo, const QString& text) {
    // findText matches the exact, case-sensitive text; on a miss the check fails with the text as
    // its message and the current entry stays as it was.
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
}

// Runs the steps of a table row on the dialog. Each step is one of
//   click:NAME            clicks a button
//   pick:NAME=TEXT        chooses an entry of a list
//   type:cboTarget=TEXT   types into the target list
//   expect:TITLE=Ok|Cancel|Yes|No   the next message box and its answer
//   predef:N              SelectPreDef(N)
//   dropArea:KIND|NAME    removes a defined area from the store behind the dialog's back
//   submit / close        presses Submit / the window's close box
void Run(frmKestrane& d, test::ScriptedMessages& messages, const QStringList& steps,
         const QString& root) {
    // The step is taken by value so that replacing ROOT with the temporary folder leaves the row's
    // list untouched. section(':', 1) keeps everything after the first colon, so "expect:Deletion
    // Selected=Ok" splits into verb "expect" and argument "Deletion Selected=Ok".
    for (QString step : steps) {
        step.replace("ROOT", root);
        const QString verb = step.section(':', 0, 0);
        const QString arg = step.section(':', 1);
        if (verb == "click") {
            QAbstractButton* b = Button(d, arg);
            // A failed QVERIFY returns from Run, so the remaining steps of the row are skipped and
            // the row's own checks then report on a partly driven dialog.
            QVERIFY(b);
            b->click();
        } else if (verb == "toggle") {
            // What the keyboard and the accessibility interface do: no click.
            QAbstractButton* b = Button(d, arg);
            QVERIFY(b);
            b->toggle();
        } else if (verb == "pick") {
            auto* combo = d.findChild<QComboBox*>(arg.section('=', 0, 0));
            QVERIFY(combo);
            Pick(combo, arg.section('=', 1));
        } else if (verb == "type") {
            // Only the text after '=' is used; the name before it is not looked at, and
            // "type:cboTarget=" sets an empty text.
            d.cboTarget->setEditText(arg.section('=', 1));
        } else if (verb == "expect") {
            // Any answer other than Ok, Yes or No becomes Cancel. The expectation is queued, so an
            // expect step has to come before the click or submit that shows the box.
            const QString answer = arg.section('=', 1);
            messages.expect(arg.section('=', 0, 0), answer == "Ok"    ? MsgAnswer::Ok
                                                    : answer == "Yes" ? MsgAnswer::Yes
                                                    : answer == "No"  ? MsgAnswer::No
                                                                      : MsgAnswer::Cancel);
        } else if (verb == "predef") {
            // toInt() gives 0 for text that is not a number, so a malformed step selects the first
            // predefined order.
            d.SelectPreDef(arg.toInt());
        } else if (verb == "dropArea") {
            // The argument splits on '|' into kind and name; the dialog's target list keeps the
            // entry, which is what the refused-submit row relies on.
            QVERIFY(mRegistry::DeleteAreaValue(arg.section('|', 0, 0).toStdString(),
                                               arg.section('|', 1).toStdString()));
        } else if (verb == "submit") {
            // Clicking Submit directly does not go through the default-button key handling that
            // levelDuplicates exercises with Enter.
            d.cmdKestrane[0]->click();
        } else if (verb == "close") {
            // close() sends a close event as the window's close box does, which is the path that
            // asks the Unsaved Changes question in closeBox.
            d.close();
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

// Runs `work` on the modal dialog of type T that `open` shows; `work` ends it.
template <typename T>
void WithModal(const std::function<void()>& open, const std::function<void(T&)>& work) {
    // The zero-delay timer is queued before open() starts the modal loop, so it fires inside that
    // loop, once the dialog is the active modal widget.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        // If the modal widget is not a T, seen stays false and the check after open() fails.
        if (!d) return;
        seen = true;
        work(*d);
        if (d->isVisible()) d->reject(); // a failed check must not leave it open
    });
    // open() blocks in the modal loop until work, or the reject below, ends the dialog.
    open();
    QVERIFY(seen);
}

void ShowActive(QWidget& w) {
    // Focus and key tests need an active window: Escape, Enter and focus moves only reach the
    // widgets once the window manager has activated it, which qWaitForWindowActive waits for.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// QTest::addColumn needs SourceKind registered as a metatype before the data tables can carry it.
Q_DECLARE_METATYPE(kes::ops::SourceKind)

class frmKestraneTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsAndTips();
    void initialState_data();
    void initialState();
    void secondOpeningStartsAfresh();
    void operationChoice_data();
    void operationChoice();
    void submit_data();
    void submit();
    void closeBox_data();
    void closeBox();
    void escapeCancels();
    void browsedFolderGoesOnTopOnce();
    void targetListOrder();
    void areasRefillKeepsTheEntry_data();
    void areasRefillKeepsTheEntry();
    void fillLevelCombo_data();
    void fillLevelCombo();
    void levelChain_data();
    void levelChain();
    void levelDuplicates_data();
    void levelDuplicates();
    void selectPreDef_data();
    void selectPreDef();
    void selectThroughExamples_data();
    void selectThroughExamples();

private:
    // Gives every test its own temporary home, so areas stored by one test never show up in
    // another's target list.
    std::unique_ptr<test::TempSettings> settings_;
    // Holds the queued message answers and records every box that was shown, whether or not it was
    // expected.
    std::unique_ptr<test::ScriptedMessages> messages_;
    QString root_; // a folder of the temporary home, for targets
};

// The script is dropped before the settings, the reverse of creation, so nothing answering boxes
// outlives the store behind it.
void frmKestraneTest::init() {
    messages_.reset();
    settings_.reset();
    settings_ = std::make_unique<test::TempSettings>();
    QVERIFY(settings_->isValid());
    messages_ = std::make_unique<test::ScriptedMessages>();
    // Two real folders, a and b, are made so that typed and stored targets point at existing
    // directories.
    root_ = QString::fromStdString(settings_->root()) + "/targets";
    QVERIFY(QDir().mkpath(root_ + "/a"));
    QVERIFY(QDir().mkpath(root_ + "/b"));
}

void frmKestraneTest::cleanup() {
    // The script goes first, so that a failed check below cannot leave it answering.
    const bool allShown = messages_->allShown();
    const int unexpected = messages_->unexpected();
    messages_.reset();
    settings_.reset();
    QVERIFY(allShown);
    QCOMPARE(unexpected, 0);
}

void frmKestraneTest::captionsAndTips() {
    // Captions go through Shown so mnemonic markers do not matter, while tool tips are compared
    // exactly as written, spelling included.
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    QCOMPARE(d.windowTitle(), QString("Kestrane Options"));
    struct Row {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Row rows[] = {
        {"optOp_0", "Move to Target", "Move Files/Folders to the Target Location"},
        {"optOp_1", "Copy to Target", "Copy Files/Folders to the Target Location"},
        {"optOp_2", "Delete from Source", "Delete Files/Folders from Source (No Recycle Bin)"},
        {"cmdTarget_0", "", "Create/Edit/Delete DSA/DAA/DDA"},
        {"cmdTarget_1", "", "Browse for Existing Location"},
        {"optNotify_0", "Leave None", "Leave No Notifications"},
        {"optNotify_1", "Leave Shortcut", "Leave a Shortcut to the new location"},
        {"optNotify_2", "Leave Information File (Hyperlinked .htm)",
         "Leave an information file with information about the kestrane action taken on the given "
         "file"},
        {"optExist_0", "Replace Existing", "Replace Existing Files/Folders at the Target Location"},
        {"optExist_1", "Rename at Target", "Rename Existing Files/Folders at Target Location"},
        {"optExist_2", "Rename Source", "Rename Source Files/Folders at the Target Location"},
        {"optFldrs_0", "Only Checked Results", "Only Subfolders that have been checked in the results pane"},
        {"optFldrs_1", "All Subfolder (Ignore Checks)", "All Subfolder of a Folder Checked in the Results Pane"},
        {"optStruct_0", "Preserve Existing", "Preserve Exisiting Structure on Target"},
        {"optStruct_1", "Collapse Subfolders", "Collapse Directory Structure"},
        {"optStruct_2", "Create New (Files Only)", "Create New Directory Structure"},
        {"optDate_0", "Create Date", "Use File's Create Date"},
        {"optDate_1", "Modify Date", "Use File's Modify (Last Written) Date"},
        {"optDate_2", "Accessed Date", "Use File's Accessed (Last Opened) Date"},
        {"cmdKestrane_3", "Select...", "Select a Predefined Structure"},
        {"chkNew_0", "Level 1:", "Custom Level 1"},
        {"chkNew_1", "Level 2:", "Custom Level 2"},
        {"chkNew_2", "Level 3:", "Custom Level 3"},
        {"cmdKestrane_0", "Submit", ""},
        {"cmdKestrane_1", "Close", ""},
        {"cmdKestrane_2", "Cancel", ""},
    };
    for (const Row& r : rows) {
        QAbstractButton* b = Button(d, r.name);
        QVERIFY2(b, r.name);
        QCOMPARE(Shown(b->text()), QString(r.caption));
        QCOMPARE(b->toolTip(), QString(r.tip));
    }
    const QStringList frames = {"Kestrane Operation",
                                "Target Location",
                                "Kestrane Notification",
                                "If Exists",
                                "Include Subfolders",
                                "Directory Structure Under Target Location",
                                "For Dates Use File's",
                                "Predefined New Structures",
                                "Create Custom Structure"};
    QStringList titles;
    // The frames are compared in the order of the dialog's fra array, so fra[7] is the one titled
    // Predefined New Structures.
    for (const QGroupBox* f : d.fra) titles << Shown(f->title());
    QCOMPARE(titles, frames);
    QCOMPARE(d.fra[7]->toolTip(), QString("Select from Predefined Structure Combinations"));
    QCOMPARE(d.findChild<QComboBox*>("cboTarget")->toolTip(),
             QString("Select a Target Define Storage/Archive/Deletion Area"));
    QCOMPARE(d.findChild<QLineEdit*>("txtNewStruct")->toolTip(), QString("Selected Structure"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(d.findChild<QComboBox*>(QString("cboLevel_%1").arg(i))->toolTip(),
                 QString("Level's Property to Use"));

    // Delete stands out in red; Submit is the default; Close exists but is hidden.
    QCOMPARE(d.optOp[2]->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    QVERIFY(d.optOp[1]->palette().color(QPalette::Active, QPalette::WindowText) != QColor(Qt::red));
    QVERIFY(d.cmdKestrane[0]->isDefault());
    // Showing first makes isVisible meaningful for Submit and Cancel, while isHidden reports Close
    // as explicitly hidden.
    d.show();
    QVERIFY(d.cmdKestrane[1]->isHidden());
    QVERIFY(d.cmdKestrane[0]->isVisible() && d.cmdKestrane[2]->isVisible());
    // reject() ends the shown dialog before the stack object is destroyed.
    d.reject();
}

void frmKestraneTest::initialState_data() {
    // Files-only searches lose the two subfolder options; both other kinds lose Delete and Create
    // New.
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<QStringList>("disabledOwn"); // besides those every kind starts with
    QTest::newRow("folders list") << SourceKind::FoldersList << QStringList{"optOp_2", "optStruct_2"};
    QTest::newRow("search, files only")
        << SourceKind::SearchFilesOnly << QStringList{"optFldrs_0", "optFldrs_1"};
    QTest::newRow("search with folders")
        << SourceKind::SearchWithFolders << QStringList{"optOp_2", "optStruct_2"};
}

void frmKestraneTest::initialState() {
    QFETCH(SourceKind, kind);
    QFETCH(QStringList, disabledOwn);
    frmKestrane d(nullptr, kind);
    QStringList disabled;
    // isEnabledTo(&d) is false for a widget disabled itself or through any parent inside the
    // dialog, so options inside a disabled frame count too, and the dialog need not be shown.
    for (const QWidget* w : d.findChildren<QWidget*>())
        if (QRegularExpression("^(opt|cbo|cmd|chk|txt)").match(w->objectName()).hasMatch() &&
            !w->isEnabledTo(&d))
            disabled << w->objectName();
    disabled.sort();
    QStringList expected = QStringList{"optNotify_0", "optNotify_1", "optNotify_2", "optDate_0",
                                       "optDate_1",   "optDate_2",   "chkNew_0",    "chkNew_1",
                                       "chkNew_2",    "cboLevel_0",  "cboLevel_1",  "cboLevel_2",
                                       "cmdKestrane_3", "txtNewStruct"} +
                           disabledOwn;
    expected.sort();
    QCOMPARE(disabled, expected);

    QStringList checked;
    for (const QRadioButton* b : d.findChildren<QRadioButton*>())
        if (b->isChecked()) checked << b->objectName();
    checked.sort();
    // The default choice in each radio group: Copy, Leave None, Rename at Target, Only Checked
    // Results, Preserve Existing and Modify Date.
    QCOMPARE(checked, (QStringList{"optDate_1", "optExist_1", "optFldrs_0", "optNotify_0",
                                   "optOp_1", "optStruct_0"}));
    QCOMPARE(d.txtNewStruct->text(), QString("Preserve Existing"));
    QCOMPARE(d.cboTarget->currentIndex(), 0);
    // Entry 0 of the target list is a single space, the blank target that Copy refuses on submit.
    QCOMPARE(d.cboTarget->currentText(), QString(" "));
    for (const QCheckBox* c : d.chkNew) QVERIFY(!c->isChecked());
}

void frmKestraneTest::secondOpeningStartsAfresh() {
    // The first opening submits Move, a shortcut, Collapse and a folder; the
    // second starts from the initial state again, the blank target chosen.
    const QString folder = root_ + "/a";
    // The first opening is driven through AskKesOptions, so the values come from the function's
    // return after the modal ends rather than from the dialog object.
    KesOptions first;
    WithModal<frmKestrane>([&] { first = AskKesOptions(nullptr, SourceKind::SearchFilesOnly); },
                           [&](frmKestrane& d) {
                               Run(d, *messages_,
                                   {"click:optOp_0", "click:optNotify_1", "click:optStruct_1",
                                    "type:cboTarget=" + folder, "submit"},
                                   root_);
                           });
    // The typed folder comes back with a final slash, and no levels are submitted because the
    // structure is not Create New.
    QCOMPARE(Describe(first),
             "op=0 target=" + folder + "/ leave=1 exists=1 all=0 struct=1 date=3 levels=|| cancelled=0");
    QString stateAgain;
    QString targetAgain;
    KesOptions second;
    WithModal<frmKestrane>([&] { second = AskKesOptions(nullptr, SourceKind::SearchFilesOnly); },
                           [&](frmKestrane& d) {
                               stateAgain = StateOf(d);
                               targetAgain = d.cboTarget->currentText();
                               // Cancel is cmdKestrane[2]; clicking it ends the modal loop, so
                               // WithModal has nothing left to reject.
                               d.cmdKestrane[2]->click();
                           });
    // Move, the shortcut and Collapse from the first opening are gone: Copy, a disabled Leave None
    // and Preserve again.
    QCOMPARE(stateAgain, QString("oXo x-- Xoo"));
    QCOMPARE(targetAgain, QString(" "));
    QVERIFY(second.Cancelled);
}

void frmKestraneTest::operationChoice_data() {
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<QStringList>("steps");
    // Operation, leave-behind and structure options (X checked, x checked
    // but disabled, o unchecked, - unchecked and disabled).
    QTest::addColumn<QString>("state");

    const auto files = SourceKind::SearchFilesOnly;
    // Move enables all three leave-behind options and keeps Leave None chosen.
    QTest::newRow("move offers the leave-behinds") << files << QStringList{"click:optOp_0"} << "Xoo Xoo Xoo";
    QTest::newRow("copy after move takes them back")
        << files << QStringList{"click:optOp_0", "click:optNotify_2", "click:optOp_1"} << "oXo x-- Xoo";
    QTest::newRow("move again selects Leave None")
        << files << QStringList{"click:optOp_0", "click:optNotify_1", "click:optOp_0"} << "Xoo Xoo Xoo";
    // A confirmed Delete disables both the notification and the structure groups, each left on its
    // first option.
    QTest::newRow("delete confirmed")
        << files << QStringList{"click:optOp_0", "click:optNotify_1", "expect:Deletion Selected=Ok",
                                "click:optOp_2"}
        << "ooX x-- x--";
    // When the warning is cancelled Delete stays checked, but the shortcut and Collapse chosen
    // before stay checked and enabled.
    QTest::newRow("delete warning cancelled keeps the rest")
        << files
        << QStringList{"click:optOp_0", "click:optNotify_1", "click:optStruct_1",
                       "expect:Deletion Selected=Cancel", "click:optOp_2"}
        << "ooX oXo oXo";
    QTest::newRow("move after a delete offers the structures again")
        << files << QStringList{"expect:Deletion Selected=Ok", "click:optOp_2", "click:optOp_0"}
        << "Xoo Xoo Xoo";
    // With folders in the source, Create New stays disabled whatever the operation.
    QTest::newRow("with folders: move never offers Create New")
        << SourceKind::SearchWithFolders << QStringList{"click:optOp_0"} << "Xo- Xoo Xo-";
    QTest::newRow("with folders: copy never offers Create New")
        << SourceKind::SearchWithFolders << QStringList{"click:optOp_0", "click:optOp_1"} << "oX- x-- Xo-";
    QTest::newRow("folders list: move") << SourceKind::FoldersList << QStringList{"click:optOp_0"}
                                        << "Xo- Xoo Xo-";
    // toggle() changes the check without a click signal, so these rows show the dialog reacts to
    // the check change itself.
    QTest::newRow("move chosen without a click offers the leave-behinds")
        << files << QStringList{"toggle:optOp_0"} << "Xoo Xoo Xoo";
    QTest::newRow("delete chosen without a click asks first")
        << files << QStringList{"expect:Deletion Selected=Ok", "toggle:optOp_2"} << "ooX x-- x--";
}

// Every box shown must be the deletion warning; rows that never choose Delete show none and the
// loop does not run.
void frmKestraneTest::operationChoice() {
    QFETCH(SourceKind, kind);
    QFETCH(QStringList, steps);
    QFETCH(QString, state);
    frmKestrane d(nullptr, kind);
    Run(d, *messages_, steps, root_);
    QCOMPARE(StateOf(d), state);
    for (const MsgRequest& r : messages_->shown()) {
        QCOMPARE(r.title, QString("Deletion Selected"));
        QCOMPARE(r.buttons, MsgButtons::OkCancel);
        QCOMPARE(r.icon, MsgIcon::Question);
        QCOMPARE(r.text,
                 QString("You selected to DELETE the selection. This is NOT a deletion to a Defined "
                         "Deletion Area.\r\n\r\nIf you Submit this option, these files will be "
                         "permanently deleted. Your recycle bin will be bypassed.\r\n\r\nIf your "
                         "intention is to 'Delete' these files to a Defined Deletion Area, please "
                         "select 'Move to Target' as the operation\r\nand choose (or create if you "
                         "have not done so) a DDA from the target location combo. \r\nIf you need "
                         "to define a Deletion Area Click on the Browse Button."));
    }
}

void frmKestraneTest::submit_data() {
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("result"); // "open" when the dialog must stay open

    const auto files = SourceKind::SearchFilesOnly;
    // Each refusing row queues this answer just before submit, and submit() then checks the box's
    // text, icon and buttons.
    const QString noTarget = "expect:No Target Location Selected=Ok";
    QTest::newRow("copy to the blank entry is refused")
        << files << QStringList{noTarget, "submit"} << "open";
    QTest::newRow("move to an empty text is refused")
        << files << QStringList{"click:optOp_0", "type:cboTarget=", noTarget, "submit"} << "open";
    // A path that is not absolute is refused although it names a real folder under the temporary
    // home.
    QTest::newRow("relative text is refused")
        << files << QStringList{"type:cboTarget=targets/a", noTarget, "submit"} << "open";
    // The area is picked while it still exists and dropped afterwards, so the target is looked up
    // again in the store when Submit is pressed.
    QTest::newRow("area gone since the list was filled is refused")
        << files << QStringList{"pick:cboTarget=DSA - Keep", "dropArea:DSA|Keep", noTarget, "submit"}
        << "open";
    // Delete needs no target: the blank entry submits an empty Target.
    QTest::newRow("delete with the blank entry")
        << files << QStringList{"expect:Deletion Selected=Ok", "click:optOp_2", "submit"}
        << "op=2 target= leave=0 exists=1 all=0 struct=0 date=3 levels=|| cancelled=0";
    QTest::newRow("copy to a typed folder gets a final slash")
        << files << QStringList{"type:cboTarget=ROOT/a", "submit"}
        << "op=1 target=ROOT/a/ leave=0 exists=1 all=0 struct=0 date=3 levels=|| cancelled=0";
    // The stored folder already ends in a slash and comes back with just one.
    QTest::newRow("storage area resolves to its folder")
        << files << QStringList{"pick:cboTarget=DSA - Keep", "submit"}
        << "op=1 target=ROOT/a/ leave=0 exists=1 all=0 struct=0 date=3 levels=|| cancelled=0";
    QTest::newRow("deletion area resolves to its folder")
        << files << QStringList{"click:optOp_0", "pick:cboTarget=DDA - Bin", "submit"}
        << "op=0 target=ROOT/b/ leave=0 exists=1 all=0 struct=0 date=3 levels=|| cancelled=0";
    QTest::newRow("folders list: move, shortcut, all subfolders, replace, collapse")
        << SourceKind::FoldersList
        << QStringList{"click:optOp_0",    "click:optNotify_1",  "click:optFldrs_1",
                       "click:optExist_0", "click:optStruct_1", "type:cboTarget=ROOT/b", "submit"}
        << "op=0 target=ROOT/b/ leave=1 exists=0 all=1 struct=1 date=3 levels=|| cancelled=0";
    // A target that already ends in a slash, here the root, gets no second one.
    QTest::newRow("information file, rename source")
        << SourceKind::SearchWithFolders
        << QStringList{"click:optOp_0", "click:optNotify_2", "click:optExist_2", "type:cboTarget=/", "submit"}
        << "op=0 target=/ leave=2 exists=2 all=0 struct=0 date=3 levels=|| cancelled=0";
    QTest::newRow("create new with two custom levels")
        << files
        << QStringList{"click:optStruct_2", "click:optDate_2", "click:chkNew_0",
                       "pick:cboLevel_0=Year", "click:chkNew_1", "pick:cboLevel_1=Month",
                       "type:cboTarget=ROOT/a", "submit"}
        << "op=1 target=ROOT/a/ leave=0 exists=1 all=0 struct=2 date=2 levels=Year|Month| cancelled=0";
    // A checked level with nothing chosen in its list submits an empty level.
    QTest::newRow("create new, a checked level with nothing chosen is empty")
        << files << QStringList{"click:optStruct_2", "click:chkNew_0", "type:cboTarget=ROOT/a", "submit"}
        << "op=1 target=ROOT/a/ leave=0 exists=1 all=0 struct=2 date=1 levels=|| cancelled=0";
    // predef:4 fills all three levels, but going back to Preserve submits none of them.
    QTest::newRow("levels chosen, then Preserve: none are submitted")
        << files
        << QStringList{"click:optStruct_2", "predef:4", "click:optStruct_0", "type:cboTarget=ROOT/a", "submit"}
        << "op=1 target=ROOT/a/ leave=0 exists=1 all=0 struct=0 date=3 levels=|| cancelled=0";
}

void frmKestraneTest::submit() {
    QFETCH(SourceKind, kind);
    QFETCH(QStringList, steps);
    QFETCH(QString, result);
    // Both areas are stored before the dialog is built, so the target list read at construction
    // already holds "DSA - Keep" and "DDA - Bin".
    StoreArea("DSA", "Keep", root_ + "/a/");
    StoreArea("DDA", "Bin", root_ + "/b/");
    frmKestrane d(nullptr, kind);
    // Shown so that isVisible can tell whether Submit closed the dialog.
    d.show();
    Run(d, *messages_, steps, root_);
    QVERIFY(messages_->allShown());
    // A refused submit leaves the dialog open and its options still cancelled, and the last box
    // shown must be the no-target message.
    if (result == "open") {
        QVERIFY(d.isVisible());
        QVERIFY(d.Options().Cancelled);
        const MsgRequest& r = messages_->shown().back();
        QCOMPARE(r.text, QString("You Must select a target location for your Kestrane Operation."));
        QCOMPARE(r.icon, MsgIcon::Critical);
        QCOMPARE(r.buttons, MsgButtons::Ok);
        d.reject();
        return;
    }
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // ROOT is replaced in the expected text because the rows were built before the temporary
    // folder was known.
    QCOMPARE(Describe(d.Options()), result.replace("ROOT", root_));
}

void frmKestraneTest::closeBox_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("withTarget");
    // Closing through the hidden Close button must ask the same question as the window's close
    // box.
    QTest::addColumn<bool>("hiddenClose"); // the hidden Close button instead of the close box
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("yes submits") << "Yes" << true << false << true << false;
    // Yes tries to submit, so with the blank target the no-target refusal follows and the dialog
    // stays open.
    QTest::newRow("yes with the blank target stays open") << "Yes" << false << false << false << true;
    QTest::newRow("no cancels") << "No" << true << false << true << true;
    QTest::newRow("cancel stays open") << "Cancel" << true << false << false << true;
    // No cancels even with the blank target, since nothing is submitted.
    QTest::newRow("hidden Close button asks the same") << "No" << false << true << true << true;
}

void frmKestraneTest::closeBox() {
    QFETCH(QString, answer);
    QFETCH(bool, withTarget);
    QFETCH(bool, hiddenClose);
    QFETCH(bool, closed);
    QFETCH(bool, cancelled);
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    d.show();
    QStringList steps;
    if (withTarget) steps << "type:cboTarget=ROOT/a";
    steps << "expect:Unsaved Changes=" + answer;
    // Only Yes with the blank target leads to a second box; the other rows show just the question.
    if (answer == "Yes" && !withTarget) steps << "expect:No Target Location Selected=Ok";
    steps << (hiddenClose ? "click:cmdKestrane_1" : "close");
    Run(d, *messages_, steps, root_);
    QVERIFY(messages_->allShown());
    // The first box shown is always the Unsaved Changes question, whatever follows it.
    const MsgRequest& q = messages_->shown().front();
    QCOMPARE(q.text, QString("Changes have not been saved. Do you want to save your changes?"));
    QCOMPARE(q.icon, MsgIcon::Critical);
    QCOMPARE(q.buttons, MsgButtons::YesNoCancel);
    QCOMPARE(!d.isVisible(), closed);
    QCOMPARE(d.Options().Cancelled, cancelled);
    // A submitted close keeps the typed folder with its final slash added.
    if (!cancelled) QCOMPARE(d.Options().Target, (root_ + "/a/").toStdString());
    if (d.isVisible()) d.reject();
}

void frmKestraneTest::escapeCancels() {
    // Unlike the close box, Escape asks nothing even with a typed target: the dialog is rejected
    // at once and no box is shown.
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    ShowActive(d);
    d.cboTarget->setEditText(root_ + "/a");
    // The key goes to a radio button, which leaves Escape unhandled for the dialog to turn into a
    // reject.
    QTest::keyClick(d.optOp[0], Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(d.Options().Cancelled);
    QVERIFY(messages_->shown().empty());
}

void frmKestraneTest::browsedFolderGoesOnTopOnce() {
    // One answer per browse; the empty string in fourth place is a cancelled browse.
    QStringList answers = {root_ + "/a", root_ + "/b", root_ + "/a", QString()};
    QStringList titles;
    // SetFolderHandler returns the handler it replaces, which is put back at the end so other
    // tests see the usual folder dialog.
    const FolderHandler before = SetFolderHandler([&](QWidget*, const FolderRequest& r) {
        titles << r.title;
        return answers.takeFirst();
    });
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    d.cmdTarget[1]->click();
    d.cmdTarget[1]->click();
    // Two different folders have been added; the latest browsed sits at index 0, above even the
    // blank entry.
    const int count = d.cboTarget->count();
    QCOMPARE(d.cboTarget->itemText(0), root_ + "/b");
    d.cmdTarget[1]->click(); // the first folder again: moved up, not added
    QCOMPARE(d.cboTarget->count(), count);
    QCOMPARE(d.cboTarget->itemText(0), root_ + "/a");
    QCOMPARE(d.cboTarget->itemText(1), root_ + "/b");
    // findText giving 0 shows the folder browsed twice appears only once in the list.
    QCOMPARE(d.cboTarget->currentIndex(), 0);
    QCOMPARE(d.cboTarget->findText(root_ + "/a"), 0);
    d.cmdTarget[1]->click(); // cancelled: nothing changes
    QCOMPARE(d.cboTarget->count(), count);
    QCOMPARE(d.cboTarget->currentText(), root_ + "/a");
    SetFolderHandler(before);
    // All four requests, the cancelled one included, carry the same title.
    QCOMPARE(titles, QStringList(4, "Browse for location to search from"));
}

void frmKestraneTest::targetListOrder() {
    // Blank, storage areas, archive areas, deletion areas (each kind the
    // last stored first), the documents folder, then the drive roots.
    StoreArea("DSA", "S1", root_ + "/a/");
    StoreArea("DSA", "S2", root_ + "/b/");
    StoreArea("DAA", "A1", root_ + "/a/");
    StoreArea("DDA", "D1", root_ + "/b/");
    frmKestrane d(nullptr, SourceKind::FoldersList);
    QStringList top;
    // Within each kind the area stored last is listed first, so S2 comes before S1.
    for (int i = 0; i < 6; ++i) top << d.cboTarget->itemText(i);
    const QString docs = QDir::homePath() + "/Documents";
    QCOMPARE(top, (QStringList{" ", "DSA - S2", "DSA - S1", "DAA - A1", "DDA - D1", docs}));
    QStringList roots;
    // The documents folder is left out of the drive roots because it already appears once above
    // them.
    for (const QByteArray& r : mStorage::LocalDriveRoots())
        if (QFile::decodeName(r) != docs) roots << QFile::decodeName(r);
    QStringList rest;
    for (int i = 6; i < d.cboTarget->count(); ++i) rest << d.cboTarget->itemText(i);
    QCOMPARE(rest, roots);
}

void frmKestraneTest::areasRefillKeepsTheEntry_data() {
    QTest::addColumn<QString>("change"); // what happens in the Defined Areas dialog
    QTest::addColumn<QString>("chosenAfter");
    QTest::addColumn<QStringList>("areasAfter");
    QTest::newRow("an area listed above it is added")
        << "add" << "DSA - Keep" << QStringList{"DSA - New", "DSA - Keep"};
    // When the chosen area is deleted, the selection falls back to the blank entry and no area
    // entries remain.
    QTest::newRow("the chosen area is deleted") << "delete" << " " << QStringList{};
}

void frmKestraneTest::areasRefillKeepsTheEntry() {
    QFETCH(QString, change);
    QFETCH(QString, chosenAfter);
    QFETCH(QStringList, areasAfter);
    StoreArea("DSA", "Keep", root_ + "/a/");
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    int refreshed = 0;
    // The dialog calls areasChanged once after the Defined Areas dialog closes.
    d.areasChanged = [&] { ++refreshed; };
    // Made active so that focus can be checked to return to the target list afterwards.
    ShowActive(d);
    Pick(d.cboTarget, "DSA - Keep");
    // Index 1 is Keep, directly below the blank entry.
    QCOMPARE(d.cboTarget->currentIndex(), 1);
    WithModal<frmOptions>([&] { d.cmdTarget[0]->click(); },
                          [&](frmOptions& areas) {
                              if (change == "add") {
                                  areas.panels[0].txt[0]->setText("New");
                                  areas.panels[0].txt[1]->setText(root_ + "/b");
                                  areas.panels[0].cmd[1]->click();
                              } else {
                                  // The area is removed straight from the store while the Defined
                                  // Areas dialog is open, standing in for a deletion there.
                                  QVERIFY(mRegistry::DeleteAreaValue("DSA", "Keep"));
                              }
                              areas.cmdOK->click();
                          });
    QCOMPARE(d.cboTarget->currentText(), chosenAfter);
    QStringList areas;
    // Area entries are picked out by the bytes stored with each entry, not by their visible text.
    for (int i = 0; i < d.cboTarget->count(); ++i)
        if (mRegistry::IsAreaEntry(mComboItem::EntryBytes(d.cboTarget, i).toStdString()))
            areas << d.cboTarget->itemText(i);
    QCOMPARE(areas, areasAfter);
    QCOMPARE(d.cboTarget->itemText(0), QString(" "));
    QCOMPARE(d.cboTarget->findText(" "), 0);
    QCOMPARE(refreshed, 1);
    QCOMPARE(d.focusWidget(), d.cboTarget);
    d.reject();
}

void frmKestraneTest::fillLevelCombo_data() {
    QTest::addColumn<QStringList>("without");
    QTest::addColumn<QStringList>("entries");
    // With nothing left out the list holds Month, Year, Type in that order.
    QTest::newRow("nothing left out") << QStringList{"", "", ""} << QStringList{"Month", "Year", "Type"};
    QTest::newRow("one left out") << QStringList{"Year", "", ""} << QStringList{"Month", "Type"};
    QTest::newRow("two left out") << QStringList{"Type", "Month", ""} << QStringList{"Year"};
    QTest::newRow("all left out, any order") << QStringList{"Type", "Year", "Month"} << QStringList{};
    // Exclusions match exact, case-sensitive text: "year" and "Day" leave all three entries in
    // place.
    QTest::newRow("other texts leave nothing out")
        << QStringList{"year", "Day", ""} << QStringList{"Month", "Year", "Type"};
}

void frmKestraneTest::fillLevelCombo() {
    QFETCH(QStringList, without);
    QFETCH(QStringList, entries);
    QComboBox list;
    // The list starts with an entry so that the fill is seen to clear it first; afterwards nothing
    // is chosen, index -1.
    list.addItem("old");
    frmKestrane::FillLevelCombo(&list, without[0], without[1], without[2]);
    QStringList got;
    for (int i = 0; i < list.count(); ++i) got << list.itemText(i);
    QCOMPARE(got, entries);
    QCOMPARE(list.currentIndex(), -1);
}

void frmKestraneTest::levelChain_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QString>("structureText");
    const QString choose = "Select a Predefined Structure or Create a Custom Structure";
    QTest::newRow("create new offers level 1 only")
        << QStringList{"click:optStruct_2"} << "o d[]= / - d[]= / - d[]=" << choose;
    QTest::newRow("level 1 checked")
        << QStringList{"click:optStruct_2", "click:chkNew_0"}
        << "X e[Month,Year,Type]= / o d[]= / - d[]=" << "Creating Custom Structure";
    QTest::newRow("level 2 leaves out level 1's property")
        << QStringList{"click:optStruct_2", "click:chkNew_0", "pick:cboLevel_0=Year", "click:chkNew_1"}
        << "X e[Month,Year,Type]=Year / X e[Month,Type]= / o d[]=" << "Creating Custom Structure";
    // The structure text lists the chosen levels with " | ", the unchosen third one empty, as in
    // "Year | Month | ".
    QTest::newRow("level 3 leaves out both and shows the order")
        << QStringList{"click:optStruct_2", "click:chkNew_0", "pick:cboLevel_0=Year", "click:chkNew_1",
                       "pick:cboLevel_1=Month", "click:chkNew_2"}
        << "X e[Month,Year,Type]=Year / X e[Month,Type]=Month / X e[Type]=" << "Year | Month | ";
    // predef:0 is the order Year, Type, Month; unchecking level 2 keeps level 1's Year and clears
    // and disables 2 and 3.
    QTest::newRow("unchecking level 2 empties 2 and 3")
        << QStringList{"click:optStruct_2", "predef:0", "click:chkNew_1"}
        << "X e[Month,Year,Type]=Year / o d[]= / - d[]=" << "Creating Custom Structure";
    // Levels 1 and 2 keep full lists because a predefined order fills each list without
    // exclusions.
    QTest::newRow("unchecking level 3 empties 3")
        << QStringList{"click:optStruct_2", "predef:0", "click:chkNew_2"}
        << "X e[Month,Year,Type]=Year / X e[Month,Year,Type]=Type / o d[]="
        << "Creating Custom Structure";
    QTest::newRow("unchecking level 1 empties all")
        << QStringList{"click:optStruct_2", "predef:1", "click:chkNew_0"}
        << "o d[]= / - d[]= / - d[]=" << choose;
    // The structure text after Preserve is spelled "Exisiting", as the dialog shows it here.
    QTest::newRow("preserve resets the levels")
        << QStringList{"click:optStruct_2", "predef:2", "click:optStruct_0"}
        << "- d[]= / - d[]= / - d[]=" << "Preserve Exisiting";
    QTest::newRow("collapse resets the levels")
        << QStringList{"click:optStruct_2", "predef:2", "click:optStruct_1"}
        << "- d[]= / - d[]= / - d[]=" << "Collapse Subfolders";
    QTest::newRow("chosen without clicks (keyboard, accessibility)")
        << QStringList{"toggle:optStruct_2", "toggle:chkNew_0", "pick:cboLevel_0=Year", "toggle:chkNew_1"}
        << "X e[Month,Year,Type]=Year / X e[Month,Type]= / o d[]=" << "Creating Custom Structure";
    // Leaving Create New and choosing it again clears the levels filled by predef:3.
    QTest::newRow("create new again starts empty")
        << QStringList{"click:optStruct_2", "predef:3", "click:optStruct_1", "click:optStruct_2"}
        << "o d[]= / - d[]= / - d[]=" << choose;
}

void frmKestraneTest::levelChain() {
    QFETCH(QStringList, steps);
    QFETCH(QString, levels);
    QFETCH(QString, structureText);
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    Run(d, *messages_, steps, root_);
    QCOMPARE(LevelsOf(d), levels);
    QCOMPARE(d.txtNewStruct->text(), structureText);
    // Select, the structure text and the date options must be enabled exactly when Create New is
    // checked.
    const bool createNew = d.optStruct[2]->isChecked();
    QCOMPARE(d.cmdKestrane[3]->isEnabled(), createNew);
    QCOMPARE(d.txtNewStruct->isEnabled(), createNew);
    for (const QRadioButton* b : d.optDate) QCOMPARE(b->isEnabled(), createNew);
}

void frmKestraneTest::levelDuplicates_data() {
    QTest::addColumn<QStringList>("chosen"); // the three lists' texts after order 0 was applied
    QTest::addColumn<bool>("byEnter");       // Enter submits; else the list loses the focus
    QTest::addColumn<QString>("checked");    // the check boxes afterwards (X checked)
    QTest::addColumn<QString>("submitted");
    // Each row gives the three chosen texts, the check boxes afterwards and the submitted levels;
    // a level that repeats an earlier one is unchecked together with every level below it, so
    // Year, Year, Month ends as "Xoo" and submits "Year||".
    const QStringList rows[] = {
        {"Year", "Type", "Year", "XXo", "Year|Type|"},
        {"Year", "Year", "Month", "Xoo", "Year||"},
        {"Year", "Month", "Month", "XXo", "Year|Month|"},
        {"Month", "Month", "Month", "Xoo", "Month||"},
        {"Year", "Type", "Month", "XXX", "Year|Type|Month"},
    };
    for (const QStringList& r : rows)
        for (bool byEnter : {false, true})
            QTest::newRow(qPrintable(r.mid(0, 3).join(',') + (byEnter ? ", Enter" : ", focus out")))
                << r.mid(0, 3) << byEnter << r[3] << r[4];
}

void frmKestraneTest::levelDuplicates() {
    QFETCH(QStringList, chosen);
    QFETCH(bool, byEnter);
    QFETCH(QString, checked);
    QFETCH(QString, submitted);
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    ShowActive(d);
    // predef:0 checks all three levels with full lists, which lets Pick set repeated texts the
    // level chain would otherwise leave out.
    Run(d, *messages_, {"click:optStruct_2", "predef:0", "type:cboTarget=ROOT/a"}, root_);
    for (int i = 0; i < 3; ++i) Pick(d.cboLevel[i], chosen[i]);
    d.cboLevel[2]->setFocus();
    QVERIFY(d.cboLevel[2]->hasFocus());
    // Enter on the third list reaches Submit, the default button; the repeated levels are cleared
    // before the options are read.
    if (byEnter) {
        QTest::keyClick(d.cboLevel[2], Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const auto& l = d.Options().Levels;
        QCOMPARE(QString::fromStdString(l[0] + "|" + l[1] + "|" + l[2]), submitted);
    } else {
        // Moving the focus away from the third list runs the same duplicate check, and the dialog
        // stays open.
        d.txtNewStruct->setFocus();
        QVERIFY(!d.cboLevel[2]->hasFocus());
        QVERIFY(d.isVisible());
    }
    QString boxes;
    for (const QCheckBox* c : d.chkNew) boxes += c->isChecked() ? 'X' : 'o';
    QCOMPARE(boxes, checked);
    // Only the focus-out rows leave the dialog open to reject here.
    if (d.isVisible()) d.reject();
}

void frmKestraneTest::selectPreDef_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("order");
    const char* orders[6] = {"Year | Type | Month", "Year | Month | Type", "Type | Month | Year",
                             "Type | Year | Month", "Month | Type | Year", "Month | Year | Type"};
    // Row i gives index i and the order that SelectPreDef(i) shows in the structure text.
    for (int i = 0; i < 6; ++i) QTest::newRow(orders[i]) << i << orders[i];
}

void frmKestraneTest::selectPreDef() {
    QFETCH(int, index);
    QFETCH(QString, order);
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    // A level chosen before is overwritten; no list keeps an exclusion.
    Run(d, *messages_, {"click:optStruct_2", "click:chkNew_0", "pick:cboLevel_0=Type", "click:chkNew_1"},
        root_);
    // Level 1 had Type chosen and level 2's list left Type out; after SelectPreDef every list is
    // full again and all three boxes are checked.
    d.SelectPreDef(index);
    const QStringList levels = order.split(" | ");
    QCOMPARE(LevelsOf(d), QString("X e[Month,Year,Type]=%1 / X e[Month,Year,Type]=%2 / "
                                  "X e[Month,Year,Type]=%3")
                              .arg(levels[0], levels[1], levels[2]));
    QCOMPARE(d.txtNewStruct->text(), order);
}

void frmKestraneTest::selectThroughExamples_data() {
    QTest::addColumn<QString>("button");
    // The two rows use the object names as they stand: each dismisses the examples by a different
    // button, and both must apply the chosen order.
    QTest::newRow("Select") << "cmdClose_1";
    QTest::newRow("Close") << "cmdClose_0";
}

void frmKestraneTest::selectThroughExamples() {
    QFETCH(QString, button);
    frmKestrane d(nullptr, SourceKind::SearchFilesOnly);
    Run(d, *messages_, {"click:optStruct_2"}, root_);
    // Each row moves the examples away from the order they open on, so that
    // the last order really comes from this row.
    int opened = -1;
    // LastChosen is static and carries over between dialogs and tests; adding 3 modulo 6
    // guarantees pick differs from it, e.g. LastChosen 2 gives pick 5.
    const int pick = (frmEgTree::LastChosen() + 3) % 6;
    WithModal<frmEgTree>([&] { d.cmdKestrane[3]->click(); },
                         [&](frmEgTree& eg) {
                             opened = eg.ConfigNum;
                             eg.optStructure[pick]->click();
                             Button(eg, button)->click();
                         });
    // The examples opened on the previous LastChosen, which equals (pick + 3) % 6, e.g. pick 5
    // gives 2.
    QCOMPARE(opened, (pick + 3) % 6);
    QCOMPARE(d.txtNewStruct->text(), PreDefCaption(pick));
    // PreDefLevels(pick)[0] is the first level of the chosen order and must now be level 1's
    // current text.
    QCOMPARE(d.cboLevel[0]->currentText(), QString::fromUtf8(PreDefLevels(pick)[0].data()));
    QCOMPARE(frmEgTree::LastChosen(), pick);

    // A new options dialog opens the examples on the same order.
    frmKestrane again(nullptr, SourceKind::SearchFilesOnly);
    Run(again, *messages_, {"click:optStruct_2"}, root_);
    bool checkedThere = false;
    // The new dialog's examples open on pick with its option checked; rejecting them still leaves
    // pick's caption in the structure text.
    WithModal<frmEgTree>([&] { again.cmdKestrane[3]->click(); },
                         [&](frmEgTree& eg) {
                             opened = eg.ConfigNum;
                             checkedThere = eg.optStructure[pick]->isChecked();
                             eg.reject();
                         });
    QCOMPARE(opened, pick);
    QVERIFY(checkedThere);
    QCOMPARE(again.txtNewStruct->text(), PreDefCaption(pick));
}

// QTEST_MAIN creates the QApplication the dialogs need, and the moc include is required because
// the Q_OBJECT test class is declared in this file.
QTEST_MAIN(frmKestraneTest)
#include "frmKestrane_qtest.moc"
