// The result list at a million rows: how fast rows go in, how much memory a
// row takes, and how the Size and Modified sorts compare with std::sort of as
// many plain 64-bit keys, in the same run.
#include "results/ResultModel.h"
#include "results/mLVSortDate.h"

#include <QLocale>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace kes;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBatch = 4096;
constexpr int kFilesPerFolder = 1000;

// Search-like rows: a thousand folders of a thousand files, names of about
// twenty bytes, sizes spread over many orders of magnitude, times over ten
// years with seconds.
class RowSource {
public:
    explicit RowSource(int rows) : rows_(rows) {
        std::mt19937_64 rng(20240305);
        static const char* ext[] = {".txt", ".jpg", ".pdf", ".cpp", ".h", ".mp4", ".docx", ""};
        std::uniform_int_distribution<int> extPick(0, 7);
        std::uniform_real_distribution<double> logSize(0.0, 36.0);
        std::uniform_int_distribution<std::int64_t> second(1'400'000'000LL, 1'715'000'000LL);
        names_.reserve(std::size_t(rows));
        data_.resize(std::size_t(rows));
        for (int i = 0; i < rows; ++i) {
            names_.push_back("file_" + std::to_string(rng() % 10'000'000) + "_" +
                             std::to_string(i) + ext[extPick(rng)]);
            if (i % kFilesPerFolder == 0)
                folders_.push_back("/home/user/projects/area_" +
                                   std::to_string(i / kFilesPerFolder) + "/src");
            ResultRowData& r = data_[std::size_t(i)];
            r.name = names_.back();
            r.folder = folders_.back();
            r.bytes = static_cast<std::uint64_t>(std::exp2(logSize(rng)));
            const std::int64_t s = second(rng);
            r.modified = platform::AtSeconds(s);
            r.created = platform::AtSeconds(s - 86'400);
            r.accessed = platform::AtSeconds(s + 60);
            r.kind = RowKind::File;
        }
    }
    void fill(ResultModel& model) const {
        for (int at = 0; at < rows_; at += kBatch)
            model.appendRows(std::span(data_).subspan(std::size_t(at),
                                                      std::size_t(std::min(kBatch, rows_ - at))));
    }

private:
    int rows_;
    std::vector<std::string> names_;
    std::vector<std::string> folders_;
    std::vector<ResultRowData> data_;
};

const RowSource& Source() {
    static const RowSource source(kRows);
    return source;
}

std::size_t HeapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

double g_bytesPerRowMalloc = 0;
double g_bytesPerRowOwn = 0;

void BM_FillSearchRows(benchmark::State& state) {
    const RowSource& source = Source();
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto model = std::make_unique<ResultModel>(ResultModel::ListKind::Search);
        source.fill(*model);
        const std::size_t after = HeapInUse();
        state.PauseTiming();
        g_bytesPerRowMalloc = double(after - before) / kRows;
        g_bytesPerRowOwn = double(model->memoryUsed()) / kRows;
        model.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = g_bytesPerRowMalloc;
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillSearchRows)->Unit(benchmark::kMillisecond);

// The same fill into a list that keeps itself sorted by Name (a Name click
// came before): every batch is placed in order as it arrives.
void BM_FillKeptSortedByName(benchmark::State& state) {
    const RowSource& source = Source();
    for (auto _ : state) {
        auto model = std::make_unique<ResultModel>(ResultModel::ListKind::Search);
        model->setKeptTextSort(0, Qt::AscendingOrder);
        source.fill(*model);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillKeptSortedByName)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the fill bracketed: the rows are put in place once at its end.
void BM_FillKeptSortedByNameBracketed(benchmark::State& state) {
    const RowSource& source = Source();
    for (auto _ : state) {
        auto model = std::make_unique<ResultModel>(ResultModel::ListKind::Search);
        model->setKeptTextSort(0, Qt::AscendingOrder);
        model->beginFill();
        source.fill(*model);
        model->endFill();
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillKeptSortedByNameBracketed)->Unit(benchmark::kMillisecond)->Iterations(1);

// A filled list whose display order is put back to arrival order before
// every timed sort, so each sort starts from the same unsorted rows.
ResultModel& FilledList() {
    static std::unique_ptr<ResultModel> model = [] {
        auto m = std::make_unique<ResultModel>(ResultModel::ListKind::Search);
        Source().fill(*m);
        return m;
    }();
    return *model;
}

void SortBench(benchmark::State& state, ResultColumn column) {
    ResultModel& list = FilledList();
    std::vector<std::uint32_t> arrival(std::size_t(list.rowCountAll()));
    std::iota(arrival.begin(), arrival.end(), 0U);
    for (auto _ : state) {
        state.PauseTiming();
        list.applyOrder(arrival);
        mLVSortDate::SortToggle = false; // every timed sort is ascending
        state.ResumeTiming();
        mLVSortDate::SortByColumn(list, list.columnOf(column));
    }
}

void BM_SortBySize(benchmark::State& state) {
    SortBench(state, ResultColumn::Size);
}
void BM_SortByModified(benchmark::State& state) {
    SortBench(state, ResultColumn::Modified);
}
void BM_SortByName(benchmark::State& state) {
    SortBench(state, ResultColumn::Name);
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByModified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StdSortUint64(benchmark::State& state) {
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> keys(kRows);
    for (auto& k : keys)
        k = rng();
    std::vector<std::uint64_t> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = keys;
        state.ResumeTiming();
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdSortUint64)->Unit(benchmark::kMillisecond);

// Remembers the time of each benchmark to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                const std::string name = r.benchmark_name();
                times_[name.substr(0, name.find('/'))] = {r.GetAdjustedRealTime(),
                                                          r.GetAdjustedCPUTime()};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nbytes per row (heap delta while filling): %.1f   (model's own count: %.1f)  "
                    " target <= 100\n",
                    g_bytesPerRowMalloc, g_bytesPerRowOwn);
        const auto base = times_.find("BM_StdSortUint64");
        if (base == times_.end()) return;
        std::printf("ratios to std::sort of %d uint64 keys (real time, CPU time):\n", kRows);
        for (const char* name : {"BM_SortBySize", "BM_SortByModified", "BM_SortByName"}) {
            const auto it = times_.find(name);
            if (it != times_.end())
                std::printf("  %-20s %6.2f %6.2f%s\n", name, it->second.first / base->second.first,
                            it->second.second / base->second.second,
                            std::string(name) == "BM_SortByName" ? "" : "   target <= 3");
        }
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale::c());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
