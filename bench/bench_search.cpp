// Google Benchmark of the file search on the small generated tree of
// bench_scan ($KES_BENCH_DIR, default /tmp/kes-bench, /gbench-20k): a search
// for "*.txt" (details read for the hits only) and for "*.*" with every hit
// moved into a search list model, with one and two walk threads; and the
// name test alone.
//   build/bin/bench_search [--benchmark_...]
#include "search/NamePattern.h"
#include "results/ResultModel.h"
#include "search/SearchHitQueue.h"
#include "search/mSearch.h"

#include "SmallTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kes::bench::SmallTree;

class ListSink final : public kes::mSearch::SearchSink {
public:
    void OnHits(std::vector<kes::mSearch::FolderHits>&& batch) override {
        queue.OnHits(std::move(batch));
        queue.MoveInto(list);
    }
    kes::SearchHitQueue queue;
    kes::ResultModel list{kes::ResultModel::ListKind::Search};
};

void RunSearchBench(benchmark::State& st, const char* pattern) {
    const std::string root = SmallTree();
    kes::mSearch::SearchRunOptions run;
    run.threads = static_cast<unsigned>(st.range(0));
    const std::atomic<bool> cancel{false};
    std::uint64_t rows = 0;
    for (auto _ : st) {
        ListSink sink;
        kes::mSearch::SearchState state;
        state.Path = root;
        state.Pattern = pattern;
        kes::mSearch::RunSearch(state, {}, cancel, sink, run);
        rows = static_cast<std::uint64_t>(sink.list.rowCountAll());
        benchmark::DoNotOptimize(state.TotalBytes);
    }
    st.counters["rows"] = static_cast<double>(rows);
}

void BM_SearchTxt(benchmark::State& st) { RunSearchBench(st, "*.txt"); }
void BM_SearchAllListed(benchmark::State& st) { RunSearchBench(st, "*.*"); }
BENCHMARK(BM_SearchTxt)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchAllListed)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NamePattern(benchmark::State& st) {
    const kes::NamePattern pattern("*.txt");
    const std::vector<std::string> names = {"file123.txt", "photo.JPG", "caf\xc3\xa9.TXT",
                                            "bad\xff\xfe.dat", "README", ".hidden.txt"};
    std::size_t hits = 0;
    for (auto _ : st)
        for (const auto& n : names) hits += pattern.Matches(n.c_str());
    benchmark::DoNotOptimize(hits);
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * names.size()));
}
BENCHMARK(BM_NamePattern);

} // namespace

BENCHMARK_MAIN();
