/*
 * Builds the status-bar texts of a search from its progress counts and its final state, using the
 * shared byte-size and count formatters. SummaryText strings together the total size, the file and
 * subfolder counts and SearchTimeText's figure. ResultText picks the fixed cancel text over that
 * summary.
 */
#include "search/SearchTexts.h"

#include "common/mByteCalc.h"

namespace kes::SearchTexts {

using mByteCalc::FormatByteSize;
using mByteCalc::FormatCount;

QString ProgressText(const mSearch::SearchProgress& progress) {
    return FormatCount(double(progress.FoundCount), false) + QStringLiteral(" Files found in ") +
           FormatCount(double(progress.FolderCount), false) + QStringLiteral(" Folders so far...");
}

QString SearchTimeText(std::int64_t elapsedMs) {
    // A negative span shows as zero seconds.
    if (elapsedMs < 0) elapsedMs = 0;
    // The seconds as shown, in hundredths: the test below reads the shown
    // figure, so 59.985 s (shown 59.99) already counts in minutes.
    const std::int64_t hundredths = (elapsedMs + 5) / 10;
    // 5999 hundredths is 59.99 s: 3,254 ms gives 325, shown as "3.25 seconds"; 59,984 ms gives
    // 5998 and still reads in seconds.
    if (hundredths < 5999)
        return FormatCount(double(hundredths) / 100.0, true) + QStringLiteral(" seconds");
    // The minutes come from the raw milliseconds, not the rounded hundredths: 59,985 ms gives
    // 0.99975, shown with two decimals.
    return FormatCount(double(elapsedMs) / 60000.0, true) + QStringLiteral(" minutes");
}

QString SummaryText(const mSearch::SearchState& state) {
    return FormatByteSize(double(state.TotalBytes), true, true, false) + QStringLiteral(". ") +
           FormatCount(double(state.FileCount), false) + QStringLiteral(" Files in ") +
           FormatCount(double(state.FolderCount), false) + QStringLiteral(" Subfolders.") +
           QStringLiteral(" Search Time ") + SearchTimeText(state.ElapsedMs);
}

QString ResultText(const mSearch::SearchState& state) {
    // After a cancel no counts are shown, even though the state still holds them.
    return state.Cancelled ? kCancelled : SummaryText(state);
}

} // namespace kes::SearchTexts
