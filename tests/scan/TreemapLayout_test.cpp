// The treemap's squarified layout: areas in proportion to the sizes, no
// overlap, everything inside its parent, the same tiles on every run, and a
// bounded number of tiles however many folders there are.
#include "scan/FileTypeGroup.h"
#include "scan/TreemapLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>

using kes::FileGroup;
using kes::mSearchFolder::FolderRow;
using kes::mSearchFolder::FolderRowTable;
namespace tmap = kes::Treemap;

namespace {

// The area two tiles share beyond the rounding of float coordinates (a
// thousandth of a pixel on either side).
double Overlap(const tmap::Rect& a, const tmap::Rect& b) {
    // Each side of the intersection is shrunk by kRounding, so tiles that only touch along an edge
    // give 0. For example, if a ends at x = 100.0004 and b starts at 100, then w = 0.0004 - 0.001
    // < 0.
    constexpr double kRounding = 1e-3;
    const double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) - kRounding;
    const double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) - kRounding;
    return w > 0 && h > 0 ? w * h : 0;
}

// The slack lets a tile stick out of its parent by float rounding and still count as inside.
bool Inside(const tmap::Rect& inner, const tmap::Rect& outer, double slack = 1e-3) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

// Exact float equality, used to check that two runs give bit-identical tiles, not merely close
// ones.
bool Same(const tmap::Rect& a, const tmap::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

struct SizeSet {
    const char* name;
    std::function<std::vector<std::uint64_t>()> make;
};

// Class template argument deduction makes this a vector of n copies of v.
std::vector<std::uint64_t> Repeat(std::size_t n, std::uint64_t v) { return std::vector(n, v); }

// Each set covers one edge case of Squarify: one entry, unequal pairs, ties, trailing zeros,
// extreme skew, wide spread and values near the top of uint64.
const SizeSet kSizeSets[] = {
    {"one", [] { return std::vector<std::uint64_t>{42}; }},
    {"two unequal", [] { return std::vector<std::uint64_t>{3, 1}; }},
    {"equal sizes", [] { return Repeat(100, 7); }},
    {"zeros at the end", [] { return std::vector<std::uint64_t>{500, 300, 200, 0, 0, 0}; }},
    {"one huge and many tiny",
     [] {
         // One giant entry and then 1,000 entries of 1000. In the 1280 x 800 area each small tile
         // should get about 1,024,000 * 1000 / 1,001,000,000 ≈ 1.02 square pixels.
         std::vector<std::uint64_t> v{1'000'000'000};
         v.resize(1001, 1000);
         return v;
     }},
    {"spread over nine orders",
     [] {
         std::mt19937_64 rng(17);
         std::vector<std::uint64_t> v(500);
         // rng() % 9000 / 1000 gives exponents from 0 to 8.999, so sizes run from 1 to just under
         // 10^9. The fixed seed 17 keeps the set the same on every run.
         for (auto& x : v) x = std::uint64_t(std::pow(10.0, double(rng() % 9000) / 1000.0));
         // The reverse iterators sort the sizes largest first, the order the other sets already
         // use.
         std::sort(v.rbegin(), v.rend());
         return v;
     }},
    {"large byte counts", [] { return std::vector<std::uint64_t>{1ull << 62, 1ull << 61, 1ull << 40}; }},
};

// Every set is checked for proportional areas, containment, full coverage, pairwise non-overlap
// and repeatability.
TEST(TreemapSquarify, AreasFollowTheSizesWithoutOverlap) {
    // The origin is offset from (0, 0), so tiles that ignore the area's x and y fail the Inside
    // checks.
    const tmap::Rect area{10, 20, 1280, 800};
    for (const SizeSet& set : kSizeSets) {
        SCOPED_TRACE(set.name);
        const std::vector<std::uint64_t> sizes = set.make();
        std::vector<tmap::Rect> rects(sizes.size());
        tmap::Squarify(sizes, area, rects);
        // Accumulating into long double keeps the "large byte counts" set exact; its sum, 2^62 +
        // 2^61 + 2^40, still fits in uint64.
        const double total = double(std::accumulate(sizes.begin(), sizes.end(), 0.0L));
        double covered = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // For "two unequal" {3, 1}, tile 0 wants 1,024,000 * 3/4 = 768,000 and tile 1 wants
            // 256,000.
            const double want = area.Area() * double(sizes[i]) / total;
            covered += rects[i].Area();
            // Zero sizes must get zero area and skip the proportion check, since their want of 0
            // would leave no tolerance.
            if (sizes[i] == 0) {
                EXPECT_EQ(rects[i].Area(), 0) << i;
                continue;
            }
            EXPECT_NEAR(rects[i].Area(), want, want * 0.01) << "tile " << i;
            EXPECT_TRUE(Inside(rects[i], area)) << "tile " << i;
        }
        // Zero tiles add nothing, so the non-zero tiles together must cover the whole area to
        // within 1e-4 of it.
        EXPECT_NEAR(covered, area.Area(), area.Area() * 1e-4);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                ASSERT_EQ(Overlap(rects[i], rects[j]), 0) << i << " and " << j;

        // A second layout of the same input must match the first exactly, with Same and not
        // EXPECT_NEAR.
        std::vector<tmap::Rect> again(sizes.size());
        tmap::Squarify(sizes, area, again);
        for (std::size_t i = 0; i < rects.size(); ++i)
            ASSERT_TRUE(Same(rects[i], again[i])) << i;
    }
}

// 64 equal sizes in an 800 x 800 square allow a perfect 8 x 8 grid, so an aspect ratio of 2 is
// generous.
TEST(TreemapSquarify, TilesOfEqualSizesAreNearlySquare) {
    const std::vector<std::uint64_t> sizes = Repeat(64, 1);
    std::vector<tmap::Rect> rects(sizes.size());
    tmap::Squarify(sizes, {0, 0, 800, 800}, rects);
    for (const tmap::Rect& r : rects)
        EXPECT_LE(std::max(r.w / r.h, r.h / r.w), 2.0f);
}

// With nothing to show, every tile must come out empty rather than dividing by a zero total.
TEST(TreemapSquarify, NothingToShowGivesEmptyTiles) {
    const std::vector<std::uint64_t> zeros(3, 0);
    std::vector<tmap::Rect> rects(3);
    tmap::Squarify(zeros, {0, 0, 100, 100}, rects);
    for (const tmap::Rect& r : rects) EXPECT_EQ(r.Area(), 0);
    const std::vector<std::uint64_t> some{5, 1};
    // A zero-width area with non-zero sizes must still give tile 0 no area. rects keeps its size
    // of 3, and only index 0 is checked.
    tmap::Squarify(some, {0, 0, 0, 100}, rects);
    EXPECT_EQ(rects[0].Area(), 0);
}

// Rows of a generated tree, in the order a scan gives them: `fanout`
// subfolders per folder down to `depth`, own sizes from a fixed seed.
FolderRowTable MakeRows(int fanout, int depth, unsigned seed) {
    // For example, fanout 5 and depth 4 give 1 + 5 + 25 + 125 + 625 = 781 rows.
    FolderRowTable rows;
    std::mt19937 rng(seed);
    std::function<void(std::uint32_t, int, const std::string&)> add =
        [&](std::uint32_t parent, int level, const std::string& path) {
            FolderRow& r = rows.emplace_back();
            r.Path = path;
            r.Parent = parent;
            // About a quarter of the folders get 0 own bytes. Those then get 0 files and
            // FileGroup::None, so a files tile is never made for nothing.
            r.Bytes = rng() % 4 == 0 ? 0 : rng() % 100000;
            r.Files = r.Bytes ? 1 + rng() % 20 : 0;
            r.LargestFileGroup = r.Bytes ? FileGroup(1 + rng() % 8) : FileGroup::None;
            // The index is taken before recursing, because the children's emplace_back calls grow
            // rows. The rows come out in pre-order, each parent before its children.
            const auto self = std::uint32_t(rows.size() - 1);
            if (level == depth) return;
            for (int i = 0; i < fanout; ++i) add(self, level + 1, path + "/" + std::to_string(i));
        };
    // The root is the only row with kNoParent; every other row's Parent is an earlier index.
    add(FolderRow::kNoParent, 0, "/r");
    // Called only after all rows exist, because it needs each row's parent to be present.
    kes::mSearchFolder::AddSubtreeTotals(rows);
    return rows;
}

// Files for every row that add up to its own bytes, as the scan keeps them:
// a spread of sizes, and in every fifth folder a later link of a file,
// listed with 0 bytes among the others.
kes::FolderFileTable MakeFiles(const FolderRowTable& rows, unsigned seed) {
    kes::FolderFileTable table;
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    std::vector<kes::FileList::Entry> entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FolderRow& r = rows[i];
        // Folders without own bytes get no files, even if Files were non-zero.
        const std::size_t n = r.Bytes ? r.Files : 0;
        std::vector<std::uint64_t> weights(n);
        std::uint64_t sum = 0;
        // The product binds before the addition, so a weight is 1 plus 0..999, times 20 about one
        // time in five. It is never 0, so sum > 0 whenever n > 0.
        for (auto& w : weights) sum += w = 1 + rng() % 1000 * (rng() % 5 == 0 ? 20 : 1);
        names.clear();
        // Reserving n + 1 keeps emplace_back from reallocating, which would move strings the
        // entries still refer to.
        names.reserve(n + 1); // the entries point into it
        entries.clear();
        std::uint64_t left = r.Bytes;
        for (std::size_t k = 0; k < n; ++k) {
            // The last file takes what is left, so the entries add up exactly to r.Bytes. With 100
            // bytes and weights 1 and 2, the files get 33 and 67.
            const std::uint64_t bytes = k + 1 == n ? left : r.Bytes * weights[k] / sum;
            left -= bytes;
            entries.push_back({bytes, names.emplace_back("f" + std::to_string(k) + (k % 3 ? ".jpg" : ".mp3"))});
        }
        const bool link = n > 0 && i % 5 == 0;
        // The link is written with non-zero bytes and then cleared through order.back(), the
        // position `order` gives for the last entry written.
        if (link) entries.push_back({r.Bytes / 2 + 1, names.emplace_back("later-link.txt")});
        std::vector<std::uint32_t> order;
        std::byte* block = kes::FileList::Write(table.Arena(), entries, &order);
        if (link) kes::FileList(block).ClearBytes(order.back());
        // One AddRow per row, in row order, so file list i belongs to row i.
        table.AddRow(block);
    }
    return table;
}

// With 781 rows the tree is fed eight batches: seven of 100 and one of 81.
tmap::Tree MakeTree(const FolderRowTable& rows, bool withFiles = false) {
    tmap::Tree tree;
    // In batches, as the window receives them.
    for (std::size_t at = 0; at < rows.size(); at += 100)
        tree.Append(std::span(rows).subspan(at, std::min<std::size_t>(100, rows.size() - at)));
    if (withFiles) tree.SetFiles(MakeFiles(rows, 77));
    // Finish is called last, after every Append and after SetFiles.
    tree.Finish();
    return tree;
}

// The bytes a tile stands for; 0 for a rest tile.
std::uint64_t TileSize(const tmap::Tree& tree, const tmap::Tile& t) {
    // A Files tile stands for the folder's own bytes and a Folder tile for its subtree total. A
    // Rest tile returns 0 and is skipped by the callers.
    switch (t.kind) {
    case tmap::TileKind::Folder: return tree.At(t.node).total;
    case tmap::TileKind::File: return tree.Files(t.node).Bytes(t.file);
    case tmap::TileKind::Files: return tree.At(t.node).own;
    case tmap::TileKind::Rest: break;
    }
    return 0;
}

TEST(TreemapLayout, TilesNestInsideTheirFolderAndSiblingsDoNotOverlap) {
    const FolderRowTable rows = MakeRows(5, 4, 3);
    // With a files tile per folder, and with a tile per file.
    for (const bool withFiles : {false, true}) {
    SCOPED_TRACE(withFiles ? "tiles per file" : "one files tile per folder");
    const tmap::Tree tree = MakeTree(rows, withFiles);
    const tmap::Rect area{0, 0, 1280, 800};
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, 0, area);
    ASSERT_FALSE(tiles.empty());
    // The first tile is the zoom root itself, filling the whole area.
    EXPECT_TRUE(Same(tiles[0].r, area));
    EXPECT_EQ(tiles[0].node, 0u);

    // Where each folder's tile is, and the tiles inside it.
    std::vector<int> tileOf(tree.Size(), -1);
    // Only Folder tiles are indexed; each folder may appear at most once.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].kind == tmap::TileKind::Folder) {
            ASSERT_EQ(tileOf[tiles[i].node], -1) << "folder laid out twice";
            tileOf[tiles[i].node] = int(i);
        }
    std::vector<std::vector<std::size_t>> inside(tiles.size());
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        const tmap::Tile& t = tiles[i];
        // A Folder tile sits in its parent's tile. File, Files and Rest tiles carry the node of
        // the folder they sit in.
        const std::uint32_t holder = t.kind == tmap::TileKind::Folder ? tree.At(t.node).parent : t.node;
        ASSERT_NE(holder, tmap::kNoNode);
        const int h = tileOf[holder];
        ASSERT_GE(h, 0) << "tile without its folder's tile";
        // Tiles must be emitted parent first, so a holder's index is always lower than its
        // contents'.
        ASSERT_LT(std::size_t(h), i) << "a tile comes before its folder's";
        EXPECT_TRUE(Inside(t.r, tiles[std::size_t(h)].r));
        EXPECT_EQ(t.depth, tiles[std::size_t(h)].depth + 1);
        inside[std::size_t(h)].push_back(i);
    }
    for (const auto& siblings : inside)
        for (std::size_t a = 0; a < siblings.size(); ++a)
            for (std::size_t b = a + 1; b < siblings.size(); ++b)
                ASSERT_EQ(Overlap(tiles[siblings[a]].r, tiles[siblings[b]].r), 0);

    // The tiles inside a folder share its inner space in proportion to their
    // sizes: a file to its bytes, a files tile to the folder's own bytes, a
    // subfolder to its total.
    std::size_t fileTiles = 0;
    for (std::size_t h = 0; h < tiles.size(); ++h) {
        if (inside[h].empty()) continue;
        double areaSum = 0;
        for (std::size_t i : inside[h]) areaSum += tiles[i].r.Area();
        // For example, if the holder's total is 1000 and its inner tiles cover 400 square pixels,
        // a subfolder of 250 should get 100.
        const std::uint64_t total = tree.At(tiles[h].node).total;
        for (std::size_t i : inside[h]) {
            const tmap::Tile& t = tiles[i];
            if (t.kind == tmap::TileKind::Rest) continue;
            const std::uint64_t size = TileSize(tree, t);
            ASSERT_GT(size, 0u) << "a tile for nothing";
            const double want = areaSum * double(size) / double(total);
            // The absolute 1e-3 keeps the check meaningful for tiles of well under a pixel.
            EXPECT_NEAR(t.r.Area(), want, want * 0.01 + 1e-3);
        }
    }
    // Each file shows at most once, and only where the tree has file lists.
    std::set<std::pair<std::uint32_t, std::uint32_t>> shown;
    for (const tmap::Tile& t : tiles) {
        // With file lists every folder's files are split into File tiles. Without them only Files
        // tiles appear.
        EXPECT_NE(t.kind, withFiles ? tmap::TileKind::Files : tmap::TileKind::File);
        if (t.kind != tmap::TileKind::File) continue;
        ++fileTiles;
        ASSERT_LT(t.file, tree.Files(t.node).Size());
        EXPECT_TRUE(shown.insert({t.node, t.file}).second) << "file shown twice";
    }
    if (withFiles) {
        // Per-file tiles must actually show up in numbers across 781 folders, not only in a
        // handful.
        EXPECT_GT(fileTiles, 100u);
    }

    // A second layout must match the first tile for tile: rectangle, node, file and kind.
    const std::vector<tmap::Tile> again = tmap::Layout(tree, 0, area);
    ASSERT_EQ(again.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ASSERT_TRUE(Same(tiles[i].r, again[i].r)) << i;
        ASSERT_EQ(tiles[i].node, again[i].node) << i;
        ASSERT_EQ(tiles[i].file, again[i].file) << i;
        ASSERT_EQ(tiles[i].kind, again[i].kind) << i;
    }
    }
}

TEST(TreemapLayout, FilesAndSubfoldersShareAFolderAndTinyFilesFallUnderTheCutOff) {
    // The root holds a file of 500, one of 200, a later link (0 bytes),
    // 10,000 files of 1 byte and a subfolder with a file of 290.
    FolderRowTable rows(2);
    rows[0].Path = "/r";
    // The link counts 0 bytes, so the root's own bytes are 10,700 over 10,003 listed files. With
    // sub's 290 the total is 10,990.
    rows[0].Bytes = 500 + 200 + 10'000;
    rows[0].Files = 10'003;
    rows[1].Path = "/r/sub";
    rows[1].Parent = 0;
    rows[1].Bytes = 290;
    rows[1].Files = 1;
    kes::mSearchFolder::AddSubtreeTotals(rows);
    std::vector<std::string> names{"big.mkv", "mid.png", "link.txt"};
    for (int k = 0; k < 10'000; ++k) names.push_back("tiny" + std::to_string(k));
    // The entries are given unsorted; order[2] then says where entry 2, the link, was written, so
    // that it can be cleared.
    std::vector<kes::FileList::Entry> entries{{200, names[1]}, {500, names[0]}, {300, names[2]}};
    for (int k = 0; k < 10'000; ++k) entries.push_back({1, names[std::size_t(3 + k)]});
    kes::FolderFileTable table;
    std::vector<std::uint32_t> order;
    std::byte* block = kes::FileList::Write(table.Arena(), entries, &order);
    kes::FileList(block).ClearBytes(order[2]);
    table.AddRow(block);
    const std::vector<kes::FileList::Entry> subEntries{{290, "inner.txt"}};
    table.AddRow(kes::FileList::Write(table.Arena(), subEntries));
    tmap::Tree tree;
    tree.Append(rows);
    tree.SetFiles(std::move(table));
    tree.Finish();

    tmap::LayoutOptions options;
    // With no border the root's inner space is the whole 200 x 110 area of 22,000 square pixels.
    // big.mkv should then get 22,000 * 500 / 10,990 ≈ 1,001.
    options.border = 0;
    const tmap::Rect area{0, 0, 200, 110};
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, 0, area, options);
    // The root, big, sub, mid, one rest tile for the tiny files (the largest
    // tile: 10,000 bytes together), and sub's file; the later link shows
    // nowhere.
    std::vector<std::string> seen;
    double restArea = 0;
    for (const tmap::Tile& t : tiles) {
        if (t.kind == tmap::TileKind::File)
            seen.emplace_back(tree.Files(t.node).Name(t.file));
        else if (t.kind == tmap::TileKind::Rest)
            restArea += t.r.Area();
        else if (t.node == 1)
            seen.emplace_back("sub");
        // Only the root's own direct non-folder tiles are checked against the whole area; the Rest
        // tile's area is checked below.
        if (t.kind != tmap::TileKind::Folder && t.node == 0 && t.depth == 1) {
            const double want = area.Area() * double(TileSize(tree, t)) / double(tree.At(0).total);
            if (t.kind != tmap::TileKind::Rest) {
                EXPECT_NEAR(t.r.Area(), want, want * 0.01);
            }
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"big.mkv", "inner.txt", "mid.png", "sub"}));
    // The rest tile should get 22,000 * 10,000 / 10,990 ≈ 20,018 square pixels, within 1 square
    // pixel.
    EXPECT_NEAR(restArea, area.Area() * 10'000 / double(tree.At(0).total), 1.0);
    EXPECT_LT(tiles.size(), 10u) << "the tiny files were laid out one by one";
}

// MakeRows(5, 6) gives 19,531 folders, far more than the tiles a 100 x 100 square can hold.
TEST(TreemapLayout, SmallTilesAreCutOffSoTheWorkFollowsThePixels) {
    // 19,531 folders in a 100 x 100 square: most are far below the cut-off.
    const FolderRowTable rows = MakeRows(5, 6, 9);
    const tmap::Tree tree = MakeTree(rows);
    tmap::LayoutOptions options;
    options.minSide = 3;
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, 0, {0, 0, 100, 100}, options);
    // With minSide 3 at most 10,000 / 9 = 1,111 tiles fit side by side; up to twice that is
    // allowed for nesting.
    EXPECT_LT(tiles.size(), 100u * 100u / 9u * 2u);
    EXPECT_GT(tiles.size(), 10u);
    bool rest = false;
    for (const tmap::Tile& t : tiles) rest = rest || t.kind == tmap::TileKind::Rest;
    EXPECT_TRUE(rest) << "the small entries were not gathered into a rest tile";
}

TEST(TreemapLayout, ZoomedFolderFillsTheAreaAndEmptyTreesGiveOneTile) {
    const FolderRowTable rows = MakeRows(3, 3, 5);
    const tmap::Tree tree = MakeTree(rows);
    // The first child, the largest, becomes the zoom root; every tile must then stay within its
    // subtree.
    const std::uint32_t child = tree.Children(0)[0];
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, child, {0, 0, 300, 200});
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0].node, child);
    for (const tmap::Tile& t : tiles) EXPECT_TRUE(tree.IsWithin(t.node, child));

    // A single row with no bytes still gets one tile for itself, and none at all in a zero-size
    // area.
    FolderRowTable empty(1);
    empty[0].Path = "/e";
    kes::mSearchFolder::AddSubtreeTotals(empty);
    const tmap::Tree one = MakeTree(empty);
    EXPECT_EQ(tmap::Layout(one, 0, {0, 0, 300, 200}).size(), 1u);
    EXPECT_TRUE(tmap::Layout(one, 0, {0, 0, 0, 0}).empty());
}

// MakeRows(4, 3) gives 85 nodes. Children are checked in descending total order, and each path
// must run from node 0 to the node itself.
TEST(TreemapTree, ChildrenAreListedLargestFirstAndPathsLeadToTheRoot) {
    const FolderRowTable rows = MakeRows(4, 3, 11);
    const tmap::Tree tree = MakeTree(rows);
    ASSERT_EQ(tree.Size(), rows.size());
    for (std::uint32_t i = 0; i < tree.Size(); ++i) {
        const auto kids = tree.Children(i);
        for (std::size_t k = 1; k < kids.size(); ++k)
            EXPECT_GE(tree.At(kids[k - 1]).total, tree.At(kids[k]).total);
        for (std::uint32_t c : kids) EXPECT_EQ(tree.At(c).parent, i);
        const auto path = tree.PathTo(i);
        EXPECT_EQ(path.front(), 0u);
        EXPECT_EQ(path.back(), i);
    }
}

TEST(FileTypeGroup, ExtensionsMapToTheirGroup) {
    // The cases cover case-insensitive matching, multi-dot names, versioned shared libraries,
    // dotfiles, names without an extension, a trailing dot, extensions longer than eight
    // characters, and non-ASCII bytes.
    const std::pair<const char*, FileGroup> cases[] = {
        {"report.PDF", FileGroup::Documents}, {"IMG_0001.jpg", FileGroup::Images},
        {"song.mp3", FileGroup::Audio},       {"clip.mkv", FileGroup::Video},
        {"backup.tar.gz", FileGroup::Archives}, {"main.cpp", FileGroup::Code},
        {"libz.so.1.3", FileGroup::Programs}, {"libz.so", FileGroup::Programs},
        {".bashrc", FileGroup::Other},        {"Makefile", FileGroup::Other},
        {"trailingdot.", FileGroup::Other},   {"x.averyverylongext", FileGroup::Other},
        // Eight characters, the longest looked up; the first and last of the
        // table; case and bytes outside ASCII.
        {"Tool.AppImage", FileGroup::Programs}, {"x.7Z", FileGroup::Archives},
        {"x.zst", FileGroup::Archives},       {"x.zs", FileGroup::Other},
        {"x.appimag", FileGroup::Other},      {"caf\xc3\xa9.t\xc3\x98t", FileGroup::Other},
    };
    // The structured binding gives each case's name and the group it should map to; the name is
    // streamed on failure.
    for (const auto& [name, group] : cases) EXPECT_EQ(kes::GroupOfFileName(name), group) << name;
}

} // namespace
