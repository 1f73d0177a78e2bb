/*
 * Qt table model over a vector of job rows. data() builds each cell on request from
 * JobColumnTexts, so the rows hold values and not texts. appendRows, clear, setRowState and
 * sortByColumn change rows_ and send the matching Qt signals, so attached views stay in step.
 * Icons come from setIcons; until it is called they are null.
 */
#include "ops/JobListModel.h"
#include "ops/JobTextsQt.h"

#include "results/mLVSortDate.h"

#include <QColor>
#include <QFile>

#include <algorithm>
#include <numeric>

namespace kes::ops {

const QColor JobListModel::kDoneColour = QColor(0, 128, 0);
const QColor JobListModel::kFailedColour = QColor(192, 0, 0);

JobListModel::JobListModel(QObject* parent) : QAbstractTableModel(parent) {}

void JobListModel::setIcons(const QIcon& file, const QIcon& folder) {
    fileIcon_ = file;
    folderIcon_ = folder;
}

int JobListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: an item under a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JobListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kJobColumnCount;
}

QVariant JobListModel::data(const QModelIndex& index, int role) const {
    // A row at or past the end gives an empty value, not an out-of-range read.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const KesJobRow& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip shows the same text as the cell, decoded as a file name.
        return ShownPath(JobColumnTexts(row)[std::size_t(index.column())]);
    case Qt::DecorationRole: {
        if (index.column() != 0) return {};
        const QIcon& icon = row.FolderIcon ? folderIcon_ : fileIcon_;
        // Rows that are not done, and null icons, are shown unchanged.
        if (row.State != RowState::Done || icon.isNull()) return icon;
        // A done row's image is ghosted: the greyed form of the same image.
        QIcon ghosted;
        // One disabled-mode pixmap is added for each size the icon offers. An icon with no sizes
        // leaves ghosted null, so the plain icon is returned.
        for (const QSize& size : icon.availableSizes())
            ghosted.addPixmap(icon.pixmap(size, QIcon::Disabled));
        return ghosted.isNull() ? icon : ghosted;
    }
    case Qt::ForegroundRole:
        if (row.State == RowState::Done) return kDoneColour;
        if (row.State == RowState::Failed) return kFailedColour;
        return {};
    case IconKeyRole:
        return row.FolderIcon ? QStringLiteral("Fldr") : QStringLiteral("File");
    case GhostedRole:
        return row.State == RowState::Done;
    default:
        return {};
    }
}

QVariant JobListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kJobColumnCount)
        return {};
    const std::string_view h = JobColumnHeaders()[std::size_t(section)];
    return QString::fromUtf8(h.data(), qsizetype(h.size()));
}

void JobListModel::appendRows(std::span<const KesJobRow> rows) {
    if (rows.empty()) return;
    const int first = rowCount();
    // With 3 rows listed and 2 appended, this announces rows 3 to 4.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    endInsertRows();
}

void JobListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void JobListModel::setRowState(std::size_t row, RowState state) {
    // An out-of-range row, or a state that is already set, sends no signal.
    if (row >= rows_.size() || rows_[row].State == state) return;
    rows_[row].State = state;
    // The whole row is marked, but only for the roles the state changes.
    emit dataChanged(index(int(row), 0), index(int(row), kJobColumnCount - 1),
                     {Qt::ForegroundRole, Qt::DecorationRole, GhostedRole});
}

void JobListModel::sortByColumn(int column, bool ascending) {
    if (column < 0 || column >= kJobColumnCount || rows_.size() < 2) return;
    std::vector<QString> texts;
    texts.reserve(rows_.size());
    for (const KesJobRow& row : rows_)
        texts.push_back(ShownPath(JobColumnTexts(row)[std::size_t(column)]));
    // Rows are ordered by these ranks rather than by raw string order, so the result lists' text
    // comparison decides.
    const std::vector<std::uint32_t> ranks = mLVSortDate::TextCollation().ranks(texts);
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Indexes are sorted rather than rows. Descending swaps the operands instead of negating, so
    // equal ranks stay in place either way. Ranks {2,1,2} ascending give order 1,0,2; descending
    // give 0,2,1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascending ? ranks[a] < ranks[b] : ranks[b] < ranks[a];
    });
    // Views must hear this before rows_ is rearranged.
    emit layoutAboutToBeChanged();
    std::vector<KesJobRow> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
    // No persistent indexes are kept on this list (no selection survives a
    // sort in the result lists either), so the whole layout changes at once.
    const QModelIndexList persistent = persistentIndexList();
    // Every persistent index maps to an invalid one, so no view keeps pointing at a moved row.
    changePersistentIndexList(persistent, QModelIndexList(persistent.size()));
    emit layoutChanged();
}

} // namespace kes::ops

#include "moc_JobListModel.cpp"
