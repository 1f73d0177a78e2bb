#pragma once
// The texts the search shows while it runs and when it ends.
#include "search/mSearch.h"

#include <QString>

#include <cstdint>

namespace kes::SearchTexts {

inline const QString kGathering = QStringLiteral("Gathering search criteria...");
inline const QString kSearching = QStringLiteral("Searching...");
inline const QString kCancelled = QStringLiteral("Search Cancelled");

// "12 Files found in 3 Folders so far..."
[[nodiscard]] QString ProgressText(const mSearch::SearchProgress& progress);
// "3.25 seconds" below 59.99 seconds (as shown, to two decimals), else the
// minutes with two decimals: "1.00 minutes".
[[nodiscard]] QString SearchTimeText(std::int64_t elapsedMs);
// "1.15 GB (1,234,567,890 bytes). 1,234 Files in 56 Subfolders. Search Time 3.25 seconds"
[[nodiscard]] QString SummaryText(const mSearch::SearchState& state);
// The summary, or "Search Cancelled" after a cancel.
[[nodiscard]] QString ResultText(const mSearch::SearchState& state);

} // namespace kes::SearchTexts
