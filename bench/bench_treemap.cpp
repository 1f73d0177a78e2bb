// Google Benchmark of the treemap on a synthetic scan the size of a large
// home folder: 81,000 folders holding 1,000,000 files. Measures what a zoom
// or a resize costs (layout, then painting the tiles) at 1280 x 800, and
// prints the bytes the view keeps per folder and per file.
//   build/bin/bench_treemap [--benchmark_...]
#include "scan/TreemapLayout.h"
#include "scan/TreemapPainter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

namespace tmap = kes::Treemap;
using kes::mSearchFolder::FolderRow;

constexpr std::uint32_t kFolders = 81'000;
constexpr std::uint64_t kFiles = 1'000'000;
constexpr tmap::Rect kArea{0, 0, 1280, 800};

// A random recursive tree (depth about ln n, like real trees), with the
// files spread over the folders and their sizes drawn log-normal.
const tmap::Tree& SyntheticTree() {
    static const tmap::Tree tree = [] {
        std::mt19937_64 rng(20240601);
        std::lognormal_distribution<double> fileSize(9.0, 2.5);
        std::vector<FolderRow> rows(kFolders);
        for (std::uint32_t i = 1; i < kFolders; ++i)
            rows[i].Parent = std::uint32_t(rng() % i);
        for (std::uint64_t f = 0; f < kFiles; ++f) {
            FolderRow& r = rows[rng() % kFolders];
            ++r.Files;
            r.Bytes += std::uint64_t(fileSize(rng));
            r.LargestFileGroup = kes::FileGroup(1 + (f % 8));
        }
        kes::mSearchFolder::AddSubtreeTotals(rows);
        tmap::Tree t;
        t.Append(rows);
        t.Finish();
        return t;
    }();
    return tree;
}

tmap::LayoutOptions Options() {
    tmap::LayoutOptions o;
    o.minSide = 3;
    o.border = 2;
    o.header = 16;
    return o;
}

void BM_TreemapLayout(benchmark::State& st) {
    const tmap::Tree& tree = SyntheticTree();
    // 0: the whole tree; 1: zoomed into the largest subfolder.
    const std::uint32_t root = st.range(0) == 0 ? 0 : tree.Children(0)[0];
    std::size_t tiles = 0;
    for (auto _ : st) {
        const auto laid = tmap::Layout(tree, root, kArea, Options());
        tiles = laid.size();
        benchmark::DoNotOptimize(laid.data());
    }
    st.counters["tiles"] = double(tiles);
}
BENCHMARK(BM_TreemapLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TreemapLayoutAndPaint(benchmark::State& st) {
    const tmap::Tree& tree = SyntheticTree();
    for (auto _ : st) {
        const auto laid = tmap::Layout(tree, 0, kArea, Options());
        const QImage image = tmap::PaintTiles(tree, laid, QSize(1280, 800));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TreemapLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_TreemapBuildTree(benchmark::State& st) {
    // Building the tree from the rows once a scan ends.
    std::vector<FolderRow> rows(kFolders);
    std::mt19937_64 rng(7);
    for (std::uint32_t i = 1; i < kFolders; ++i) rows[i].Parent = std::uint32_t(rng() % i);
    for (auto& r : rows) r.Bytes = rng() % 1000000;
    for (auto _ : st) {
        kes::mSearchFolder::AddSubtreeTotals(rows);
        tmap::Tree t;
        t.Append(rows);
        t.Finish();
        benchmark::DoNotOptimize(t.Size());
    }
}
BENCHMARK(BM_TreemapBuildTree)->Unit(benchmark::kMillisecond);

void PrintMemory() {
    const tmap::Tree& tree = SyntheticTree();
    const auto laid = tmap::Layout(tree, 0, kArea, Options());
    const double treeBytes = double(tree.MemoryUsed());
    const double tileBytes = double(laid.capacity() * sizeof(tmap::Tile));
    const double image = 1280.0 * 800.0 * 4.0;
    std::printf("treemap memory: tree %.1f bytes/folder, tiles %zu x %zu bytes, picture %.0f bytes\n",
                treeBytes / kFolders, laid.size(), sizeof(tmap::Tile), image);
    std::printf("treemap memory per file at %llu files: %.2f bytes (tree + tiles + picture)\n",
                static_cast<unsigned long long>(kFiles),
                (treeBytes + tileBytes + image) / double(kFiles));
}

} // namespace

int main(int argc, char** argv) {
    // Painting text-free tiles needs no display, but QImage wants an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    PrintMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
