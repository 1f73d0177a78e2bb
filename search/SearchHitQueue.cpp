#include "search/SearchHitQueue.h"

#include <cstdint>
#include <iterator>

namespace kes {

void SearchHitQueue::OnHits(std::vector<mSearch::FolderHits>&& batch) {
    std::lock_guard lock(mutex_);
    if (waiting_.empty())
        waiting_.swap(batch);
    else
        waiting_.insert(waiting_.end(), std::make_move_iterator(batch.begin()),
                        std::make_move_iterator(batch.end()));
}

void SearchHitQueue::OnProgress(const mSearch::SearchProgress& progress) {
    std::lock_guard lock(mutex_);
    progress_ = progress;
}

mSearch::SearchProgress SearchHitQueue::Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

std::size_t SearchHitQueue::MoveInto(ResultModel& list) {
    taken_.clear();
    {
        std::lock_guard lock(mutex_);
        taken_.swap(waiting_);
    }
    rows_.clear();
    // Rows go in by the few thousand while the list takes them at its end: the
    // rows being made stay in the processor's cache, where a whole tick's
    // worth would not. A list that places every batch in its sorted order
    // takes them at once, as each batch costs it a pass over the whole list.
    const std::size_t chunk = list.placesEachBatch() ? SIZE_MAX : kRowsPerInsert;
    std::size_t added = 0;
    for (const mSearch::FolderHits& folder : taken_) {
        for (const mSearch::SearchHit& hit : folder.hits) {
            if (rows_.size() == chunk) {
                list.appendRows(rows_);
                added += rows_.size();
                rows_.clear();
            }
            ResultRowData& row = rows_.emplace_back();
            row.name = folder.Name(hit);
            row.folder = folder.folder;
            row.bytes = hit.bytes;
            row.modified = hit.modified;
            row.created = hit.created;
            row.accessed = hit.accessed;
            row.kind = hit.isFolder ? RowKind::Folder : RowKind::File;
        }
    }
    list.appendRows(rows_);
    added += rows_.size();
    rows_.clear();
    taken_.clear();
    return added;
}

} // namespace kes
