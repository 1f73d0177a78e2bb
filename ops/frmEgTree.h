#pragma once
// "New Directory Structure Examples": shows each predefined level order of a
// Create New structure as a sample tree below a target, and leaves the index
// of the order the user looked at last for the options dialog to apply.
#include <QDialog>
#include <QString>
#include <array>
#include <string_view>

class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kes::ops {

inline constexpr int kPreDefCount = 6;

// The levels (outermost first) of predefined order `index` (0 to 5); an index
// outside the range reads as order 0.
[[nodiscard]] const std::array<std::string_view, 3>& PreDefLevels(int index);
// "Year | Type | Month" and so on: the order's levels joined by " | ".
[[nodiscard]] QString PreDefCaption(int index);

class frmEgTree : public QDialog {
    Q_OBJECT
public:
    explicit frmEgTree(QWidget* owner);

    std::array<QRadioButton*, kPreDefCount> optStructure{};
    std::array<QPushButton*, 2> cmdClose{}; // "Close", "Select"
    QTreeWidget* tvwFldrs = nullptr;

    // The order shown now; what the window leaves when it closes.
    int ConfigNum = 0;

    // The order the last window of this run left (0 before any); the next
    // window opens on it.
    [[nodiscard]] static int LastChosen();

    void optStructure_Click(int index);
    void cmdClose_Click(int index);

protected:
    void done(int result) override;

private:
    void BuildSampleTree();
};

} // namespace kes::ops
