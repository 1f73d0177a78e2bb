// A real search filling the search list while it runs, as the Search tab
// does: the search on a thread of its own, the list taking what waits from
// another, rows checked in between. The list must end in the search's
// depth-first order with every check where it was put, also after a cancel.
#include "results/ResultModel.h"
#include "search/SearchHitQueue.h"
#include "search/mSearch.h"

#include "SearchFixture.h"
#include "support/DepthFirstHits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kes::testing {
namespace {

using test::ListedHit;
using test::InOrderWithin;
using test::ListingRules;

std::vector<ListedHit> Listed(const ResultModel& list) {
    std::vector<ListedHit> out;
    for (int r = 0; r < list.rowCountAll(); ++r)
        out.push_back({list.folderBytes(r).toStdString(), list.nameBytes(r).toStdString(),
                       list.bytes(r), list.rowKind(r) == RowKind::Folder});
    return out;
}

struct Filled {
    mSearch::SearchState state;
    int moves = 0;                   // calls of MoveInto that added rows
    std::set<std::string> checked;   // full paths checked while the search ran
};

// Runs the search on a thread of its own while this thread moves the waiting
// rows into `list` and checks every third row it sees come in. With
// `cancelAtRows`, the cancel is given once the list holds that many rows.
Filled SearchWhileListing(const std::string& root, const ListingRules& rules, unsigned threads,
                          ResultModel& list, std::size_t cancelAtRows = 0) {
    Filled f;
    f.state.Path = root;
    f.state.Pattern = rules.pattern;
    mSearch::SearchOptions options;
    options.IncludeFiles = rules.files;
    options.IncludeFolders = rules.folders;
    options.Subfolders = rules.subfolders;
    mSearch::SearchRunOptions runOptions;
    runOptions.threads = threads;
    runOptions.progressInterval = std::chrono::milliseconds(1);
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    SearchHitQueue queue;
    list.beginFill();
    std::thread search([&] {
        mSearch::RunSearch(f.state, options, cancel, queue, runOptions);
        done = true;
    });
    const auto take = [&] {
        const int before = list.rowCountAll();
        if (queue.MoveInto(list) == 0) return;
        ++f.moves;
        for (int r = before; r < list.rowCountAll(); ++r)
            if (r % 3 == 0) {
                list.setChecked(r, true);
                f.checked.insert(list.fullPathBytes(r).toStdString());
            }
        if (cancelAtRows && std::size_t(list.rowCountAll()) >= cancelAtRows) cancel = true;
    };
    while (!done) {
        take();
        std::this_thread::yield();
    }
    search.join();
    take();
    list.endFill();
    return f;
}

using SearchIntoList = GeneratedTreeSuite<600, 11>;

void ExpectChecksKept(const ResultModel& list, const std::set<std::string>& checked) {
    std::size_t seen = 0;
    for (int r = 0; r < list.rowCountAll(); ++r) {
        const bool wanted = checked.count(list.fullPathBytes(r).toStdString()) > 0;
        EXPECT_EQ(list.isChecked(r), wanted) << list.fullPathBytes(r).toStdString();
        seen += wanted;
    }
    EXPECT_EQ(seen, checked.size());
}

TEST_F(SearchIntoList, RowsTakenWhileTheSearchRunsEndInTreeOrderWithTheirChecks) {
    struct Case {
        const char* what;
        ListingRules rules;
    };
    const Case cases[] = {
        {"every file", {"*.*", true, false, true}},
        {"files and folders", {"*.*", true, true, true}},
        {"folders by pattern", {"*1*", false, true, true}},
    };
    for (const Case& c : cases) {
        const std::vector<ListedHit> expected = test::DepthFirstHits(tree_->Root(), c.rules);
        ASSERT_GT(expected.size(), 100u) << c.what;
        for (unsigned threads : {2u, 8u}) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            ResultModel list(ResultModel::ListKind::Search);
            const Filled f = SearchWhileListing(tree_->Root(), c.rules, threads, list);
            EXPECT_EQ(Listed(list), expected);
            EXPECT_EQ(f.state.FoundCount, expected.size());
            ExpectChecksKept(list, f.checked);
        }
    }
}

// A cancel keeps what the search read, in order, with the checks made.
TEST_F(SearchIntoList, ACancelLeavesTheRowsReadInOrderWithTheirChecks) {
    const ListingRules rules{"*.*", true, true, true};
    const std::vector<ListedHit> expected = test::DepthFirstHits(tree_->Root(), rules);
    int cutShort = 0;
    for (std::size_t at : {1u, 300u, 1000u}) {
        for (unsigned threads : {2u, 8u}) {
            SCOPED_TRACE("cancel at " + std::to_string(at) + " rows, threads " +
                         std::to_string(threads));
            ResultModel list(ResultModel::ListKind::Search);
            const Filled f = SearchWhileListing(tree_->Root(), rules, threads, list, at);
            const std::vector<ListedHit> got = Listed(list);
            EXPECT_TRUE(InOrderWithin(got, expected));
            EXPECT_EQ(got.size(), f.state.FoundCount);
            ExpectChecksKept(list, f.checked);
            if (got.size() < expected.size()) ++cutShort;
        }
    }
    if (cutShort == 0) GTEST_SKIP() << "every search ended before its cancel took effect";
}

} // namespace
} // namespace kes::testing
