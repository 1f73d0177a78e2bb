// Google Benchmark of the treemap on a synthetic scan the size of a large
// home folder: 81,000 folders holding 1,000,000 files, each file a tile of
// its own. Measures what a zoom or a resize costs (layout, then painting the
// tiles) at 1280 x 800 and at 1920 x 1080, and a zoom in the view itself with
// its labels; prints each as a share of the 100 ms a redraw may take, and
// the bytes the view keeps per file.
//   build/bin/bench_treemap [--benchmark_...]
#include "scan/TreemapLayout.h"
#include "scan/TreemapPainter.h"
#include "scan/TreemapView.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

namespace tmap = kes::Treemap;
using kes::mSearchFolder::FolderRow;

constexpr std::uint32_t kFolders = 81'000;
constexpr std::uint64_t kFiles = 1'000'000;
constexpr tmap::Rect kArea{0, 0, 1280, 800};
constexpr double kBudgetMs = 100;

// A random recursive tree (depth about ln n, like real trees), with the
// files spread over the folders, their sizes drawn log-normal and their
// names 20 bytes long on average (as under /usr), with common extensions.
const std::shared_ptr<const tmap::Tree>& SharedTree() {
    static const std::shared_ptr<const tmap::Tree> tree = [] {
        std::mt19937_64 rng(20240601);
        std::lognormal_distribution<double> fileSize(9.0, 2.5);
        std::vector<FolderRow> rows(kFolders);
        for (std::uint32_t i = 1; i < kFolders; ++i)
            rows[i].Parent = std::uint32_t(rng() % i);
        std::vector<std::vector<std::uint64_t>> sizes(kFolders);
        for (std::uint64_t f = 0; f < kFiles; ++f) {
            const std::size_t at = rng() % kFolders;
            const auto bytes = std::uint64_t(fileSize(rng));
            sizes[at].push_back(bytes);
            ++rows[at].Files;
            rows[at].Bytes += bytes;
        }
        kes::mSearchFolder::AddSubtreeTotals(rows);

        static constexpr const char* kExtensions[] = {"txt", "jpg", "png", "so", "py", "h",
                                                      "mp3", "gz",  "html", "json", "mkv", "c"};
        kes::FolderFileTable files;
        std::vector<std::string> names;
        std::vector<kes::FileList::Entry> entries;
        for (std::uint32_t i = 0; i < kFolders; ++i) {
            names.clear();
            names.reserve(sizes[i].size());
            entries.clear();
            for (const std::uint64_t bytes : sizes[i]) {
                std::string& name = names.emplace_back(8 + rng() % 17, 'a');
                for (char& c : name) c = char('a' + rng() % 26);
                name += '.';
                name += kExtensions[rng() % std::size(kExtensions)];
                entries.push_back({bytes, name});
            }
            files.AddRow(kes::FileList::Write(files.Arena(), entries));
        }
        auto t = std::make_shared<tmap::Tree>();
        t->Append(rows);
        t->SetFiles(std::move(files));
        t->Finish();
        return t;
    }();
    return tree;
}

const tmap::Tree& SyntheticTree() { return *SharedTree(); }

tmap::LayoutOptions Options() {
    tmap::LayoutOptions o;
    o.minSide = 3;
    o.border = 2;
    o.header = 16;
    return o;
}

// The share of the redraw budget one run took, on average.
void CountBudget(benchmark::State& st, std::chrono::steady_clock::duration spent) {
    const double ms = std::chrono::duration<double, std::milli>(spent).count();
    st.counters["of_100ms"] = ms / double(st.iterations()) / kBudgetMs;
}

void BM_TreemapLayout(benchmark::State& st) {
    const tmap::Tree& tree = SyntheticTree();
    // 0: the whole tree; 1: zoomed into the largest subfolder.
    const std::uint32_t root = st.range(0) == 0 ? 0 : tree.Children(0)[0];
    std::size_t tiles = 0, fileTiles = 0;
    for (auto _ : st) {
        const auto laid = tmap::Layout(tree, root, kArea, Options());
        tiles = laid.size();
        benchmark::DoNotOptimize(laid.data());
        st.PauseTiming();
        fileTiles = 0;
        for (const tmap::Tile& t : laid) fileTiles += t.kind == tmap::TileKind::File;
        st.ResumeTiming();
    }
    st.counters["tiles"] = double(tiles);
    st.counters["file_tiles"] = double(fileTiles);
}
BENCHMARK(BM_TreemapLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a zoom or a resize costs: the layout and the picture, at the size
// given (1280 x 800 and 1920 x 1080), of the whole tree.
void BM_TreemapLayoutAndPaint(benchmark::State& st) {
    const tmap::Tree& tree = SyntheticTree();
    const auto w = float(st.range(0));
    const auto h = float(st.range(1));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        const auto laid = tmap::Layout(tree, 0, {0, 0, w, h}, Options());
        const QImage image = tmap::PaintTiles(tree, laid, QSize(int(w), int(h)));
        benchmark::DoNotOptimize(image.constBits());
    }
    CountBudget(st, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_TreemapLayoutAndPaint)
    ->Args({1280, 800})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the user waits for: a zoom in (or back out) in the view itself, at
// 1280 x 800 — the layout and the picture on the worker, then the widget
// drawn with its labels, breadcrumb and legend.
void BM_TreemapViewZoom(benchmark::State& st) {
    kes::TreemapView view;
    view.resize(1280, 800);
    view.setTree(SharedTree());
    const auto settle = [&] {
        while (view.layoutPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    settle();
    QImage screen(view.size(), QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t child = SyntheticTree().Children(0)[0];
    bool in = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        in = !in;
        view.zoomTo(in ? child : 0);
        settle();
        view.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    CountBudget(st, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_TreemapViewZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const double treeBytes = double(tree.MemoryUsed());
    std::printf("treemap memory: folders and files %.1f bytes/file; budget for the view 40\n",
                treeBytes / double(kFiles));
    for (const tmap::Rect area : {kArea, tmap::Rect{0, 0, 1920, 1080}}) {
        const auto laid = tmap::Layout(tree, 0, area, Options());
        const double tileBytes = double(laid.capacity() * sizeof(tmap::Tile));
        const double image = double(area.w) * double(area.h) * 4.0;
        std::printf("  at %.0f x %.0f: tiles %zu x %zu bytes, picture %.0f bytes; "
                    "%.2f bytes per file in all\n",
                    double(area.w), double(area.h), laid.size(), sizeof(tmap::Tile), image,
                    (treeBytes + tileBytes + image) / double(kFiles));
    }
}

} // namespace

int main(int argc, char** argv) {
    // No display needed: the view is drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
