#pragma once
// Carries the hits of a running search from the thread that runs it to the
// search list: the search leaves its batches here in its own order, and the
// UI thread moves everything waiting into the list in one insert, a few times
// a second, keeping that order.
#include "results/ResultModel.h"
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

    // The UI thread: adds every waiting hit at the end of `list` (or in its
    // place while the list keeps itself sorted); returns the rows added.
    std::size_t MoveInto(ResultModel& list);

    // The counts of the last progress report.
    [[nodiscard]] mSearch::SearchProgress Progress() const;

    // The most rows MoveInto hands the list in one insert (a list kept
    // sorted takes everything waiting in one).
    static constexpr std::size_t kRowsPerInsert = 4096;

private:
    mutable std::mutex mutex_;
    std::vector<mSearch::FolderHits> waiting_;
    mSearch::SearchProgress progress_;
    // Kept between calls so that moving rows allocates only when the batch grows.
    std::vector<mSearch::FolderHits> taken_;
    std::vector<ResultRowData> rows_;
};

} // namespace kes
