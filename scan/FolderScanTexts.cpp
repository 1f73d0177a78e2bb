/*
 * Turns a scan's final state and its running progress into the Folders tab's texts: the eight
 * summary fields, the status panel line, the progress fields and the status shown while rows are
 * added. Sizes go through SizeText and counts through CountText, and paths are decoded from raw
 * bytes by PathText. A cancelled state skips the numbers in both SummaryTexts and ResultPanelText.
 */
#include "scan/FolderScanTexts.h"

#include "common/mByteCalc.h"

namespace kes::FolderScanTexts {
namespace {

using mByteCalc::FormatByteSize;
using mByteCalc::FormatCount;

// "1.15 GB (1,234,567,890 bytes)"
QString SizeText(double bytes) {
    return FormatByteSize(bytes, true, true, false);
}
QString CountText(std::uint64_t n) {
    return FormatCount(static_cast<double>(n), false);
}

const char* const kSummaryLabels[kSummaryFields] = {
    "Total Size:",   "Number of Folders:",   "Number of Files:",   "Largest Folder:",
    "Largest File:", "Average Folder Size:", "Average File Size:", "Largest File Location:"};

} // namespace

QString SummaryLabel(int index) {
    // Labels are numbered from 1, so index 1 reads kSummaryLabels[0]; 0, negatives and anything
    // past 8 give an empty string.
    if (index < 1 || index > kSummaryFields) return {};
    return QString::fromLatin1(kSummaryLabels[index - 1]);
}

std::array<QString, kSummaryFields> SummaryTexts(const mSearchFolder::FolderScanState& state) {
    std::array<QString, kSummaryFields> t;
    if (state.Cancelled) {
        t[0] = QString::fromLatin1(kCancelledTotal);
        return t;
    }
    // Array slot k holds field k + 1, so t[0] is the Total Size field and t[7] the Largest File
    // Location field.
    t[0] = SizeText(static_cast<double>(state.TotalBytes));
    t[1] = CountText(state.FolderCount) + QStringLiteral(" Subfolders");
    t[2] = CountText(state.FileCount) + QStringLiteral(" Files");
    t[3] = SizeText(static_cast<double>(state.LargestFolderBytes)) + QStringLiteral(" - ") +
           PathText(state.LargestFolderName);
    t[4] = SizeText(static_cast<double>(state.LargestFileBytes)) + QStringLiteral(" - ") +
           PathText(state.LargestFileName);
    // The averages come from mSearchFolder already as doubles, so no cast is needed here.
    t[5] = SizeText(mSearchFolder::AverageFolderBytes(state));
    t[6] = SizeText(mSearchFolder::AverageFileBytes(state));
    t[7] = PathText(state.LargestFileLocation);
    return t;
}

QString ResultPanelText(const mSearchFolder::FolderScanState& state) {
    if (state.Cancelled) return QString::fromLatin1(kCancelledPanel);
    return SizeText(static_cast<double>(state.TotalBytes)) + QStringLiteral(" from ") +
           CountText(state.FileCount) + QStringLiteral(" Files in ") +
           CountText(state.FolderCount) + QStringLiteral(" Subfolders.");
}

ProgressTexts MakeProgressTexts(const mSearchFolder::FolderScanProgress& p) {
    const QString soFar = QStringLiteral(" found so far...");
    ProgressTexts t;
    t.totalSize = SizeText(static_cast<double>(p.TotalBytes)) + soFar;
    t.folders = CountText(p.FolderCount) + QStringLiteral(" Subfolders") + soFar;
    t.files = CountText(p.FileCount) + QStringLiteral(" Files") + soFar;
    // The status joins both counts in one line, as "<files> Files in <folders> Subfolders found so
    // far...".
    t.status = CountText(p.FileCount) + QStringLiteral(" Files in ") + CountText(p.FolderCount) +
               QStringLiteral(" Subfolders") + soFar;
    return t;
}

QString AddingRowsText(const QString& panelText, std::uint64_t rowNumber) {
    return panelText + QStringLiteral(" Adding Results to List (") + CountText(rowNumber) +
           QStringLiteral(")");
}

QString PathText(const std::string& raw) {
    // The explicit length decodes exactly raw.size() bytes, so a NUL inside the string does not
    // end the text early.
    return QString::fromLocal8Bit(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace kes::FolderScanTexts
