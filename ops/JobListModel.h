#pragma once
// The job list as the Kestrane page shows it: one row per job row, nine
// columns of texts made from the row's values, the "Fldr" or "File" image,
// and the colours of a run (done rows green and ghosted, failed rows red).
// The rows are kept in display order, so a column sort is also the order in
// which the next run takes them.
#include "ops/KesJob.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <span>
#include <vector>

namespace kes::ops {

class JobListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // "Fldr" or "File".
        IconKeyRole = Qt::UserRole + 1,
        // True on a done row: its image is drawn greyed.
        GhostedRole,
    };
    // The fore colours of a finished row.
    static const QColor kDoneColour;   // RGB(0,128,0)
    static const QColor kFailedColour; // RGB(192,0,0)

    explicit JobListModel(QObject* parent = nullptr);

    void setIcons(const QIcon& file, const QIcon& folder);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

    // Rows of a preparation go after the rows already listed.
    void appendRows(std::span<const KesJobRow> rows);
    void clear();
    [[nodiscard]] const std::vector<KesJobRow>& rows() const { return rows_; }
    void setRowState(std::size_t row, RowState state);

    // Sorts the rows by the texts of `column`, compared as the result lists
    // compare texts; rows with equal texts keep their order.
    void sortByColumn(int column, bool ascending);

private:
    std::vector<KesJobRow> rows_;
    QIcon fileIcon_;
    QIcon folderIcon_;
};

} // namespace kes::ops
