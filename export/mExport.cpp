/*
 * Runs an export from the menu command to the file on disk. The command picks the selected tab's
 * list, ExportResults asks for a path in the save dialog, and SaveListViewToFile asks whether to
 * write all rows or only checked ones, builds the row list, writes it through ResultCsv into a
 * WholeFileWriter and commits it. Status texts mark each stage, and the status returns to Ready
 * when ExportResults ends. Every failure stops with a message box; a failed open, write or commit
 * shows the writer's error number and text.
 */
#include "export/mExport.h"

#include "common/FileDialogs.h"
#include "common/MsgBox.h"
#include "common/WindowServices.h"
#include "common/mRegistry.h"
#include "export/ExportTexts.h"
#include "export/ResultCsv.h"
#include "platform/WholeFileWriter.h"
#include "results/ResultModel.h"
#include "common/mShellExecute.h"

#include <QCoreApplication>
#include <QFile>

namespace kes::mExport {
namespace T = ExportTexts;

namespace {

// Status texts are set at most once per this many rows (and for the last):
// nothing repaints before the export ends, so more would only cost time.
constexpr std::size_t kStatusEveryRows = 4096;

// Any key other than Folders or Search yields no list, which the command reports as nothing to
// export.
const ResultModel* ListOfTab(const QString& key, const ResultLists& lists) {
    if (key == QLatin1String("Folders")) return lists.folders;
    if (key == QLatin1String("Search")) return lists.search;
    return nullptr; // System, Storage, Kestrane: no result list
}

// Always returns false, so that callers can end with return Fail(...).
bool Fail(WindowServices& window, const platform::FileError& error) {
    window.SetStatusText(QString::fromLatin1(T::kErrorStatus));
    ShowMessage(window.DialogOwner(), QString::fromLatin1(kProgramTitle),
                T::FailureText(error.number, QString::fromLocal8Bit(error.text.c_str())),
                MsgIcon::Critical, MsgButtons::Ok);
    return false;
}

} // namespace

void mnuToolsExportResults_Click(WindowServices& window, int index, const ResultLists& lists) {
    const QString key = window.SelectedTabKey();
    const ResultModel* list = ListOfTab(key, lists);
    // A tab without a list and an empty list get the same message, and this check runs before
    // index is looked at.
    if (!list || list->rowCountAll() == 0) {
        ShowMessage(window.DialogOwner(), QString::fromLatin1(T::kNothingToExportTitle),
                    T::NothingToExportText(key), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Only index 0 exports; any other index returns here once the list is known to hold rows.
    if (index != 0) return;
    // `which` follows from the pointer: the folders list gives 0 and any other list gives 1.
    ExportResults(window, list == lists.folders ? 0 : 1, *list);
}

SaveFileRequest SaveRequest(int which) {
    const T::ListTexts& texts = which == 0 ? T::kFolderList : T::kSearchList;
    SaveFileRequest request;
    request.title = T::SaveDialogTitle(texts);
    request.filters = {QString::fromLatin1(T::kCsvFilter), QString::fromLatin1(T::kTxtFilter)};
    request.defaultName = QString::fromLatin1(texts.defaultName);
    // The dialog starts in the job path read through mRegistry.
    request.startFolder = QString::fromStdString(mRegistry::GetJobPath());
    request.defaultSuffix = QString::fromLatin1(T::kDefaultSuffix);
    request.confirmOverwrite = true;
    return request;
}

bool ExportResults(WindowServices& window, int which, const ResultModel& list) {
    const T::ListTexts& texts = which == 0 ? T::kFolderList : T::kSearchList;
    window.SetStatusText(T::ExportingStatus(texts));

    const SaveFileAnswer answer = ChooseSaveFile(window.DialogOwner(), SaveRequest(which));

    bool written = false;
    // When the answer's path is empty nothing is written, but the status still returns to Ready
    // below.
    if (!answer.path.isEmpty()) {
        window.SetStatusText(QString::fromLatin1(T::kWritingStatus));
        written = SaveListViewToFile(window, list, answer.path);
    }
    window.SetStatusText(QString::fromLatin1(T::kReadyStatus));
    return written;
}

bool SaveListViewToFile(WindowServices& window, const ResultModel& list, const QString& path) {
    // Handles pending events before the question box is shown.
    QCoreApplication::processEvents();

    // Both result lists show check boxes, so the question is always asked.
    const MsgAnswer which =
        ShowMessage(window.DialogOwner(), QString::fromLatin1(T::kCheckBoxesTitle), T::CheckBoxesQuestion(),
                    MsgIcon::Question, MsgButtons::YesNoCancel);
    // Cancel, or any answer other than Yes or No, ends here with no file opened.
    if (which != MsgAnswer::Yes && which != MsgAnswer::No) return false;
    const bool checkedOnly = which == MsgAnswer::Yes;

    const std::vector<int> rows = ResultCsv::IncludedRows(
        list, checkedOnly ? ResultCsv::Rows::CheckedOnly : ResultCsv::Rows::All);
    // No rows to write: after Yes this means nothing was checked, after No it means the list is
    // empty, and each case gets its own text.
    if (rows.empty()) {
        ShowMessage(window.DialogOwner(), QString::fromLatin1(T::kNoDataTitle),
                    QString::fromLatin1(checkedOnly ? T::kNoCheckedRowsText : T::kNoRowsText),
                    MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }

    // QFile::encodeName turns the path into the file system's bytes for the writer.
    platform::WholeFileWriter file(QFile::encodeName(path).toStdString());
    if (!file.Open()) return Fail(window, file.Error());
    // Sets the status on every 4096th row and on the last one: for 10000 rows that is at 4096,
    // 8192 and 10000.
    const auto progress = [&](std::size_t done) {
        if (done % kStatusEveryRows == 0 || done == rows.size())
            window.SetStatusText(T::GatheringStatus(double(done)));
    };
    const bool wrote = ResultCsv::Write(
        list, rows, [&](std::string_view bytes) { return file.Write(bytes); }, progress);
    // Shows the total row count once all rows were handed to the writer.
    window.SetStatusText(T::WritingStatus(double(rows.size())));
    // Commit runs only when every chunk was written; both a write failure and a commit failure
    // report file.Error().
    if (!wrote || !file.Commit()) return Fail(window, file.Error());

    window.SetStatusText(QString::fromLatin1(T::kCompleteStatus));
    // Yes opens the written file through the shell, using the same encoded path bytes.
    if (ShowMessage(window.DialogOwner(), QString::fromLatin1(T::kCompleteTitle), T::CompleteQuestion(path),
                    MsgIcon::Information, MsgButtons::YesNo) == MsgAnswer::Yes)
        mShellExecute::OpenWithShell(QFile::encodeName(path));
    return true;
}

} // namespace kes::mExport
