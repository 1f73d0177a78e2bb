#pragma once
// Sorting of the result lists by a click on a column header, and two row
// helpers of the job list. Size and date columns sort by value, with the
// meaning their text has (whole kilobytes, the minute); other columns sort as
// text, the way the list itself compares (case-insensitive, by the locale).
#include "platform/FileTime.h"
#include "results/ResultModel.h"
#include "common/mByteCalc.h"
#include "common/mConvertTime.h"

#include <QCollator>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

namespace kes::mLVSortDate {

// Flipped at the start of every column click, on any list and any column;
// clear when the program starts and never reset.
extern bool SortToggle;
// The 1-based index of the column last clicked.
extern int SortColumn;

enum class SortKind { Text, Size, Date };
// From a column header's tag: "Size", "Date", anything else is text.
[[nodiscard]] SortKind SortKindOfTag(const QString& tag);

// Sorts `list` by its 0-based `column`, flipping the toggle first. A value
// column sorts ascending when the toggle is then set, else descending, and
// stops the list keeping itself sorted (later rows go to the end); a text
// column reverses the list's own text direction and keeps the list sorted by
// it. An empty list only flips the toggle.
void SortByColumn(ResultModel& list, int column);

// Sort keys, ordered as unsigned numbers.
[[nodiscard]] constexpr std::uint64_t SizeKey(std::uint64_t bytes) {
    return mByteCalc::WholeKilobytes(bytes);
}
[[nodiscard]] constexpr std::uint64_t DateKey(platform::FileTime t) {
    // An unset time is the lowest minute: it sorts before every date.
    return static_cast<std::uint64_t>(mConvertTime::FileTimeMinute(t)) ^ (std::uint64_t(1) << 63);
}

// The rows (storage indexes) ordered by the column's keys; rows with equal
// keys keep their order in `rows`, in either direction.
[[nodiscard]] std::vector<std::uint32_t> OrderByValue(const ResultModel& list,
                                                      std::span<const std::uint32_t> rows,
                                                      ResultColumn column, bool ascending);
[[nodiscard]] std::vector<std::uint32_t> OrderByText(const ResultModel& list,
                                                     std::span<const std::uint32_t> rows,
                                                     ResultColumn column, bool ascending);

// How the lists compare texts: case-insensitive, by the default locale's
// collation, digits as characters.
class TextCollation {
public:
    TextCollation();
    [[nodiscard]] int compare(QStringView a, QStringView b) const;
    // A rank for each text: equal texts (as compared) share a rank, and ranks
    // grow with the order of the texts.
    [[nodiscard]] std::vector<std::uint32_t> ranks(const std::vector<QString>& texts) const;

private:
    QCollator collator_;
    bool plain_; // the C locale: code points, case folded
};

// The texts of every column of a displayed row.
[[nodiscard]] QStringList CopyRowTexts(const ResultModel& list, int row);
[[nodiscard]] bool IsRowChecked(const ResultModel& list, int row);

} // namespace kes::mLVSortDate
