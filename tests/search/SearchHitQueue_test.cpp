/*
 * Checks how SearchHitQueue carries hit batches from OnHits into a ResultModel through MoveInto.
 * An unsorted list gets rowsInserted ranges that follow each other and hold at most kRowsPerInsert
 * rows each. A list kept sorted (placesEachBatch) gets every waiting row in one modelReset and no
 * inserts. Batches used again must leave earlier rows' names and shared folders intact, and
 * AllHitsIn turns true only after OnAllHits and the MoveInto that empties the queue. Hits builds
 * batches of known names, and ListedPaths reads the full paths back.
 */
#include "results/ResultModel.h"
#include "results/mLVSortDate.h"
#include "search/SearchHitQueue.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kes;

namespace {

// `folders` folders of `perFolder` files each, named "f<folder>-<file>", in
// the order a search reports them; the names are also returned in that order.
std::vector<mSearch::FolderHits> Hits(int folders, int perFolder, std::vector<std::string>& names) {
    std::vector<mSearch::FolderHits> batch;
    for (int f = 0; f < folders; ++f) {
        mSearch::FolderHits& folder = batch.emplace_back();
        folder.folder = "/t/d" + std::to_string(f);
        for (int i = 0; i < perFolder; ++i) {
            // Scrambles the names so they do not arrive in name order: f=1, i=0 gives "f7919-0";
            // f=0, i=1 gives 104729 % 100000 = 4729, so "f4729-1". The "-i" suffix keeps names
            // unique within a folder.
            const std::string name = "f" + std::to_string((f * 7919 + i * 104729) % 100000) + "-" +
                                     std::to_string(i);
            mSearch::SearchHit hit;
            // The offset is taken before the name is appended, so it points at this name's first
            // byte in folder.names.
            hit.nameOffset = std::uint32_t(folder.names.size());
            hit.nameLength = std::uint32_t(name.size());
            // The byte count numbers the hits within one call, which lets a test check that a row
            // kept its own hit.
            hit.bytes = std::uint64_t(f * perFolder + i);
            folder.names += name;
            folder.hits.push_back(hit);
            // Appends rather than replaces, so several calls build one expected list in arrival
            // order.
            names.push_back(folder.folder + "/" + name);
        }
    }
    return batch;
}

std::vector<std::string> ListedPaths(const ResultModel& list) {
    std::vector<std::string> paths;
    for (int r = 0; r < list.rowCountAll(); ++r)
        paths.push_back(list.fullPathBytes(r).toStdString());
    return paths;
}

} // namespace

TEST(SearchHitQueue, ManyHitsGoInInOrderInBoundedInsertsThatFollowEachOther) {
    // Several times the rows of one insert, folders split across inserts.
    const std::size_t perInsert = SearchHitQueue::kRowsPerInsert;
    std::vector<std::string> expected;
    SearchHitQueue queue;
    // About seven thirds of one insert, so folders must be split across inserts.
    queue.OnHits(Hits(7, int(perInsert / 3), expected));
    queue.OnHits(Hits(3, 5, expected)); // a second batch waiting beside the first

    ResultModel list(ResultModel::ListKind::Search);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    ASSERT_EQ(queue.MoveInto(list), expected.size());
    EXPECT_EQ(ListedPaths(list), expected);
    // The last row comes from the second batch, f = 2 and i = 4 with 5 per folder: 2*5 + 4 = 14.
    EXPECT_EQ(list.bytes(int(expected.size()) - 1), 14u);

    ASSERT_GT(inserted.count(), 1);
    int next = 0;
    for (const QList<QVariant>& signal : inserted) {
        // The rowsInserted arguments are (parent, first, last); each range must start right after
        // the previous one.
        const int first = signal[1].toInt();
        const int last = signal[2].toInt();
        EXPECT_EQ(first, next);
        EXPECT_LE(std::size_t(last - first + 1), perInsert);
        next = last + 1;
    }
    EXPECT_EQ(next, int(expected.size()));
    // Nothing waits any more.
    EXPECT_EQ(queue.MoveInto(list), 0u);
    EXPECT_EQ(list.rowCountAll(), int(expected.size()));
}

TEST(SearchHitQueue, AListKeptSortedTakesEverythingWaitingInItsPlaceAtOnce) {
    std::vector<std::string> firstNames;
    std::vector<std::string> moreNames;
    SearchHitQueue queue;
    ResultModel list(ResultModel::ListKind::Search);
    queue.OnHits(Hits(2, 10, firstNames));
    queue.MoveInto(list);
    // Once sorted by name, the list places new rows in sort order instead of appending them.
    mLVSortDate::SortByColumn(list, list.columnOf(ResultColumn::Name)); // ascending by name
    ASSERT_TRUE(list.placesEachBatch());

    // More than one insert's worth, which an unsorted list would split; a sorted list must still
    // take it in one placing.
    const std::size_t count = SearchHitQueue::kRowsPerInsert + 100;
    queue.OnHits(Hits(1, int(count), moreNames));
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    ASSERT_EQ(queue.MoveInto(list), count);
    EXPECT_EQ(list.rowCountAll(), int(firstNames.size() + count));
    // One placing of all the new rows, not one per few thousand.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    const mLVSortDate::TextCollation collation;
    for (int r = 1; r < list.rowCountAll(); ++r)
        ASSERT_LE(collation.compare(list.text(r - 1, ResultColumn::Name),
                                    list.text(r, ResultColumn::Name)),
                  0)
            << "row " << r;
}

// Each batch's names go into blocks the list keeps, and the emptied batches
// are used again: the rows listed before must keep their own names.
TEST(SearchHitQueue, BatchesUsedAgainLeaveTheRowsListedBeforeIntact) {
    std::vector<std::string> expected;
    SearchHitQueue queue;
    ResultModel list(ResultModel::ListKind::Search);
    for (int round = 0; round < 3 * int(SearchHitQueue::kSpareBatches); ++round) {
        std::vector<std::string> names;
        std::vector<mSearch::FolderHits> batch = Hits(1 + round % 4, 50 + round * 37, names);
        // The same folder in two batches in a row is one folder of the list.
        for (mSearch::FolderHits& folder : batch)
            folder.folder = "/t/round" + std::to_string(round / 2) + folder.folder.substr(2);
        // substr(2) drops "/t", so "/t/d0" becomes "/t/round0/d0". Because of round / 2, rounds 0
        // and 1 share folder paths, so one folder can appear in two batches in a row.
        for (std::string& n : names)
            n = "/t/round" + std::to_string(round / 2) + n.substr(2);
        expected.insert(expected.end(), names.begin(), names.end());
        queue.OnHits(std::move(batch));
        // When round % 3 == 1 the batch is not moved, so two batches are waiting at the next
        // MoveInto.
        if (round % 3 != 1) queue.MoveInto(list); // sometimes two batches wait
    }
    queue.MoveInto(list);
    EXPECT_EQ(ListedPaths(list), expected);
    for (int r = 1; r < list.rowCountAll(); ++r) {
        if (list.folderBytes(r) == list.folderBytes(r - 1)) {
            // Equal folder text on adjacent rows must be one stored block (same constData), not
            // two copies.
            EXPECT_EQ(list.folderBytes(r).constData(), list.folderBytes(r - 1).constData())
                << "row " << r << ": one folder kept twice";
        }
    }
}

TEST(SearchHitQueue, AListKeptSortedTakesSeveralWaitingBatchesInOnePlacing) {
    std::vector<std::string> names;
    SearchHitQueue queue;
    ResultModel list(ResultModel::ListKind::Search);
    queue.OnHits(Hits(2, 10, names));
    queue.MoveInto(list);
    mLVSortDate::SortByColumn(list, list.columnOf(ResultColumn::Name));
    ASSERT_TRUE(list.placesEachBatch());
    for (int b = 0; b < 3; ++b)
        queue.OnHits(Hits(2 + b, 40, names));
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    // Folders 2 + 3 + 4 across the three batches, 40 files each: 360 rows.
    ASSERT_EQ(queue.MoveInto(list), std::size_t(2 + 3 + 4) * 40);
    EXPECT_EQ(reset.count(), 1);
    std::vector<std::string> listed = ListedPaths(list);
    std::vector<std::string> all = names;
    // Sorted copies are compared because a sorted list does not keep arrival order.
    std::sort(listed.begin(), listed.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(listed, all);
    const mLVSortDate::TextCollation collation;
    for (int r = 1; r < list.rowCountAll(); ++r)
        ASSERT_LE(collation.compare(list.text(r - 1, ResultColumn::Name),
                                    list.text(r, ResultColumn::Name)),
                  0)
            << "row " << r;
}

TEST(SearchHitQueue, EveryHitIsInOnlyOnceTheLastBatchHasBeenMoved) {
    std::vector<std::string> expected;
    SearchHitQueue queue;
    ResultModel list(ResultModel::ListKind::Search);
    queue.OnHits(Hits(2, 3, expected));
    EXPECT_EQ(queue.MoveInto(list), 6u);
    EXPECT_FALSE(queue.AllHitsIn()); // the search goes on

    queue.OnHits(Hits(1, 4, expected));
    queue.OnAllHits();
    // OnAllHits alone is not enough while rows still wait in the queue.
    EXPECT_FALSE(queue.AllHitsIn()); // its last rows still wait
    EXPECT_EQ(queue.MoveInto(list), 4u);
    EXPECT_TRUE(queue.AllHitsIn());
    EXPECT_EQ(ListedPaths(list), expected);
}
