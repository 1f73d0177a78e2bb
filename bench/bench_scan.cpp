// Google Benchmark of the folder scan on a small generated tree, with one
// and with two walk threads, beside a plain std::filesystem walk as a
// reference for the cost of the same tree without the engine.
//   build/bin/bench_scan [--benchmark_...]
// The tree (20,000 files in 2,000 folders) is generated once into
// $KES_BENCH_DIR (default /tmp/kes-bench)/gbench-20k and reused.
#include "scan/mSearchFolder.h"

#include "SmallTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kes::bench::SmallTree;

void BM_FolderScan(benchmark::State& st) {
    const std::string root = SmallTree();
    kes::mSearchFolder::FolderScanOptions options;
    options.threads = static_cast<unsigned>(st.range(0));
    kes::mSearchFolder::FolderScanSink sink;
    const std::atomic<bool> cancel{false};
    std::uint64_t files = 0;
    for (auto _ : st) {
        const auto s = kes::mSearchFolder::RunFolderScan(root, cancel, sink, options);
        files = s.FileCount + s.FolderCount;
        benchmark::DoNotOptimize(s.TotalBytes);
    }
    st.counters["entries"] = static_cast<double>(files);
    st.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(files) * static_cast<double>(st.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FolderScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdFilesystemWalk(benchmark::State& st) {
    const std::string root = SmallTree();
    for (auto _ : st) {
        std::uintmax_t bytes = 0;
        namespace fs = std::filesystem;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const auto s = e.symlink_status();
            if (s.type() == fs::file_type::regular) bytes += e.file_size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_StdFilesystemWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
