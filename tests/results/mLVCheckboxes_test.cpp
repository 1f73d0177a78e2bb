/*
 * Drives mLVCheckboxes::SetCheckState over a five-row search list and a selection model, then
 * reads each row's check back. Each case first resets the checks to rows a and c, so every mode
 * starts from the same state. Among the tested modes, only mode 2's result depends on the
 * selection.
 */
#include "results/ResultModel.h"
#include "results/mLVCheckboxes.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kes;

namespace {

// Reads the check state of every row in order.
std::vector<bool> Checks(const ResultModel& m) {
    std::vector<bool> out;
    for (int row = 0; row < m.rowCountAll(); ++row)
        out.push_back(m.isChecked(row));
    return out;
}

class CheckStates : public ::testing::Test {
protected:
    void SetUp() override {
        static const char* names[] = {"a", "b", "c", "d", "e"};
        for (const char* n : names) {
            ResultRowData r;
            r.name = n;
            r.folder = "/";
            list.appendRow(r);
        }
        // Start from checks: a, c. Selection: b, c, e.
        list.setChecked(0, true);
        list.setChecked(2, true);
        // The selection is given three ways: row b by the Rows flag, row c by a range across
        // columns 0 to 6 of the seven, and row e by the Rows flag from column 3.
        selection.select(list.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection.select(QItemSelection(list.index(2, 0), list.index(2, 6)),
                         QItemSelectionModel::Select);
        selection.select(list.index(4, 3), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ResultModel list{ResultModel::ListKind::Search};
    QItemSelectionModel selection{&list};
};

} // namespace

TEST_F(CheckStates, EachModeFromTheSameStart) {
    struct Case {
        int mode;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {0, {true, true, true, true, true}},
        {1, {false, false, false, false, false}},
        // Checks the selected rows and never unchecks a row.
        {2, {true, true, true, false, true}},
        {3, {false, true, false, true, true}},
        // Other modes leave the checks alone.
        {4, {true, false, true, false, false}},
        {-1, {true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Resets the checks to rows 0 and 2 before each mode runs.
        list.setAllChecked([](int row, bool) { return row == 0 || row == 2; });
        mLVCheckboxes::SetCheckState(list, &selection, c.mode);
        EXPECT_EQ(Checks(list), c.expected);
    }
}

TEST_F(CheckStates, InvertingAllCheckedLeavesNoneAndIsOneSignal) {
    mLVCheckboxes::SetCheckState(list, &selection, 0);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // Mode 3 inverts every row; from all checked it leaves none, and the change comes as one
    // dataChanged spanning rows 0 to 4.
    mLVCheckboxes::SetCheckState(list, &selection, 3);
    EXPECT_EQ(Checks(list), std::vector<bool>(5, false));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 4);
}

TEST(CheckStatesEmpty, EmptyListIsLeftAlone) {
    ResultModel list(ResultModel::ListKind::Folders);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // On an empty list a null selection is accepted, and no mode sends a signal.
    for (int mode = 0; mode < 4; ++mode)
        mLVCheckboxes::SetCheckState(list, nullptr, mode);
    EXPECT_EQ(changed.count(), 0);
}
