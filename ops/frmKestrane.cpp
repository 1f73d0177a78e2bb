/*
 * Builds the options dialog, routes its option clicks to step handlers that enable, disable and
 * reset the dependent groups, and on Submit reads the checked options into the KesOptions record
 * that AskKesOptions returns after exec. The constructor must run BuildControls before LayOut and
 * SetInitialState, since both work on the widgets it creates; FillTargetCombo comes last. Changes
 * the dialog makes to its own options and level boxes run inside an OwnChange guard, so their
 * toggled signals do not re-enter the handlers. Submit, Cancel, reject and closeEvent are the
 * exits; closeEvent asks about unsaved changes only while unsavedChanges_ is set, and Submit and
 * Cancel clear it.
 */
#include "ops/frmKestrane.h"
#include "ops/JobTextsQt.h"

#include "areas/frmOptions.h"
#include "common/LayoutTwips.h"
#include "common/MsgBox.h"
#include "common/mBrowseForFolders.h"
#include "common/mComboItem.h"
#include "common/mGetUserFolder.h"
#include "common/mRegistry.h"
#include "common/mStorage.h"
#include "common/mTrimNull.h"
#include "ops/frmEgTree.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kes::ops {
namespace {

// The caption and tooltip of one option. The order of each array below is the index that
// CheckedIndex returns, and ReadKestraneOptions casts that index to an enum.
struct Caption {
    const char* text; // with the mnemonic marker
    const char* tip;
};

// Index 2, Delete, runs the confirmation in optOp_Click and is enabled only for a list of files.
constexpr Caption kOp[3] = {
    {"&Move to Target", "Move Files/Folders to the Target Location"},
    {"&Copy to Target", "Copy Files/Folders to the Target Location"},
    {"&Delete from Source", "Delete Files/Folders from Source (No Recycle Bin)"},
};
// Offered only while Move is chosen; see optOp_Click.
constexpr Caption kNotify[3] = {
    {"Leave &None", "Leave No Notifications"},
    {"Leave S&hortcut", "Leave a Shortcut to the new location"},
    {"Leave &Information File (Hyperlinked .htm)",
     "Leave an information file with information about the kestrane action taken on the given "
     "file"},
};
// The checked index goes into IfExists as a plain number.
constexpr Caption kExist[3] = {
    {"&Replace Existing", "Replace Existing Files/Folders at the Target Location"},
    {"Rename at &Target", "Rename Existing Files/Folders at Target Location"},
    {"Rename So&urce", "Rename Source Files/Folders at the Target Location"},
};
// Index 0 checked gives AllSubfolders false; index 1 checked gives true.
constexpr Caption kFldrs[2] = {
    {"Only Chec&ked Results", "Only Subfolders that have been checked in the results pane"},
    {"&All Subfolder (Ignore Checks)", "All Subfolder of a Folder Checked in the Results Pane"},
};
// Index 2, Create New, turns on the date options, the predefined Select and the custom levels in
// optStruct_Click.
constexpr Caption kStruct[3] = {
    {"&Preserve Existing", "Preserve Exisiting Structure on Target"},
    {"Collapse Su&bfolders", "Collapse Directory Structure"},
    {"Create Ne&w (Files Only)", "Create New Directory Structure"},
};
// Read only when Create New is the structure; otherwise the date basis is NotUsed.
constexpr Caption kDate[3] = {
    {"Create Date", "Use File's Create Date"},
    {"Modify Date", "Use File's Modify (Last Written) Date"},
    {"Accessed Date", "Use File's Accessed (Last Opened) Date"},
};

// A single space, kept on top of the target list. FillTargetCombo falls back to it and does not
// carry it over as a browsed folder.
const QString kBlankEntry = QStringLiteral(" ");
// Joins the three custom levels in txtNewStruct, for example "Year | Type | Month".
const QString kLevelSeparator = QStringLiteral(" | ");
// Shown when Create New is chosen and no level is set. It also sets the minimum width of
// txtNewStruct.
const QString kChooseStructure =
    QStringLiteral("Select a Predefined Structure or Create a Custom Structure");

const QString kDeletionTitle = QStringLiteral("Deletion Selected");
const QString kDeletionText =
    QStringLiteral("You selected to DELETE the selection. This is NOT a deletion to a Defined "
                   "Deletion Area.\r\n\r\n"
                   "If you Submit this option, these files will be permanently deleted. Your "
                   "recycle bin will be bypassed.\r\n\r\n"
                   "If your intention is to 'Delete' these files to a Defined Deletion Area, "
                   "please select 'Move to Target' as the operation\r\n"
                   "and choose (or create if you have not done so) a DDA from the target "
                   "location combo. \r\n"
                   "If you need to define a Deletion Area Click on the Browse Button.");
const QString kNoTargetTitle = QStringLiteral("No Target Location Selected");
const QString kNoTargetText =
    QStringLiteral("You Must select a target location for your Kestrane Operation.");
const QString kUnsavedTitle = QStringLiteral("Unsaved Changes");
const QString kUnsavedText =
    QStringLiteral("Changes have not been saved. Do you want to save your changes?");


// Only the first N-1 options are tested, so the result is N-1 when the last option is checked and
// also when none is. For N=3 with only the third checked, the loop tests 0 and 1 and returns 2.
template <size_t N> int CheckedIndex(const std::array<QRadioButton*, N>& group) {
    // Neither of the first ones: the last, as the options record has it.
    for (size_t i = 0; i + 1 < N; ++i)
        if (group[i]->isChecked()) return int(i);
    return int(N) - 1;
}

// Creates N radio options in `frame` with ids 0 to N-1 and object names such as "optOp_0", and
// adds them to `layout`. The layout need not belong to the frame.
template <size_t N>
void MakeOptions(std::array<QRadioButton*, N>& group, const Caption (&captions)[N],
                 const char* name, QGroupBox* frame, QBoxLayout* layout) {
    // An explicit group: the options of a frame must not join those of a
    // frame nested in it.
    auto* exclusive = new QButtonGroup(frame);
    for (size_t i = 0; i < N; ++i) {
        group[i] = new QRadioButton(QString::fromUtf8(captions[i].text), frame);
        exclusive->addButton(group[i], int(i));
        group[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        group[i]->setToolTip(QString::fromUtf8(captions[i].tip));
        layout->addWidget(group[i]);
    }
}

// Uses the named icon from the desktop theme, or the style's standard pixmap when the theme has
// none.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style) {
    return QIcon::fromTheme(QLatin1String(name), style->standardIcon(fallback));
}

} // namespace

// The dialog lives on the stack. By the time exec returns, one of the exit paths has set the
// options that are returned.
KesOptions AskKesOptions(QWidget* owner, SourceKind kind,
                         const std::function<void()>& areasChanged) {
    frmKestrane dialog(owner, kind);
    dialog.areasChanged = areasChanged;
    dialog.exec();
    return dialog.Options();
}

// kind_ is set in the initializer because SetInitialState and EnableStructures read it.
frmKestrane::frmKestrane(QWidget* owner, SourceKind kind) : QDialog(owner), kind_(kind) {
    setObjectName("frmKestrane");
    setWindowTitle(QStringLiteral("Kestrane Options"));
    setModal(true);
    BuildControls();
    LayOut();
    SetInitialState();
    FillTargetCombo();
}

void frmKestrane::BuildControls() {
    // Parallel to frameNames: index i of both describes fra[i].
    const char* frameTitles[9] = {
        "Kestrane Operation",     "Tar&get Location",
        "Kestrane Notification",  "If Exists",
        "Include Subfolders",     "Directory Structure Under Target Location",
        "For Dates Use File's",   "Predefined New Structures",
        "Create Custom Structure"};
    const char* frameNames[9] = {"fraOperation", "fraTarget",     "fraNotify",
                                 "fraExist",     "fraFldrs",      "fraStruct",
                                 "fraDate",      "fraPreDefined", "fraCustom"};
    // fra[5] is created before fra[6] to fra[8], which need it as their parent.
    for (int i = 0; i < 9; ++i) {
        // The structure frame holds the date, predefined and custom frames.
        fra[i] = new QGroupBox(QString::fromUtf8(frameTitles[i]),
                               i >= 6 ? static_cast<QWidget*>(fra[5]) : this);
        fra[i]->setObjectName(QString::fromLatin1(frameNames[i]));
    }
    fra[7]->setToolTip(QStringLiteral("Select from Predefined Structure Combinations"));

    auto* opLayout = new QVBoxLayout(fra[0]);
    MakeOptions(optOp, kOp, "optOp", fra[0], opLayout);
    // Deleting bypasses every safety net: its caption stands out in red
    // (grey like any other when it is not available).
    QPalette red = optOp[2]->palette();
    // The Disabled group keeps the default colours, so the caption turns grey when Delete is not
    // offered.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        red.setColor(g, QPalette::WindowText, Qt::red);
        red.setColor(g, QPalette::ButtonText, Qt::red);
    }
    optOp[2]->setPalette(red);
    for (int i = 0; i < 3; ++i)
        ConnectOptionClick(optOp[i], [this, i] { optOp_Click(i); });

    auto* targetLayout = new QHBoxLayout(fra[1]);
    cboTarget = new QComboBox(fra[1]);
    cboTarget->setObjectName("cboTarget");
    // The target can be typed as well as picked. NoInsert keeps typed text out of the item list,
    // and ReadKestraneOptions reads the current entry.
    cboTarget->setEditable(true);
    cboTarget->setInsertPolicy(QComboBox::NoInsert);
    cboTarget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboTarget->setMinimumContentsLength(32);
    cboTarget->setToolTip(QStringLiteral("Select a Target Define Storage/Archive/Deletion Area"));
    targetLayout->addWidget(cboTarget, 1);
    const char* targetTips[2] = {"Create/Edit/Delete DSA/DAA/DDA", "Browse for Existing Location"};
    // Index 0 opens the Defined Areas dialog and index 1 browses, as in cmdTarget_Click.
    const QIcon targetIcons[2] = {
        ThemeIcon("document-properties", QStyle::SP_FileDialogDetailedView, style()),
        ThemeIcon("folder-open", QStyle::SP_DirOpenIcon, style())};
    for (int i = 0; i < 2; ++i) {
        cmdTarget[i] = new QToolButton(fra[1]);
        cmdTarget[i]->setObjectName(QStringLiteral("cmdTarget_%1").arg(i));
        cmdTarget[i]->setIcon(targetIcons[i]);
        cmdTarget[i]->setToolTip(QString::fromLatin1(targetTips[i]));
        cmdTarget[i]->setAccessibleName(QString::fromLatin1(targetTips[i]));
        cmdTarget[i]->setFocusPolicy(Qt::StrongFocus);
        targetLayout->addWidget(cmdTarget[i]);
        connect(cmdTarget[i], &QToolButton::clicked, this, [this, i] { cmdTarget_Click(i); });
    }

    // These three groups have no click handler; their choice is only read on Submit.
    MakeOptions(optNotify, kNotify, "optNotify", fra[2], new QVBoxLayout(fra[2]));
    MakeOptions(optExist, kExist, "optExist", fra[3], new QVBoxLayout(fra[3]));
    MakeOptions(optFldrs, kFldrs, "optFldrs", fra[4], new QVBoxLayout(fra[4]));

    // This layout gets no widget of its own. Its options sit in fra[5], and the layout joins the
    // frame's grid further down.
    auto* structOptions = new QVBoxLayout;
    MakeOptions(optStruct, kStruct, "optStruct", fra[5], structOptions);
    for (int i = 0; i < 3; ++i)
        ConnectOptionClick(optStruct[i], [this, i] { optStruct_Click(i); });
    MakeOptions(optDate, kDate, "optDate", fra[6], new QVBoxLayout(fra[6]));

    auto* preDefLayout = new QHBoxLayout(fra[7]);
    txtNewStruct = new QLineEdit(fra[7]);
    txtNewStruct->setObjectName("txtNewStruct");
    txtNewStruct->setToolTip(QStringLiteral("Selected Structure"));
    txtNewStruct->setAccessibleName(QStringLiteral("Selected Structure"));
    txtNewStruct->setReadOnly(true);
    // Room for the longest text it shows, the hint to choose a structure.
    txtNewStruct->setMinimumWidth(txtNewStruct->fontMetrics().horizontalAdvance(kChooseStructure) +
                                  LayoutTwipsToPixelsX(240));
    preDefLayout->addWidget(txtNewStruct, 1);

    // Indexes match the cases of cmdKestrane_Click. Select lives in the predefined frame; LayOut
    // places the other three.
    const char* buttonTexts[4] = {"&Submit", "Close", "Cancel", "Se&lect..."};
    for (int i = 0; i < 4; ++i) {
        cmdKestrane[i] = new QPushButton(QString::fromUtf8(buttonTexts[i]),
                                         i == 3 ? static_cast<QWidget*>(fra[7]) : this);
        cmdKestrane[i]->setObjectName(QStringLiteral("cmdKestrane_%1").arg(i));
        connect(cmdKestrane[i], &QPushButton::clicked, this, [this, i] { cmdKestrane_Click(i); });
    }
    cmdKestrane[3]->setToolTip(QStringLiteral("Select a Predefined Structure"));
    // With the focus on Select, Enter still goes to Submit, the default button.
    cmdKestrane[3]->setAutoDefault(false);
    preDefLayout->addWidget(cmdKestrane[3]);
    cmdKestrane[0]->setDefault(true);
    // Hidden, so closing the window goes through closeEvent instead.
    cmdKestrane[1]->hide();

    auto* customLayout = new QGridLayout(fra[8]);
    for (int i = 0; i < 3; ++i) {
        chkNew[i] = new QCheckBox(QStringLiteral("Level &%1:").arg(i + 1), fra[8]);
        chkNew[i]->setObjectName(QStringLiteral("chkNew_%1").arg(i));
        chkNew[i]->setToolTip(QStringLiteral("Custom Level %1").arg(i + 1));
        // The guard keeps the dialog's own check changes, made by EnableCustomLevels, UncheckLevel
        // and SelectPreDef, from running chkNew_Click.
        connect(chkNew[i], &QCheckBox::toggled, this, [this, i] {
            if (!settingOwnState_) chkNew_Click(i);
        });
        cboLevel[i] = new QComboBox(fra[8]);
        cboLevel[i]->setObjectName(QStringLiteral("cboLevel_%1").arg(i));
        cboLevel[i]->setToolTip(QStringLiteral("Level's Property to Use"));
        cboLevel[i]->setAccessibleName(QStringLiteral("Level %1 Property").arg(i + 1));
        cboLevel[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cboLevel[i]->setMinimumContentsLength(8);
        // Lets eventFilter see each level box lose focus and run the duplicate check.
        cboLevel[i]->installEventFilter(this);
        customLayout->addWidget(chkNew[i], i, 0);
        customLayout->addWidget(cboLevel[i], i, 1);
    }
    customLayout->setColumnStretch(1, 1);

    // Grid of the structure frame: the structure options at top left, the date frame below them
    // over rows 1 and 2, the predefined frame at top right, the custom frame below it. Row 2 takes
    // the spare height.
    auto* structLayout = new QGridLayout(fra[5]);
    structLayout->addLayout(structOptions, 0, 0);
    structLayout->addWidget(fra[6], 1, 0, 2, 1);
    structLayout->addWidget(fra[7], 0, 1);
    structLayout->addWidget(fra[8], 1, 1);
    structLayout->setRowStretch(2, 1);
    structLayout->setColumnStretch(1, 1);
}

void frmKestrane::LayOut() {
    // The operation and what it does at both ends on the left; which rows
    // count and where they land below the target on the right.
    auto* left = new QVBoxLayout;
    for (int i = 0; i <= 3; ++i)
        left->addWidget(fra[i]);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(fra[4]);
    right->addWidget(fra[5]);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdKestrane[0]);
    buttons->addWidget(cmdKestrane[1]);
    buttons->addWidget(cmdKestrane[2]);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    // The window cannot be made smaller than the frames need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Tab goes through the frames as they are read: down the left, then down the right.
    QList<QWidget*> order;
    for (QRadioButton* b : optOp)
        order << b;
    order << cboTarget << cmdTarget[0] << cmdTarget[1];
    for (QRadioButton* b : optNotify)
        order << b;
    for (QRadioButton* b : optExist)
        order << b;
    for (QRadioButton* b : optFldrs)
        order << b;
    for (QRadioButton* b : optStruct)
        order << b;
    for (QRadioButton* b : optDate)
        order << b;
    order << txtNewStruct << cmdKestrane[3];
    for (int i = 0; i < 3; ++i)
        order << chkNew[i] << cboLevel[i];
    order << cmdKestrane[0] << cmdKestrane[1] << cmdKestrane[2];
    // Chains the list pairwise, so each widget's Tab leads to the next one.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void frmKestrane::ConnectOptionClick(QRadioButton* option, std::function<void()> onClick) {
    // A choice made with the keyboard or through the accessibility interface
    // toggles the option without a click, and counts like one; a click on the
    // option already chosen runs its step again. A mouse click that toggles
    // emits both signals, and runs the step once.
    connect(option, &QRadioButton::toggled, this, [this, option, onClick](bool on) {
        // An option losing its check, or a check set by the dialog itself, runs no step.
        if (!on || settingOwnState_) return;
        toggledByClick_ = option;
        onClick();
    });
    connect(option, &QRadioButton::clicked, this, [this, option, onClick] {
        // The toggle already ran the step for this click, so the click only clears the marker.
        if (toggledByClick_ == option) {
            toggledByClick_ = nullptr;
            return;
        }
        onClick();
    });
}

// Runs under OwnChange, so these checks run no handler. The state matches what choosing Copy and
// Preserve would leave: no leave-behinds, no date options and no custom levels.
void frmKestrane::SetInitialState() {
    const OwnChange own(this);
    optOp[1]->setChecked(true);
    optNotify[0]->setChecked(true);
    optExist[1]->setChecked(true);
    optFldrs[0]->setChecked(true);
    optStruct[0]->setChecked(true);
    optDate[1]->setChecked(true);
    txtNewStruct->setText(QStringLiteral("Preserve Existing"));
    EnableLeaveBehinds(false);
    EnableDateOptions(false);
    EnableStructureSelect(false);
    EnableCustomLevels(false);
    EnableStructures(true);
    // Deleting, and the structures built from file properties, are offered
    // for lists of files only; a list of files has no subfolders to include.
    const bool filesOnly = kind_ == SourceKind::SearchFilesOnly;
    // Only SearchFilesOnly offers Delete; every other kind offers the subfolder options instead.
    optOp[2]->setEnabled(filesOnly);
    for (QRadioButton* b : optFldrs)
        b->setEnabled(!filesOnly);
}

// Enabling does not change which leave-behind is checked; optOp_Click resets it to None.
void frmKestrane::EnableLeaveBehinds(bool on) {
    for (QRadioButton* b : optNotify)
        b->setEnabled(on);
}

void frmKestrane::EnableStructures(bool on) {
    optStruct[0]->setEnabled(on);
    optStruct[1]->setEnabled(on);
    // Create New stays disabled for any kind other than SearchFilesOnly, even when `on` is true.
    optStruct[2]->setEnabled(on && kind_ == SourceKind::SearchFilesOnly);
}

void frmKestrane::EnableDateOptions(bool on) {
    for (QRadioButton* b : optDate)
        b->setEnabled(on);
}

void frmKestrane::EnableStructureSelect(bool on) {
    cmdKestrane[3]->setEnabled(on);
    txtNewStruct->setEnabled(on);
}

// Every call unchecks all three levels and empties their lists. Only level 1 can be enabled;
// levels 2 and 3 open one at a time through CheckLevel.
void frmKestrane::EnableCustomLevels(bool on) {
    const OwnChange own(this);
    chkNew[0]->setEnabled(on);
    for (int i = 0; i < 3; ++i) {
        chkNew[i]->setChecked(false);
        if (i > 0) chkNew[i]->setEnabled(false);
        cboLevel[i]->setEnabled(false);
        cboLevel[i]->clear();
    }
}

// Move and Copy reset the leave-behind to None, and only Move enables it. Delete takes effect only
// after OK: leave-behinds and every structure are disabled. On Cancel nothing else changes.
void frmKestrane::optOp_Click(int index) {
    switch (index) {
    case 0:
    case 1:
        optNotify[0]->setChecked(true);
        EnableLeaveBehinds(index == 0);
        // Back from a Delete: the structures of the list's kind again.
        EnableStructures(true);
        break;
    case 2:
        if (ShowMessage(this, kDeletionTitle, kDeletionText, MsgIcon::Question,
                        MsgButtons::OkCancel) != MsgAnswer::Ok)
            break;
        optNotify[0]->setChecked(true);
        EnableLeaveBehinds(false);
        EnableStructures(false);
        break;
    default:
        break;
    }
}

// Every choice resets the custom levels through EnableCustomLevels. Only Create New enables them,
// with the date options and Select.
void frmKestrane::optStruct_Click(int index) {
    const bool createNew = index == 2;
    EnableDateOptions(createNew);
    EnableStructureSelect(createNew);
    EnableCustomLevels(createNew);
    switch (index) {
    case 0:
        txtNewStruct->setText(QStringLiteral("Preserve Exisiting"));
        break;
    case 1:
        txtNewStruct->setText(QStringLiteral("Collapse Subfolders"));
        break;
    default:
        txtNewStruct->setText(kChooseStructure);
        break;
    }
}

// Called with empty texts, it lists all three. Called with "Year" as without1, it lists "Month"
// and "Type".
void frmKestrane::FillLevelCombo(QComboBox* list, const QString& without1, const QString& without2,
                                 const QString& without3) {
    list->clear();
    for (std::string_view level : {kLevelMonth, kLevelYear, kLevelType}) {
        const QString text = ShownText(level);
        if (text != without1 && text != without2 && text != without3) list->addItem(text);
    }
    // Nothing is chosen until the user chooses.
    list->setCurrentIndex(-1);
}

// Reached only from a toggle made by the user; the dialog's own toggles are filtered out in
// BuildControls.
void frmKestrane::chkNew_Click(int index) {
    txtNewStruct->setText(QStringLiteral("Creating Custom Structure"));
    if (chkNew[index]->isChecked())
        CheckLevel(index);
    else
        UncheckLevel(index);
}

// Level 1 offers all three properties, level 2 leaves out level 1's current choice, and level 3
// leaves out both. Checking a level enables the checkbox of the next one; checking level 3 writes
// the joined levels into txtNewStruct.
void frmKestrane::CheckLevel(int index) {
    cboLevel[index]->setEnabled(true);
    switch (index) {
    case 0:
        chkNew[1]->setEnabled(true);
        FillLevelCombo(cboLevel[0], {}, {}, {});
        break;
    case 1:
        chkNew[2]->setEnabled(true);
        FillLevelCombo(cboLevel[1], cboLevel[0]->currentText(), {}, {});
        break;
    default:
        FillLevelCombo(cboLevel[2], cboLevel[0]->currentText(), cboLevel[1]->currentText(), {});
        ShowLevelsInStructureText();
        break;
    }
}

// Recurses down the chain: unchecking level 1 also unchecks, disables and empties levels 2 and 3.
// The guard keeps these setChecked(false) calls from coming back through chkNew_Click. Only level
// 1 brings back the hint text.
void frmKestrane::UncheckLevel(int index) {
    const OwnChange own(this);
    chkNew[index]->setChecked(false);
    cboLevel[index]->setEnabled(false);
    cboLevel[index]->clear();
    if (index + 1 < 3) {
        chkNew[index + 1]->setEnabled(false);
        UncheckLevel(index + 1);
    }
    if (index == 0) txtNewStruct->setText(kChooseStructure);
}

void frmKestrane::ShowLevelsInStructureText() {
    txtNewStruct->setText(cboLevel[0]->currentText() + kLevelSeparator +
                          cboLevel[1]->currentText() + kLevelSeparator +
                          cboLevel[2]->currentText());
}

// Order matters. If level 2 repeats level 1, unchecking level 2 also unchecks level 3, so the last
// test only acts while level 3 is still checked.
void frmKestrane::CheckLevelDuplicates() {
    // Only levels in use count: two lists with nothing chosen are no repeat.
    const auto same = [this](int a, int b) {
        return chkNew[a]->isChecked() && chkNew[b]->isChecked() &&
               !cboLevel[a]->currentText().isEmpty() &&
               cboLevel[a]->currentText() == cboLevel[b]->currentText();
    };
    if (same(2, 0)) UncheckLevel(2);
    if (same(1, 0)) UncheckLevel(1);
    if (same(2, 1)) UncheckLevel(2);
}

// Every level is checked and enabled with the full list, and its property is chosen with findText.
// A property that is not listed gives -1, so that level is left with nothing chosen. The guard
// keeps the checks from running chkNew_Click.
void frmKestrane::SelectPreDef(int index) {
    const OwnChange own(this);
    const auto& levels = PreDefLevels(index);
    for (int i = 0; i < 3; ++i) {
        chkNew[i]->setEnabled(true);
        chkNew[i]->setChecked(true);
        cboLevel[i]->setEnabled(true);
        FillLevelCombo(cboLevel[i], {}, {}, {});
        cboLevel[i]->setCurrentIndex(cboLevel[i]->findText(ShownText(levels[i])));
    }
    txtNewStruct->setText(PreDefCaption(index));
}

// Any level box losing focus, other than to its own popup, runs the duplicate check.
bool frmKestrane::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Opening the list's own popup is no leaving.
        const auto* focus = static_cast<QFocusEvent*>(e);
        for (QComboBox* list : cboLevel)
            if (watched == list && focus->reason() != Qt::PopupFocusReason) CheckLevelDuplicates();
    }
    return QDialog::eventFilter(watched, e);
}

// Remembers the chosen entry by both its text and its stored bytes, and remembers any text typed
// over it, so that a refill can restore both.
void frmKestrane::FillTargetCombo() {
    const int chosen = cboTarget->currentIndex();
    const QString chosenText = chosen >= 0 ? cboTarget->itemText(chosen) : QString();
    const QByteArray chosenBytes =
        chosen >= 0 ? mComboItem::EntryBytes(cboTarget, chosen) : QByteArray();
    const QString typed = cboTarget->currentText();
    // True only when an item was chosen and its text was then edited; with no item chosen, typed
    // text is not kept.
    const bool typedOwn = chosen >= 0 && typed != chosenText;

    // Folders browsed to stay listed; the areas are listed afresh, so that an
    // area deleted meanwhile is gone from the list.
    std::vector<QByteArray> browsed;
    // Keeps entries that are neither the blank entry nor a defined area. Re-adding them in reverse
    // with PutPathOnTop restores their order.
    for (int i = 0; i < cboTarget->count(); ++i) {
        const QByteArray bytes = mComboItem::EntryBytes(cboTarget, i);
        if (bytes != kBlankEntry.toLatin1() && !mRegistry::IsAreaEntry(bytes.toStdString()))
            browsed.push_back(bytes);
    }
    cboTarget->clear();
    for (auto it = browsed.rbegin(); it != browsed.rend(); ++it)
        mComboItem::PutPathOnTop(cboTarget, *it);

    mStorage::AddLocalDrives(cboTarget);
    const std::string docs = mGetUserFolder::GetSpecialFolderPath(mGetUserFolder::CSIDL_PERSONAL);
    if (!docs.empty()) mComboItem::PutPathOnTop(cboTarget, QByteArray::fromStdString(docs));
    mRegistry::FillAreaCombo(cboTarget, "DDA", "DDA - ");
    mRegistry::FillAreaCombo(cboTarget, "DAA", "DAA - ");
    mRegistry::FillAreaCombo(cboTarget, "DSA", "DSA - ");
    mComboItem::PutComboItemOnTop(cboTarget, kBlankEntry);

    // The entry chosen before, wherever it stands now; else the blank one.
    int again = 0;
    // An entry matches only when both its text and its bytes are the same. Without a match, index
    // 0 is chosen.
    for (int i = 0; i < cboTarget->count() && chosen >= 0; ++i)
        if (cboTarget->itemText(i) == chosenText &&
            mComboItem::EntryBytes(cboTarget, i) == chosenBytes) {
            again = i;
            break;
        }
    cboTarget->setCurrentIndex(again);
    if (typedOwn) cboTarget->setEditText(typed);
}

void frmKestrane::cmdTarget_Click(int index) {
    // frmOptions is destroyed at the end of its scope, before the list is refilled and
    // areasChanged is called.
    if (index == 0) {
        {
            frmOptions areas(this);
            areas.exec();
        }
        FillTargetCombo();
        if (areasChanged) areasChanged();
        cboTarget->setFocus();
        return;
    }
    mBrowseForFolders::BrowseIntoLocationList(this, cboTarget, true);
}

void frmKestrane::cmdKestrane_Click(int index) {
    switch (index) {
    case 0:
        Submit();
        break;
    case 1:
        close();
        break;
    case 2:
        Cancel();
        break;
    // The braces give the local dialog its own scope inside the case.
    case 3: {
        frmEgTree examples(this);
        examples.exec();
        // Applies whichever order ConfigNum holds when the examples window closes.
        SelectPreDef(examples.ConfigNum);
        break;
    }
    default:
        break;
    }
}

// Builds the record in a local copy. options_ changes only when the read succeeds, and the return
// value tells Submit whether a usable target was found.
bool frmKestrane::ReadKestraneOptions() {
    KesOptions o;
    o.Operation = static_cast<OperationKind>(CheckedIndex(optOp));

    // Only an absolute folder is a target; a defined area that is gone, a
    // blank or a relative text names none. A delete needs no target.
    const std::string entry = mComboItem::CurrentEntryBytes(cboTarget).toStdString();
    const std::optional<std::string> folder = mRegistry::LocationFolder(entry);
    // The folder must be non-empty and start with "/"; it is then passed through AddBackslash.
    if (folder && !folder->empty() && folder->front() == '/')
        o.Target = mTrimNull::AddBackslash(*folder);
    else if (o.Operation != OperationKind::Delete)
        return false;

    o.LeaveBehind = static_cast<LeaveBehindKind>(CheckedIndex(optNotify));
    o.IfExists = CheckedIndex(optExist);
    o.AllSubfolders = !optFldrs[0]->isChecked();
    o.Structure = static_cast<StructureKind>(CheckedIndex(optStruct));
    // Only checked levels are stored; the Levels entries of unchecked levels keep their default
    // value.
    if (o.Structure == StructureKind::CreateNew) {
        o.DateBasis = static_cast<DateBasisKind>(CheckedIndex(optDate));
        for (int i = 0; i < 3; ++i)
            if (chkNew[i]->isChecked()) o.Levels[i] = cboLevel[i]->currentText().toStdString();
    } else {
        o.DateBasis = DateBasisKind::NotUsed;
    }
    o.Cancelled = false;
    options_ = o;
    return true;
}

// On failure the dialog stays open with the focus on the target list. The result tells closeEvent
// whether the window may close.
bool frmKestrane::Submit() {
    // Enter submits without the level list losing the focus.
    CheckLevelDuplicates();
    if (!ReadKestraneOptions()) {
        ShowMessage(this, kNoTargetTitle, kNoTargetText, MsgIcon::Critical, MsgButtons::Ok);
        cboTarget->setFocus();
        return false;
    }
    // Cleared first, so closeEvent accepts without asking.
    unsavedChanges_ = false;
    QDialog::done(Accepted);
    return true;
}

// Replaces any earlier submitted options with a default record marked Cancelled.
void frmKestrane::Cancel() {
    unsavedChanges_ = false;
    options_ = KesOptions{};
    options_.Cancelled = true;
    QDialog::done(Rejected);
}

// Escape, and any other reject, takes the same path as the Cancel button.
void frmKestrane::reject() {
    Cancel();
}

// After Submit or Cancel the close is accepted at once. Otherwise Yes submits and closes only if a
// target was read, No cancels and closes, and any other answer keeps the dialog open.
void frmKestrane::closeEvent(QCloseEvent* e) {
    if (!unsavedChanges_) {
        e->accept();
        return;
    }
    bool closed = false;
    switch (ShowMessage(this, kUnsavedTitle, kUnsavedText, MsgIcon::Critical,
                        MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        closed = Submit();
        break;
    case MsgAnswer::No:
        Cancel();
        closed = true;
        break;
    default:
        break;
    }
    if (closed)
        e->accept();
    else
        e->ignore();
}

} // namespace kes::ops

#include "moc_frmKestrane.cpp"
