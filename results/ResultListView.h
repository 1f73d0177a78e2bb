#pragma once
// The view of a result list: a flat, sortable tree view over a ResultModel,
// used by the folder list and the search list alike.
#include "results/ResultModel.h"

#include <QPoint>
#include <QTreeView>

namespace kes {

class ResultListView : public QTreeView {
    Q_OBJECT

public:
    // Every column starts one inch wide (1,440 twips).
    static constexpr int kInitialColumnWidth = 96;

    explicit ResultListView(ResultModel::ListKind kind, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ResultListView)

    [[nodiscard]] ResultModel& resultModel() { return *model_; }
    [[nodiscard]] const ResultModel& resultModel() const { return *model_; }

    // Lays the rows out now, even while the list is hidden, instead of when
    // it is next shown or painted.
    void layOutRowsNow() { executeDelayedItemsLayout(); }

    // A header click: remembers the column, sorts under the wait cursor.
    void sortByHeader(int column);

signals:
    // The right mouse button was released over the list (global position).
    void resultsMenuRequested(const QPoint& globalPos);
    // The list was double-clicked.
    void openRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ResultModel* model_;
};

} // namespace kes
