#include "search/SearchHitQueue.h"

#include <utility>

namespace kes {

void SearchHitQueue::OnHits(std::vector<mSearch::FolderHits>&& batch) {
    ResultRowBatch rows;
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            rows = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // The rows are made here, on the search's thread; the hits are freed
    // here too, by the caller, where they were made.
    std::size_t nameBytes = 0;
    std::size_t hits = 0;
    for (const mSearch::FolderHits& folder : batch) {
        nameBytes += folder.names.size();
        hits += folder.hits.size();
    }
    rows.reserveNames(nameBytes);
    rows.reserveRows(hits);
    for (const mSearch::FolderHits& folder : batch) {
        rows.startFolder(folder.folder);
        for (const mSearch::SearchHit& hit : folder.hits)
            rows.addRow(folder.Name(hit), hit.bytes, hit.modified, hit.created, hit.accessed,
                        hit.isFolder ? RowKind::Folder : RowKind::File);
    }
    if (rows.empty()) return;
    rows.prepareRowBlocks();
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(rows));
}

void SearchHitQueue::OnProgress(const mSearch::SearchProgress& progress) {
    std::lock_guard lock(mutex_);
    progress_ = progress;
}

void SearchHitQueue::OnAllHits() {
    std::lock_guard lock(mutex_);
    allHits_ = true;
}

bool SearchHitQueue::AllHitsIn() const {
    std::lock_guard lock(mutex_);
    return allHitsIn_;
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
        allHitsIn_ = allHits_;
    }
    if (taken_.empty()) return 0;
    // A list that places every batch in its sorted order takes them at once,
    // as each batch costs it a pass over the whole list.
    if (list.placesEachBatch())
        for (std::size_t i = 1; i < taken_.size(); ++i)
            taken_.front().append(std::move(taken_[i]));
    std::size_t added = 0;
    for (ResultRowBatch& rows : taken_) {
        added += rows.size();
        list.appendRows(rows, kRowsPerInsert);
    }
    std::lock_guard lock(mutex_);
    for (ResultRowBatch& rows : taken_)
        if (spare_.size() < kSpareBatches) spare_.push_back(std::move(rows));
    taken_.clear();
    return added;
}

} // namespace kes
