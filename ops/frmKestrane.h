#pragma once
// "Kestrane Options": the modal dialog in which the user decides what a
// Kestrane job does with the checked result rows (the operation, the target,
// the structure under it, what is left behind, which rows count, the date
// basis). Submit fills the options record that the job list is built from.
#include "ops/KesJob.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kes::ops {

// Shows a fresh dialog for `kind` modally over `owner` and returns what was
// submitted; Cancelled is true when the user did not submit. Target is then
// an absolute folder ending with "/" (empty for a Delete without a target).
// `areasChanged` runs after the Defined Areas dialog opened from this dialog
// has closed, so that the main window refills its own location lists.
[[nodiscard]] KesOptions AskKesOptions(QWidget* owner, SourceKind kind,
                                       const std::function<void()>& areasChanged = {});

class frmKestrane : public QDialog {
    Q_OBJECT
public:
    frmKestrane(QWidget* owner, SourceKind kind);

    // What the dialog ended with: the submitted options, or Cancelled.
    [[nodiscard]] const KesOptions& Options() const { return options_; }

    // Runs after the Defined Areas dialog opened from here has closed.
    std::function<void()> areasChanged;

    // Applies predefined level order `index` (0 to 5) to the custom levels.
    void SelectPreDef(int index);

    // Fills the target list: the drive roots, the documents folder, the
    // defined areas and the blank entry on top. A refill keeps the entry
    // that was chosen when it is still listed, else chooses the blank entry.
    void FillTargetCombo();
    // Unchecks a level whose property repeats that of a level above it.
    void CheckLevelDuplicates();

    void optOp_Click(int index);
    void optStruct_Click(int index);
    void chkNew_Click(int index);
    void cmdTarget_Click(int index);
    void cmdKestrane_Click(int index);

    // Clears `list` and adds "Month", "Year", "Type" in that order, leaving out
    // any of them equal to one of the three texts; nothing is chosen afterwards.
    static void FillLevelCombo(QComboBox* list, const QString& without1, const QString& without2,
                               const QString& without3);

    std::array<QGroupBox*, 9>
        fra{}; // the frames, from "Kestrane Operation" to "Create Custom Structure"
    std::array<QRadioButton*, 3> optOp{}; // Move, Copy, Delete
    QComboBox* cboTarget = nullptr;
    std::array<QToolButton*, 2> cmdTarget{};  // Defined Areas, Browse
    std::array<QRadioButton*, 3> optNotify{}; // None, Shortcut, Information file
    std::array<QRadioButton*, 3> optExist{};  // Replace, Rename at Target, Rename Source
    std::array<QRadioButton*, 2> optFldrs{};  // Only checked, All subfolders
    std::array<QRadioButton*, 3> optStruct{}; // Preserve, Collapse, Create New
    std::array<QRadioButton*, 3> optDate{};   // Create, Modify, Accessed
    QLineEdit* txtNewStruct = nullptr;
    std::array<QCheckBox*, 3> chkNew{};
    std::array<QComboBox*, 3> cboLevel{};
    // Submit, Close (hidden), Cancel, Select...
    std::array<QPushButton*, 4> cmdKestrane{};

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public slots:
    void reject() override; // Escape: Cancel

private:
    void BuildControls();
    void LayOut();
    void ConnectOptionClick(QRadioButton* option, std::function<void()> onClick);
    void SetInitialState();
    void EnableLeaveBehinds(bool on);
    void EnableStructures(bool on);
    void EnableDateOptions(bool on);
    void EnableStructureSelect(bool on);
    void EnableCustomLevels(bool on);
    void CheckLevel(int index);
    void UncheckLevel(int index);
    void ShowLevelsInStructureText();
    bool Submit();
    void Cancel();
    [[nodiscard]] bool ReadKestraneOptions();

    SourceKind kind_;
    KesOptions options_;
    bool unsavedChanges_ = true;
    // Set while the dialog changes its own options and level boxes, which are
    // no choice of the user's: their change signals then do nothing.
    int settingOwnState_ = 0;
    QRadioButton* toggledByClick_ = nullptr; // toggled by the click being handled
    struct OwnChange {
        explicit OwnChange(frmKestrane* d) : d_(d) { ++d_->settingOwnState_; }
        ~OwnChange() { --d_->settingOwnState_; }
        frmKestrane* d_;
    };
};

} // namespace kes::ops
