/*
 * Sets a QTreeView up as a flat list over its own ResultModel, with whole-row extended selection
 * and every column starting at the same width. Header clicks sort through mLVSortDate instead of
 * Qt's own sorting. Right-button releases and double clicks become the view's signals after Qt has
 * handled them.
 */
#include "results/ResultListView.h"

#include "results/mLVSortDate.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

namespace kes {

ResultListView::ResultListView(ResultModel::ListKind kind, QWidget* parent)
    : QTreeView(parent), model_(new ResultModel(kind, this)) {
    model_->setIcons(style()->standardIcon(QStyle::SP_FileIcon),
                     style()->standardIcon(QStyle::SP_DirIcon));
    setModel(model_);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false); // the header click sorts, and no column shows a sort mark

    QHeaderView* h = header();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(c, kInitialColumnWidth);
    connect(h, &QHeaderView::sectionClicked, this, &ResultListView::sortByHeader);
}

void ResultListView::sortByHeader(int column) {
    // Stored one-based: a click on the first column stores 1.
    mLVSortDate::SortColumn = column + 1;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    mLVSortDate::SortByColumn(*model_, column);
    viewport()->update();
    QGuiApplication::restoreOverrideCursor();
}

void ResultListView::mouseReleaseEvent(QMouseEvent* event) {
    // The base handling runs first, so the signal follows the view's own response to the release.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit resultsMenuRequested(event->globalPosition().toPoint());
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit openRequested();
}

} // namespace kes

#include "moc_ResultListView.cpp"
