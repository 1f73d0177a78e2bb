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
#include <string>

using kes::FileGroup;
using kes::mSearchFolder::FolderRow;
using kes::mSearchFolder::FolderRowTable;
namespace tmap = kes::Treemap;

namespace {

// The area two tiles share beyond the rounding of float coordinates (a
// thousandth of a pixel on either side).
double Overlap(const tmap::Rect& a, const tmap::Rect& b) {
    constexpr double kRounding = 1e-3;
    const double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) - kRounding;
    const double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) - kRounding;
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const tmap::Rect& inner, const tmap::Rect& outer, double slack = 1e-3) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool Same(const tmap::Rect& a, const tmap::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

struct SizeSet {
    const char* name;
    std::function<std::vector<std::uint64_t>()> make;
};

std::vector<std::uint64_t> Repeat(std::size_t n, std::uint64_t v) { return std::vector(n, v); }

const SizeSet kSizeSets[] = {
    {"one", [] { return std::vector<std::uint64_t>{42}; }},
    {"two unequal", [] { return std::vector<std::uint64_t>{3, 1}; }},
    {"equal sizes", [] { return Repeat(100, 7); }},
    {"zeros at the end", [] { return std::vector<std::uint64_t>{500, 300, 200, 0, 0, 0}; }},
    {"one huge and many tiny",
     [] {
         std::vector<std::uint64_t> v{1'000'000'000};
         v.resize(1001, 1000);
         return v;
     }},
    {"spread over nine orders",
     [] {
         std::mt19937_64 rng(17);
         std::vector<std::uint64_t> v(500);
         for (auto& x : v) x = std::uint64_t(std::pow(10.0, double(rng() % 9000) / 1000.0));
         std::sort(v.rbegin(), v.rend());
         return v;
     }},
    {"large byte counts", [] { return std::vector<std::uint64_t>{1ull << 62, 1ull << 61, 1ull << 40}; }},
};

TEST(TreemapSquarify, AreasFollowTheSizesWithoutOverlap) {
    const tmap::Rect area{10, 20, 1280, 800};
    for (const SizeSet& set : kSizeSets) {
        SCOPED_TRACE(set.name);
        const std::vector<std::uint64_t> sizes = set.make();
        std::vector<tmap::Rect> rects(sizes.size());
        tmap::Squarify(sizes, area, rects);
        const double total = double(std::accumulate(sizes.begin(), sizes.end(), 0.0L));
        double covered = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const double want = area.Area() * double(sizes[i]) / total;
            covered += rects[i].Area();
            if (sizes[i] == 0) {
                EXPECT_EQ(rects[i].Area(), 0) << i;
                continue;
            }
            EXPECT_NEAR(rects[i].Area(), want, want * 0.01) << "tile " << i;
            EXPECT_TRUE(Inside(rects[i], area)) << "tile " << i;
        }
        EXPECT_NEAR(covered, area.Area(), area.Area() * 1e-4);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                ASSERT_EQ(Overlap(rects[i], rects[j]), 0) << i << " and " << j;

        std::vector<tmap::Rect> again(sizes.size());
        tmap::Squarify(sizes, area, again);
        for (std::size_t i = 0; i < rects.size(); ++i)
            ASSERT_TRUE(Same(rects[i], again[i])) << i;
    }
}

TEST(TreemapSquarify, TilesOfEqualSizesAreNearlySquare) {
    const std::vector<std::uint64_t> sizes = Repeat(64, 1);
    std::vector<tmap::Rect> rects(sizes.size());
    tmap::Squarify(sizes, {0, 0, 800, 800}, rects);
    for (const tmap::Rect& r : rects)
        EXPECT_LE(std::max(r.w / r.h, r.h / r.w), 2.0f);
}

TEST(TreemapSquarify, NothingToShowGivesEmptyTiles) {
    const std::vector<std::uint64_t> zeros(3, 0);
    std::vector<tmap::Rect> rects(3);
    tmap::Squarify(zeros, {0, 0, 100, 100}, rects);
    for (const tmap::Rect& r : rects) EXPECT_EQ(r.Area(), 0);
    const std::vector<std::uint64_t> some{5, 1};
    tmap::Squarify(some, {0, 0, 0, 100}, rects);
    EXPECT_EQ(rects[0].Area(), 0);
}

// Rows of a generated tree, in the order a scan gives them: `fanout`
// subfolders per folder down to `depth`, own sizes from a fixed seed.
FolderRowTable MakeRows(int fanout, int depth, unsigned seed) {
    FolderRowTable rows;
    std::mt19937 rng(seed);
    std::function<void(std::uint32_t, int, const std::string&)> add =
        [&](std::uint32_t parent, int level, const std::string& path) {
            FolderRow& r = rows.emplace_back();
            r.Path = path;
            r.Parent = parent;
            r.Bytes = rng() % 4 == 0 ? 0 : rng() % 100000;
            r.Files = r.Bytes ? 1 + rng() % 20 : 0;
            r.LargestFileGroup = r.Bytes ? FileGroup(1 + rng() % 8) : FileGroup::None;
            const auto self = std::uint32_t(rows.size() - 1);
            if (level == depth) return;
            for (int i = 0; i < fanout; ++i) add(self, level + 1, path + "/" + std::to_string(i));
        };
    add(FolderRow::kNoParent, 0, "/r");
    kes::mSearchFolder::AddSubtreeTotals(rows);
    return rows;
}

tmap::Tree MakeTree(const FolderRowTable& rows) {
    tmap::Tree tree;
    // In batches, as the window receives them.
    for (std::size_t at = 0; at < rows.size(); at += 100)
        tree.Append(std::span(rows).subspan(at, std::min<std::size_t>(100, rows.size() - at)));
    tree.Finish();
    return tree;
}

TEST(TreemapLayout, TilesNestInsideTheirFolderAndSiblingsDoNotOverlap) {
    const FolderRowTable rows = MakeRows(5, 4, 3);
    const tmap::Tree tree = MakeTree(rows);
    const tmap::Rect area{0, 0, 1280, 800};
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, 0, area);
    ASSERT_FALSE(tiles.empty());
    EXPECT_TRUE(Same(tiles[0].r, area));
    EXPECT_EQ(tiles[0].node, 0u);

    // Where each folder's tile is, and the tiles inside it.
    std::vector<int> tileOf(tree.Size(), -1);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].kind == tmap::TileKind::Folder) {
            ASSERT_EQ(tileOf[tiles[i].node], -1) << "folder laid out twice";
            tileOf[tiles[i].node] = int(i);
        }
    std::vector<std::vector<std::size_t>> inside(tiles.size());
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        const tmap::Tile& t = tiles[i];
        const std::uint32_t holder = t.kind == tmap::TileKind::Folder ? tree.At(t.node).parent : t.node;
        ASSERT_NE(holder, tmap::kNoNode);
        const int h = tileOf[holder];
        ASSERT_GE(h, 0) << "tile without its folder's tile";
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
    // sizes: a files tile to the folder's own bytes, a subfolder to its total.
    for (std::size_t h = 0; h < tiles.size(); ++h) {
        if (inside[h].empty()) continue;
        double areaSum = 0;
        for (std::size_t i : inside[h]) areaSum += tiles[i].r.Area();
        const std::uint64_t total = tree.At(tiles[h].node).total;
        for (std::size_t i : inside[h]) {
            const tmap::Tile& t = tiles[i];
            std::uint64_t size = 0;
            if (t.kind == tmap::TileKind::Folder) size = tree.At(t.node).total;
            else if (t.kind == tmap::TileKind::Files) size = tree.At(t.node).own;
            else continue;
            const double want = areaSum * double(size) / double(total);
            EXPECT_NEAR(t.r.Area(), want, want * 0.01 + 1e-3);
        }
    }

    const std::vector<tmap::Tile> again = tmap::Layout(tree, 0, area);
    ASSERT_EQ(again.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ASSERT_TRUE(Same(tiles[i].r, again[i].r)) << i;
        ASSERT_EQ(tiles[i].node, again[i].node) << i;
        ASSERT_EQ(tiles[i].kind, again[i].kind) << i;
    }
}

TEST(TreemapLayout, SmallTilesAreCutOffSoTheWorkFollowsThePixels) {
    // 19,531 folders in a 100 x 100 square: most are far below the cut-off.
    const FolderRowTable rows = MakeRows(5, 6, 9);
    const tmap::Tree tree = MakeTree(rows);
    tmap::LayoutOptions options;
    options.minSide = 3;
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, 0, {0, 0, 100, 100}, options);
    EXPECT_LT(tiles.size(), 100u * 100u / 9u * 2u);
    EXPECT_GT(tiles.size(), 10u);
    bool rest = false;
    for (const tmap::Tile& t : tiles) rest = rest || t.kind == tmap::TileKind::Rest;
    EXPECT_TRUE(rest) << "the small entries were not gathered into a rest tile";
}

TEST(TreemapLayout, ZoomedFolderFillsTheAreaAndEmptyTreesGiveOneTile) {
    const FolderRowTable rows = MakeRows(3, 3, 5);
    const tmap::Tree tree = MakeTree(rows);
    const std::uint32_t child = tree.Children(0)[0];
    const std::vector<tmap::Tile> tiles = tmap::Layout(tree, child, {0, 0, 300, 200});
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0].node, child);
    for (const tmap::Tile& t : tiles) EXPECT_TRUE(tree.IsWithin(t.node, child));

    FolderRowTable empty(1);
    empty[0].Path = "/e";
    kes::mSearchFolder::AddSubtreeTotals(empty);
    const tmap::Tree one = MakeTree(empty);
    EXPECT_EQ(tmap::Layout(one, 0, {0, 0, 300, 200}).size(), 1u);
    EXPECT_TRUE(tmap::Layout(one, 0, {0, 0, 0, 0}).empty());
}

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
    const std::pair<const char*, FileGroup> cases[] = {
        {"report.PDF", FileGroup::Documents}, {"IMG_0001.jpg", FileGroup::Images},
        {"song.mp3", FileGroup::Audio},       {"clip.mkv", FileGroup::Video},
        {"backup.tar.gz", FileGroup::Archives}, {"main.cpp", FileGroup::Code},
        {"libz.so.1.3", FileGroup::Programs}, {"libz.so", FileGroup::Programs},
        {".bashrc", FileGroup::Other},        {"Makefile", FileGroup::Other},
        {"trailingdot.", FileGroup::Other},   {"x.averyverylongext", FileGroup::Other},
    };
    for (const auto& [name, group] : cases) EXPECT_EQ(kes::GroupOfFileName(name), group) << name;
}

} // namespace
