// The search lists its hits in depth-first listing order on every run,
// whatever the timing of the walk's threads, also when it is cancelled.
#include "search/mSearch.h"

#include "SearchFixture.h"
#include "support/DepthFirstHits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace kes::testing {
namespace {

using test::ListedHit;
using test::InOrderWithin;
using test::ListingRules;

// Turns each collected row into the folder, name, size and folder flag that DepthFirstHits
// produces, so both lists compare with ==.
std::vector<ListedHit> Listed(const CollectingSink& sink) {
    std::vector<ListedHit> out;
    for (const Row& r : sink.rows)
        out.push_back({r.folder, r.name, r.bytes, r.isFolder});
    return out;
}

// Names one hit as folder/name for a failure message, or "(none)" when the index is past the end
// of a shorter list.
std::string Describe(const std::vector<ListedHit>& hits, std::size_t i) {
    if (i >= hits.size()) return "(none)";
    return hits[i].folder + "/" + hits[i].name;
}

// The first place where the two lists differ, for a readable failure.
::testing::AssertionResult SameOrder(const std::vector<ListedHit>& expected,
                                     const std::vector<ListedHit>& got) {
    // Equal lists pass at once; the scan below only runs to explain a failure.
    if (expected == got) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    // Stops at the first unequal hit or at the end of the shorter list: 598 hits got against 600
    // expected, all equal, gives i = 598 and "(none)" for got.
    while (i < expected.size() && i < got.size() && expected[i] == got[i])
        ++i;
    return ::testing::AssertionFailure()
           << got.size() << " hits for " << expected.size() << " expected; first difference at "
           << i << ": expected " << Describe(expected, i) << ", got " << Describe(got, i);
}

class SearchOrder : public GeneratedTreeSuite<600, 7> {
protected:
    // A fresh state for each run, so FoundCount from an earlier search never carries over; only
    // the root and pattern are set.
    static mSearch::SearchState StateFor(const std::string& pattern) {
        mSearch::SearchState state;
        state.Path = tree_->Root();
        state.Pattern = pattern;
        return state;
    }
};

TEST_F(SearchOrder, HitsComeInDepthFirstListingOrderOnEveryRun) {
    struct Case {
        const char* what;
        ListingRules rules;
    };
    const Case cases[] = {
        {"every file", {"*.*", true, false, true}},
        {"files by pattern", {"*.txt", true, false, true}},
        {"every folder", {"*.*", false, true, true}},
        {"files and folders", {"*.*", true, true, true}},
        {"the location only", {"*.*", true, true, false}},
    };
    for (const Case& c : cases) {
        const std::vector<ListedHit> expected = test::DepthFirstHits(tree_->Root(), c.rules);
        // Checks the generated tree itself: over 500 hits with subfolders and over 3 for the
        // location alone, so a near-empty list cannot pass the order check by accident.
        ASSERT_GT(expected.size(), c.rules.subfolders ? 500u : 3u) << c.what;
        mSearch::SearchOptions options;
        options.IncludeFiles = c.rules.files;
        options.IncludeFolders = c.rules.folders;
        options.Subfolders = c.rules.subfolders;
        // Two and eight threads, three runs each, since one passing run cannot show that the order
        // is independent of how the threads interleave.
        for (unsigned threads : {2u, 8u}) {
            for (int run = 0; run < 3; ++run) {
                SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads) +
                             ", run " + std::to_string(run));
                mSearch::SearchState state = StateFor(c.rules.pattern);
                CollectingSink sink;
                mSearch::SearchRunOptions runOptions;
                runOptions.threads = threads;
                runOptions.progressInterval = std::chrono::milliseconds(1);
                // Never set, so each run must reach the full expected list and count.
                const std::atomic<bool> cancel{false};
                mSearch::RunSearch(state, options, cancel, sink, runOptions);
                EXPECT_TRUE(SameOrder(expected, Listed(sink)));
                EXPECT_EQ(state.FoundCount, expected.size());
            }
        }
    }
}

// A cancel keeps what the search read: fewer hits, never out of order.
TEST_F(SearchOrder, ACancelledSearchKeepsItsHitsInOrder) {
    // The expected list and RunSearch below both take default rules and options, so this full
    // listing is what a cancelled run is cut from.
    const std::vector<ListedHit> expected = test::DepthFirstHits(tree_->Root(), {});

    class CancelAfterHits : public CollectingSink {
    public:
        CancelAfterHits(std::atomic<bool>& cancel, std::size_t after)
            : cancel_(cancel), after_(after) {}
        // Lets the base class keep the batch first, then asks for the cancel once the kept rows
        // reach after_; the test checks only order and count, not that the list stops at after_.
        void OnHits(std::vector<mSearch::FolderHits>&& batch) override {
            CollectingSink::OnHits(std::move(batch));
            if (rows.size() >= after_) cancel_ = true;
        }

    private:
        std::atomic<bool>& cancel_;
        std::size_t after_;
    };

    // Counts runs the cancel really shortened; with none the test skips rather than passing
    // without a cut-short list.
    int cutShort = 0;
    for (std::size_t after : {1u, 50u, 200u, 400u}) {
        for (unsigned threads : {2u, 8u}) {
            SCOPED_TRACE("cancel after " + std::to_string(after) + " hits, threads " +
                         std::to_string(threads));
            std::atomic<bool> cancel{false};
            CancelAfterHits sink(cancel, after);
            mSearch::SearchState state = StateFor("*.*");
            mSearch::SearchRunOptions runOptions;
            runOptions.threads = threads;
            runOptions.progressInterval = std::chrono::milliseconds(1);
            mSearch::RunSearch(state, {}, cancel, sink, runOptions);
            const std::vector<ListedHit> got = Listed(sink);
            EXPECT_TRUE(InOrderWithin(got, expected))
                << "the hits kept are out of order: " << SameOrder(expected, got).message();
            // The count must equal the rows the sink received, also when cut short.
            EXPECT_EQ(got.size(), state.FoundCount);
            if (got.size() < expected.size()) ++cutShort;
        }
    }
    if (cutShort == 0) GTEST_SKIP() << "every search ended before its cancel took effect";
}

} // namespace
} // namespace kes::testing
