#pragma once
// The Search tab ("File Size and Search"): the search criteria, the buttons,
// the status field and the search result list lvwSrch. It runs the search
// inside the busy dialog and tells the main window what changed through
// SearchTabHooks.
//
// AttachSearchTab (SearchTabWiring.h) puts it on the main window.
#include "ops/KesJob.h"
#include "search/mSearch.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kes {

class ResultListView;
class ResultModel;

struct SearchTabHooks {
    // The first panel of the main window's status bar.
    std::function<void(const QString&)> setStatusText;
    // The Export button of the standard toolbar, the results menu and the
    // results toolbar, together.
    std::function<void(bool)> enableResultsCommands;
    // The menu command "Kestrane Operation..." (mnuKestraneKesOptions).
    std::function<void(bool)> enableKesOptions;
    // "Export (F3)": export of the search list.
    std::function<void()> exportResults;
    // "Kestrane Operation" with checked rows: builds the job list from them.
    // `sourceRoot` is the folder the listed search ran on (raw bytes, ending
    // with "/"), `kind` what that search listed.
    std::function<void(const std::string& sourceRoot, ops::SourceKind kind)> prepareKesJob;
};

class SearchTab : public QWidget {
    Q_OBJECT
public:
    // `owner` is the window that owns the busy dialog and the message boxes.
    explicit SearchTab(QWidget* owner, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(SearchTab)

    SearchTabHooks& Hooks() { return hooks_; }

    // Start-up: locations (documents folder on top, then the drives, then the
    // defined areas), the pattern "*.*", the relations, the Name column width.
    void FillSearchLocations();
    // Both date pickers to today.
    void SetPickersToToday();
    // Puts `path` (raw bytes) on top of the location list, the pattern to
    // "*.*", and searches ("File Search From Here").
    void SearchFrom(const QByteArray& path);
    [[nodiscard]] bool HasResults() const;
    // After Clear Results emptied the list: "Export (F3)" and "Kestrane
    // Operation" turn off.
    void ResultsCleared();
    [[nodiscard]] ResultModel& Results() const;

    // The plain records of a search, read from the controls.
    [[nodiscard]] mSearch::SearchOptions ReadSearchOptions() const;
    [[nodiscard]] mSearch::SearchState ReadSearchCriteria() const;
    // Handlers.
    void cmdSrch_Click(int index);
    void cboSrch_LostFocus(int index);
    void chkDate_Click();
    void dtpSrch_Change(int index);

    // The folder the listed search ran on (raw bytes), and whether it listed
    // files only. The location list may show another folder by now.
    [[nodiscard]] const std::string& SearchedRoot() const { return searchedRoot_; }
    [[nodiscard]] ops::SourceKind SearchedKind() const { return searchedKind_; }

    // The text of the last search (progress or result).
    [[nodiscard]] const QString& SearchStatusText() const { return searchStatusText_; }

    // Controls, named as the program knows them.
    std::array<QComboBox*, 3> cboSrch{};
    std::array<QPushButton*, 4> cmdSrch{};
    std::array<QRadioButton*, 3> optSrchResults{};
    std::array<QRadioButton*, 2> optSrchCriteria{};
    std::array<QCheckBox*, 5> chkSrch{};
    QCheckBox* chkDate = nullptr;
    std::array<QRadioButton*, 3> optDate{};
    std::array<QDateEdit*, 2> dtpSrch{};
    QLineEdit* txtStatus5 = nullptr; // txtStatus(5)
    ResultListView* lvwSrch = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void RunSearch();
    void KestraneOperation();
    void SetStatus(const QString& text);
    void ApplyRelationToSecondPicker();

    QWidget* owner_;
    SearchTabHooks hooks_;
    QString searchStatusText_;
    std::string searchedRoot_;
    ops::SourceKind searchedKind_ = ops::SourceKind::SearchFilesOnly;
    bool settingDates_ = false;
};

} // namespace kes
