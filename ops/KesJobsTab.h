#pragma once
// The "Kestrane Jobs" page: the job list lvwKesJobs (the preview of what a
// job will do), the caption and path of the latest preparation, and the
// buttons that start the job or clear the list. Preparing asks the options
// provider (the "Kestrane Options" dialog in the program) and appends one row
// per checked result row; Start Job runs the rows that are not done inside
// the busy dialog.
//
// AttachKesJobsTab (app/KesJobsTabWiring.h) puts it on the main window.
#include "ops/KesJob.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace kes {
class ResultModel;
}

namespace kes::ops {

class JobListModel;

class KesJobsTab : public QWidget {
    Q_OBJECT
public:
    // Asks the user how to handle the checked rows of a list of `kind`;
    // Cancelled when the user did not submit.
    using OptionsProvider = std::function<KesOptions(SourceKind kind)>;

    // `owner` is the window that owns the busy dialog and the message boxes.
    explicit KesJobsTab(QWidget* owner, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(KesJobsTab)

    void SetOptionsProvider(OptionsProvider provider) { provider_ = std::move(provider); }
    [[nodiscard]] bool HasOptionsProvider() const { return bool(provider_); }

    // Builds job rows from the checked rows of `list`, in its display order,
    // and appends them. `sourceRoot` is the folder the search or scan ran on
    // (raw bytes). True when rows were prepared; false when there is no
    // provider or the user cancelled, and then nothing changes.
    bool PrepareKesJob(const std::string& sourceRoot, const ResultModel& list, SourceKind kind);

    // Handlers.
    void cmdKesJobs_Click(int index);
    void lvwKesJobs_ColumnClick(int column);

    [[nodiscard]] JobListModel& Jobs() const { return *jobs_; }
    // The job root of the latest preparation (raw bytes): the target of a
    // move or copy, the source root of a delete.
    [[nodiscard]] const std::string& JobRoot() const { return jobRoot_; }

    // The width of txtKesJobs(0) and (1) on a page `pageWidth` twips wide.
    [[nodiscard]] static int TextWidthTwips(int pageWidth);

    // The explanatory text of txtKesJobs(2), lines ending with CR LF.
    static const char* const kReviewText;
    static const char* const kClearTitle;
    static const char* const kClearText;

    // Controls, named as the program knows them.
    QTreeView* lvwKesJobs = nullptr;
    std::array<QLabel*, 3> lblKesJobs{};  // 0 "Selected Job Name:", 1 the caption, 2 "Execute At:"
    std::array<QWidget*, 3> txtKesJobs{}; // 0 job name, 1 the path, 2 the explanation
    std::array<QPushButton*, 6> cmdKesJobs{};
    QCheckBox* chkKesJobs0 = nullptr; // chkKesJobs(0) "Run Immediately"
    std::array<QDateTimeEdit*, 2> dtpKesJobs{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool fitColumnsPending_ = false;
    void build();
    void LayoutControls();
    void StartJob();
    void CancelClear();
    void SetJobListBuilt(bool built);
    void FitColumns(); // once per list, when it is shown with its size
    QLineEdit* JobPathBox() const;

    QWidget* owner_;
    JobListModel* jobs_ = nullptr;
    OptionsProvider provider_;
    std::string jobRoot_;
};

} // namespace kes::ops
