/*
 * Runs the folder scan from the command line. ScanSink shows each progress report on the terminal
 * line. Only when a CSV is asked for, it also collects rows into batches that FolderScanList adds
 * to the list. The summary fields are then printed in label order.
 */
#include "cli/ScanCommand.h"

#include "cli/CommandSupport.h"
#include "cli/Interrupt.h"
#include "cli/ProgressLine.h"
#include "scan/FolderScanList.h"
#include "scan/FolderScanTexts.h"

#include <memory>

namespace kes::cli {
namespace {

class ScanSink final : public mSearchFolder::FolderScanSink {
public:
    ScanSink(ProgressLine& progress, ResultModel* list) : progress_(progress), list_(list) {}
    void OnProgress(const mSearchFolder::FolderScanProgress& p) override {
        progress_.Show(FolderScanTexts::MakeProgressTexts(p).status);
    }
    void OnRow(const mSearchFolder::FolderRow& row, std::uint64_t) override {
        if (!list_) return;
        pending_.push_back(row);
        // With kBatchRows at 4096, the 4096th pending row sends all of them in one call.
        if (pending_.size() >= kBatchRows) Flush();
    }
    // Lists the rows still waiting.
    void Flush() {
        if (list_ && !pending_.empty()) FolderScanList::AddScannedFolders(*list_, pending_);
        pending_.clear();
    }

private:
    static constexpr std::size_t kBatchRows = 4096;
    ProgressLine& progress_;
    ResultModel* list_;
    std::vector<mSearchFolder::FolderRow> pending_;
};

} // namespace

int RunScanCommand(const CliRequest& request) {
    if (!CheckRoot(request.root)) return kExitFailure;
    CatchInterrupt();

    // The list is only needed for the CSV.
    std::unique_ptr<ResultModel> list;
    if (request.csvPath) list = std::make_unique<ResultModel>(ResultModel::ListKind::Folders);

    mSearchFolder::FolderScanState state;
    {
        ProgressLine progress;
        ScanSink sink(progress, list.get());
        state = mSearchFolder::RunFolderScan(request.root, InterruptFlag(), sink);
        sink.Flush();
    }

    std::FILE* out = SummaryStream(request);
    const auto texts = FolderScanTexts::SummaryTexts(state);
    for (int i = 1; i <= FolderScanTexts::kSummaryFields; ++i) {
        const QString& text = texts[std::size_t(i - 1)];
        // Labels run from 1 to kSummaryFields while texts index from 0; an empty text prints the
        // label alone, with no trailing space.
        PrintLine(out,
                  FolderScanTexts::SummaryLabel(i) + (text.isEmpty() ? QString() : " " + text));
    }
    return FinishRun(request, list.get());
}

} // namespace kes::cli
