// One folder scan of ROOT into a counting sink; prints the totals so that a
// script can compare them with other tools.
//   kes-bench-scan [--threads N] [--rows] [--fill] [--files] ROOT
// --fill also lists the rows in a folder result list, as the Folders tab
// does, and prints the time of the scan, of the filling and their ratio.
// --files keeps every folder's files, as the Folders tab does for its
// treemap, and prints the bytes they take.
#include "scan/FolderScanList.h"
#include "scan/mSearchFolder.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CountingSink final : public kes::mSearchFolder::FolderScanSink {
public:
    void OnRow(const kes::mSearchFolder::FolderRow& row, std::uint64_t) override {
        ++rows;
        rowBytes += row.Bytes;
        if (keepRows) kept.push_back(row);
        if (printRows)
            std::printf("%llu\t%s\n", static_cast<unsigned long long>(row.Bytes), row.Path.c_str());
    }
    void OnFiles(kes::FolderFileTable&& table) override { files = std::move(table); }
    bool printRows = false;
    bool keepRows = false;
    std::vector<kes::mSearchFolder::FolderRow> kept;
    std::uint64_t rows = 0;
    std::uint64_t rowBytes = 0;
    kes::FolderFileTable files;
};

} // namespace

int main(int argc, char** argv) {
    kes::mSearchFolder::FolderScanOptions options;
    CountingSink sink;
    const char* root = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            options.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rows") == 0)
            sink.printRows = true;
        else if (std::strcmp(argv[i], "--fill") == 0)
            sink.keepRows = true;
        else if (std::strcmp(argv[i], "--files") == 0)
            options.keepFiles = true;
        else
            root = argv[i];
    }
    if (!root) {
        std::fprintf(stderr, "usage: kes-bench-scan [--threads N] [--rows] [--fill] [--files] ROOT\n");
        return 2;
    }
    const std::atomic<bool> cancel{false};
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const auto s = kes::mSearchFolder::RunFolderScan(root, cancel, sink, options);
    const auto t1 = Clock::now();
    if (sink.keepRows) {
        kes::ResultModel list(kes::ResultModel::ListKind::Folders);
        kes::FolderScanList::AddScannedFolders(list, sink.kept);
        const auto t2 = Clock::now();
        const double scanMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double fillMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
        std::printf("scan_ms %.1f fill_ms %.1f fill/scan %.3f (list rows %d)\n", scanMs, fillMs,
                    fillMs / scanMs, list.rowCountAll());
    }
    std::printf(
        "bytes %llu files %llu folders %llu rows %llu row_bytes %llu\n",
        static_cast<unsigned long long>(s.TotalBytes), static_cast<unsigned long long>(s.FileCount),
        static_cast<unsigned long long>(s.FolderCount), static_cast<unsigned long long>(sink.rows),
        static_cast<unsigned long long>(sink.rowBytes));
    if (options.keepFiles)
        std::printf("kept files: %zu bytes (%.1f bytes per file)\n", sink.files.MemoryUsed(),
                    s.FileCount ? double(sink.files.MemoryUsed()) / double(s.FileCount) : 0.0);
    // The peak memory of the whole run (walk tree and row table included),
    // and what it comes to per row.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "max_rss_kib %ld (%.0f bytes per row)\n", usage.ru_maxrss,
                 sink.rows ? static_cast<double>(usage.ru_maxrss) * 1024.0 /
                                 static_cast<double>(sink.rows)
                           : 0.0);
    return 0;
}
