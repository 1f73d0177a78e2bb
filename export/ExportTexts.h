#pragma once
// The texts of the export: titles, questions, messages and status texts.
#include <QString>

namespace kes::ExportTexts {

// Which list is written: 0 the folder list, 1 the search list.
struct ListTexts {
    const char* subject;     // in the save dialog's title
    const char* defaultName; // proposed file name, also in the first status text
};
inline constexpr ListTexts kFolderList{"Folder Utilizaton", "Folder Size Results"};
inline constexpr ListTexts kSearchList{"Search", "Search Results"};

inline const char* const kNothingToExportTitle = "Export Results Error";
QString NothingToExportText(const QString& tabKey);

QString ExportingStatus(const ListTexts& list); // "Export Search Results..."
QString SaveDialogTitle(const ListTexts& list); // "Save Search Results"
inline const char* const kCsvFilter = "Comma Seperated Values File (*.csv)";
inline const char* const kTxtFilter = "Text Documents (*.txt)";
inline const char* const kDefaultSuffix = "csv";

inline const char* const kWritingStatus = "Writing Results to file...";
inline const char* const kReadyStatus = "Ready";

inline const char* const kCheckBoxesTitle = "Check Boxes Detected";
QString CheckBoxesQuestion();

QString GatheringStatus(double rows); // "Gathering data to write to file (1,234)"
QString WritingStatus(double rows);   // "Writing data to file (1,234)"

inline const char* const kNoDataTitle = "No data to write to file.";
inline const char* const kNoCheckedRowsText =
    "No items were checked in the results. Please check the items you wish to write to file, or "
    "select to write all items in the result set.";
inline const char* const kNoRowsText =
    "No items were written to file. Please verify that result set contains data and retry "
    "operation.";

inline const char* const kCompleteStatus = "Export Complete";
inline const char* const kCompleteTitle = "Export Completed";
QString CompleteQuestion(const QString& path);

inline const char* const kErrorStatus = "Export Error";
// "13: Permission denied"
QString FailureText(int number, const QString& description);

} // namespace kes::ExportTexts
