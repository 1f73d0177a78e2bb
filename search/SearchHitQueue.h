#pragma once
// Carries the hits of a running search from the thread that runs it to the
// search list: the search's thread turns its batches into rows of the list
// (names packed, folders made once) and leaves them here in its own order;
// the UI thread moves everything waiting into the list a few times a second,
// keeping that order, and gives the emptied batches back for the next hits.
#include "results/ResultModel.h"
#include "results/ResultRowBatch.h"
#include "search/mSearch.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace kes {

class SearchHitQueue : public mSearch::SearchSink {
public:
    // The search's thread.
    void OnHits(std::vector<mSearch::FolderHits>&& batch) override;
    void OnProgress(const mSearch::SearchProgress& progress) override;
    void OnAllHits() override;

    // The UI thread: adds every waiting hit at the end of `list` (or in its
    // place while the list keeps itself sorted); returns the rows added.
    std::size_t MoveInto(ResultModel& list);

    // Whether every hit of the search has been moved into the list.
    [[nodiscard]] bool AllHitsIn() const;

    // The counts of the last progress report.
    [[nodiscard]] mSearch::SearchProgress Progress() const;

    // The most rows MoveInto hands the list in one insert (a list kept
    // sorted takes everything waiting in one).
    static constexpr std::size_t kRowsPerInsert = 4096;
    // Emptied batches kept for reuse, so that the rows of the next hits
    // neither allocate nor touch new memory.
    static constexpr std::size_t kSpareBatches = 4;

private:
    mutable std::mutex mutex_;
    std::vector<ResultRowBatch> waiting_;
    std::vector<ResultRowBatch> spare_;
    mSearch::SearchProgress progress_;
    bool allHits_ = false;   // the search handed on its last hits
    bool allHitsIn_ = false; // ... and MoveInto took them
    // The UI thread's: the batches being moved (kept to reuse its room).
    std::vector<ResultRowBatch> taken_;
};

} // namespace kes
