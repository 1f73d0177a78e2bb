// One search of ROOT; prints the counts so that a script can compare them
// with other tools.
//   kes-bench-search [--threads N] [--list] [--names] PATTERN ROOT
// --list moves every hit into a search list model while the search runs, as
// the Search tab does; without it the hits are only counted.
// --names prints the full path of every hit, one per line, NUL-separated.
#include "results/ResultModel.h"
#include "search/SearchHitQueue.h"
#include "search/mSearch.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class CountingSink final : public kes::mSearch::SearchSink {
public:
    void OnHits(std::vector<kes::mSearch::FolderHits>&& batch) override {
        for (const auto& folder : batch) {
            rows += folder.hits.size();
            if (!printNames) continue;
            for (const auto& hit : folder.hits) {
                std::fwrite(folder.folder.data(), 1, folder.folder.size(), stdout);
                if (folder.folder.back() != '/') std::fputc('/', stdout);
                const auto name = folder.Name(hit);
                std::fwrite(name.data(), 1, name.size(), stdout);
                std::fputc('\0', stdout);
            }
        }
    }
    bool printNames = false;
    std::uint64_t rows = 0;
};

// The Search tab's way: a queue the list is filled from while the search runs.
class ListingSink final : public kes::mSearch::SearchSink {
public:
    void OnHits(std::vector<kes::mSearch::FolderHits>&& batch) override {
        queue.OnHits(std::move(batch));
        // The UI takes the rows on its own timer; here the same thread does.
        queue.MoveInto(list);
    }
    kes::SearchHitQueue queue;
    kes::ResultModel list{kes::ResultModel::ListKind::Search};
};

} // namespace

int main(int argc, char** argv) {
    kes::mSearch::SearchRunOptions run;
    bool listing = false;
    bool names = false;
    const char* args[2] = {};
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            run.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--list") == 0)
            listing = true;
        else if (std::strcmp(argv[i], "--names") == 0)
            names = true;
        else if (positional < 2)
            args[positional++] = argv[i];
    }
    if (positional != 2) {
        std::fprintf(stderr, "usage: kes-bench-search [--threads N] [--list] [--names] PATTERN ROOT\n");
        return 2;
    }
    kes::mSearch::SearchState state;
    state.Pattern = args[0];
    state.Path = args[1];
    const std::atomic<bool> cancel{false};
    std::uint64_t rows = 0;
    std::size_t memory = 0;
    if (listing) {
        ListingSink sink;
        kes::mSearch::RunSearch(state, {}, cancel, sink, run);
        sink.queue.MoveInto(sink.list);
        rows = static_cast<std::uint64_t>(sink.list.rowCountAll());
        memory = sink.list.memoryUsed();
    } else {
        CountingSink sink;
        sink.printNames = names;
        kes::mSearch::RunSearch(state, {}, cancel, sink, run);
        rows = sink.rows;
    }
    if (names) return 0;
    std::printf("found %llu files %llu folders %llu bytes %llu rows %llu list_bytes %zu ms %lld\n",
                static_cast<unsigned long long>(state.FoundCount),
                static_cast<unsigned long long>(state.FileCount),
                static_cast<unsigned long long>(state.FolderCount),
                static_cast<unsigned long long>(state.TotalBytes),
                static_cast<unsigned long long>(rows), memory,
                static_cast<long long>(state.ElapsedMs));
    return 0;
}
