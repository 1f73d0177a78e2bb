/*
 * Builds the export's message and status texts from fixed literals and the caller's values. Line
 * breaks inside message boxes are CR LF, and row counts go through mByteCalc::FormatCount.
 */
#include "export/ExportTexts.h"

#include "common/mByteCalc.h"

namespace kes::ExportTexts {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

// The tab key is quoted inside the text, so "Storage" gives: There are no items to export on the
// "Storage" tab.
QString NothingToExportText(const QString& tabKey) {
    return QStringLiteral("There are no items to export on the \"") + tabKey +
           QStringLiteral("\" tab.");
}

// The list texts are plain char literals, so they are read as Latin-1.
QString ExportingStatus(const ListTexts& list) {
    return QStringLiteral("Export ") + QString::fromLatin1(list.defaultName) +
           QStringLiteral("...");
}

QString SaveDialogTitle(const ListTexts& list) {
    return QStringLiteral("Save ") + QString::fromLatin1(list.subject) + QStringLiteral(" Results");
}

// Two CR LF pairs in a row leave one empty line between the question and the button instructions.
QString CheckBoxesQuestion() {
    return QStringLiteral("Checkboxes are enabled in the result list. ") + kCrLf +
           QStringLiteral("Do you wish to save only the results that have been checked?") + kCrLf +
           kCrLf + QStringLiteral("Click 'Yes' to save only checked items.") + kCrLf +
           QStringLiteral("Click 'No' to save all items, ignoring checked items.") + kCrLf +
           QStringLiteral("Click 'Cancel' to abort save operation.");
}

// The row count arrives as a double only because FormatCount takes one; callers convert their
// size_t counts.
QString GatheringStatus(double rows) {
    return QStringLiteral("Gathering data to write to file (") +
           mByteCalc::FormatCount(rows, false) + QStringLiteral(")");
}

QString WritingStatus(double rows) {
    return QStringLiteral("Writing data to file (") + mByteCalc::FormatCount(rows, false) +
           QStringLiteral(")");
}

// The path starts on its own line after the CR LF and is wrapped in single quotes.
QString CompleteQuestion(const QString& path) {
    return QStringLiteral("Export Complete. File is located at ") + kCrLf + QStringLiteral("'") +
           path + QStringLiteral("'. Would you like to open this file now?");
}

QString FailureText(int number, const QString& description) {
    return QString::number(number) + QStringLiteral(": ") + description;
}

} // namespace kes::ExportTexts
