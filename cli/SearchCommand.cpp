/*
 * Runs the search from the command line. The request's choices become SearchOptions plus a date
 * test on the SearchState, and RunSearch reports through SearchProgressSink. The finished state
 * gives the summary line. When a CSV is wanted, hits pass through a SearchHitQueue into the list
 * as each batch arrives; without one, OnHits drops them.
 */
#include "cli/SearchCommand.h"

#include "cli/CommandSupport.h"
#include "cli/Interrupt.h"
#include "cli/ProgressLine.h"
#include "results/ResultListTypes.h"
#include "search/SearchHitQueue.h"
#include "search/SearchTexts.h"

#include <memory>

namespace kes::cli {
namespace {

// Hits go through the same queue the Search tab uses, which turns them into
// rows of the search list; each batch becomes rows as it comes, so the hits
// are never held twice over. Progress goes to the terminal line.
class SearchProgressSink final : public mSearch::SearchSink {
public:
    SearchProgressSink(ProgressLine& progress, SearchHitQueue* hits, ResultModel* list)
        : progress_(progress), hits_(hits), list_(list) {}
    void OnHits(std::vector<mSearch::FolderHits>&& batch) override {
        // hits_ is null exactly when no list was given, so the batch is discarded.
        if (!hits_) return;
        hits_->OnHits(std::move(batch));
        hits_->MoveInto(*list_);
    }
    void OnProgress(const mSearch::SearchProgress& p) override {
        progress_.Show(SearchTexts::ProgressText(p));
    }

private:
    ProgressLine& progress_;
    SearchHitQueue* hits_;
    ResultModel* list_;
};

mSearch::CalendarDate CalendarDateOf(const std::chrono::year_month_day& d) {
    return {int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))};
}

mSearch::SearchOptions OptionsOf(const SearchChoices& c) {
    mSearch::SearchOptions o;
    o.MatchCriteria = !c.notMatching;
    o.IncludeFiles = !c.foldersOnly;
    // Files and folders are exclusive: foldersOnly searches only folders, and otherwise only files
    // are searched.
    o.IncludeFolders = c.foldersOnly;
    o.Subfolders = c.subfolders;
    o.Hidden = c.hidden;
    o.Temporary = c.temporary;
    o.ReadOnly = c.readOnly;
    o.System = c.system;
    return o;
}

void SetDateTest(mSearch::SearchState& state, const SearchChoices& c) {
    switch (c.relation) {
    // With no date test the kind and dates are left untouched, hence the return rather than a
    // break.
    case DateRelation::None:
        state.DateMode = mSearch::DateTest::None;
        return;
    case DateRelation::Before:
        state.DateMode = mSearch::DateTest::Before;
        break;
    case DateRelation::After:
        state.DateMode = mSearch::DateTest::After;
        break;
    case DateRelation::Between:
        state.DateMode = mSearch::DateTest::Between;
        break;
    }
    switch (c.dateKind) {
    case DateKind::Modified:
        state.DateKind = mSearch::TimeKind::Modified;
        break;
    case DateKind::Created:
        state.DateKind = mSearch::TimeKind::Created;
        break;
    case DateKind::Accessed:
        state.DateKind = mSearch::TimeKind::Accessed;
        break;
    }
    // Date1 is set for every relation but None, and Date2 only for Between; each is passed as
    // plain year, month and day ints.
    state.Date1 = CalendarDateOf(c.date1);
    if (c.relation == DateRelation::Between) state.Date2 = CalendarDateOf(c.date2);
}

} // namespace

mSearch::SearchState SearchIntoList(const CliRequest& request, ResultModel* list) {
    // The hits wait in the queue only while a list takes them.
    std::unique_ptr<SearchHitQueue> hits;
    if (list) {
        hits = std::make_unique<SearchHitQueue>();
        // The list is switched to file type names before any hit reaches it.
        ResultListTypes::UseFileTypeNames(*list);
    }
    mSearch::SearchState state;
    state.Path = request.root;
    state.Pattern = request.search.pattern;
    SetDateTest(state, request.search);
    // The progress line lives only for this call, so it is cleared on return, before the caller
    // prints the summary.
    ProgressLine progress;
    SearchProgressSink sink(progress, hits.get(), list);
    mSearch::RunSearch(state, OptionsOf(request.search), InterruptFlag(), sink);
    return state;
}

int RunSearchCommand(const CliRequest& request) {
    if (!CheckRoot(request.root)) return kExitFailure;
    CatchInterrupt();

    // The list is only needed for the CSV.
    std::unique_ptr<ResultModel> list;
    if (request.csvPath) list = std::make_unique<ResultModel>(ResultModel::ListKind::Search);
    // The returned state holds what ResultText reports.
    const mSearch::SearchState state = SearchIntoList(request, list.get());

    PrintLine(SummaryStream(request), SearchTexts::ResultText(state));
    return FinishRun(request, list.get());
}

} // namespace kes::cli
