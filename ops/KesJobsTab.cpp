/*
 * Builds and drives the "Kestrane Jobs" page. The constructor creates every control under the name
 * the program knows it by, hides the saving and scheduling controls, and connects the six buttons
 * and the header click. LayoutControls places everything in layout twips on every resize.
 * PrepareKesJob asks the options provider, builds rows from the checked results, appends them to
 * the shared JobListModel, sets the caption and job root for the operation, and enables Start and
 * Cancel/Clear. StartJob runs a copy of the rows inside the busy dialog and writes their states
 * back to the model. Column widths are fitted once per list, once the view is shown with a real
 * width.
 */
#include "ops/KesJobsTab.h"
#include "ops/JobTextsQt.h"

#include "common/CancelFlags.h"
#include "common/LayoutTwips.h"
#include "common/MsgBox.h"
#include "common/frmBusy.h"
#include "common/mRegistry.h"
#include "ops/BusyJobHost.h"

#include <QTimer>

#include <algorithm>
#include "ops/JobListBuild.h"
#include "ops/JobListModel.h"
#include "ops/JobTexts.h"
#include "ops/mKestraneAction.h"
#include "results/mLVSortDate.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

namespace kes::ops {

// Kept with CR LF line ends; build turns them into line feeds before showing the text.
const char* const KesJobsTab::kReviewText =
    "These are the files/folders affected by your Kestrane Options. \r\n"
    "Please take the time to review the generated results, as \r\n"
    "this is a representation of what will happen when you Start the Job.\r\n";
const char* const KesJobsTab::kClearTitle = "Cancel Kestrane Job";
const char* const KesJobsTab::kClearText =
    "Are you sure you want to cancel this job/clear results?\r\n\r\n"
    "Click \"Yes\" to cancel the Job\r\n"
    "Click \"No\" to continue\r\n";

namespace {

// Serves as Start's caption and also as the test cmdKesJobs_Click makes before it starts a job.
constexpr const char* kStartJob = "Start Job";

// Page layout, in layout twips.
constexpr int kWidthThreshold = 6515;
constexpr int kRightMargin = 2000;
constexpr int kFallbackWidth = 4515;
constexpr int kLeft = 120;
constexpr int kListTop = 1500;


// Sets the object name and returns the same pointer, so a control is created and named in one
// expression.
template <class W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

KesJobsTab::KesJobsTab(QWidget* owner, QWidget* parent)
    : QWidget(parent), owner_(owner), jobs_(new JobListModel(this)) {
    build();
}

// A page wider than 6515 twips gives the text boxes its width less 2000 (for example 8000 gives
// 6000). Any narrower page gives a fixed 4515.
int KesJobsTab::TextWidthTwips(int pageWidth) {
    return pageWidth > kWidthThreshold ? pageWidth - kRightMargin : kFallbackWidth;
}

void KesJobsTab::build() {
    setObjectName(QStringLiteral("KesJobsTab"));
    // Gives the control-array names, e.g. "cmdKesJobs_2".
    const auto indexed = [](const char* base, int i) {
        return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i);
    };

    lblKesJobs[0] =
        Named(new QLabel(QStringLiteral("Selected Job Name:"), this), indexed("lblKesJobs", 0));
    lblKesJobs[1] = Named(new QLabel(this), indexed("lblKesJobs", 1));
    lblKesJobs[2] =
        Named(new QLabel(QStringLiteral("Execute At:"), this), indexed("lblKesJobs", 2));

    auto* jobName = Named(new QLineEdit(this), indexed("txtKesJobs", 0));
    auto* jobPath = Named(new QLineEdit(this), indexed("txtKesJobs", 1));
    jobPath->setReadOnly(true);
    auto* review = Named(new QPlainTextEdit(this), indexed("txtKesJobs", 2));
    review->setReadOnly(true);
    review->setPlainText(QString::fromLatin1(kReviewText).replace(QStringLiteral("\r\n"), "\n"));
    review->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtKesJobs = {jobName, jobPath, review};

    static const struct {
        const char* caption;
        const char* tip;
    } kButtons[6] = {
        {"Save", "Save The Job"},         {"Schedule", "Schedule The Job"},
        {kStartJob, "Start The Job"},     {"Pause Job", "Pause the Job"},
        {"View Log", "View the Job Log"}, {"Cancel/Clear", "Cancel The Job"},
    };
    // Each lambda captures its own i, so a click reports its button's index. Every button starts
    // disabled until SetJobListBuilt(true).
    for (int i = 0; i < 6; ++i) {
        cmdKesJobs[i] = Named(new QPushButton(QString::fromLatin1(kButtons[i].caption), this),
                              indexed("cmdKesJobs", i));
        cmdKesJobs[i]->setToolTip(QString::fromLatin1(kButtons[i].tip));
        cmdKesJobs[i]->setEnabled(false);
        connect(cmdKesJobs[i], &QPushButton::clicked, this, [this, i] { cmdKesJobs_Click(i); });
    }

    chkKesJobs0 =
        Named(new QCheckBox(QStringLiteral("Run Immediately"), this), indexed("chkKesJobs", 0));
    chkKesJobs0->setChecked(true);
    dtpKesJobs[0] = Named(new QDateEdit(QDate::currentDate(), this), indexed("dtpKesJobs", 0));
    dtpKesJobs[1] = Named(new QTimeEdit(QTime::currentTime(), this), indexed("dtpKesJobs", 1));

    // Saving and scheduling jobs have no behaviour: their controls are there,
    // hidden, and start nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblKesJobs[0], lblKesJobs[2], txtKesJobs[0], chkKesJobs0, dtpKesJobs[0], dtpKesJobs[1],
             cmdKesJobs[0], cmdKesJobs[1], cmdKesJobs[3], cmdKesJobs[4], txtKesJobs[2]})
        w->hide();

    lvwKesJobs = Named(new QTreeView(this), QStringLiteral("lvwKesJobs"));
    jobs_->setIcons(style()->standardIcon(QStyle::SP_FileIcon),
                    style()->standardIcon(QStyle::SP_DirIcon));
    lvwKesJobs->setModel(jobs_);
    lvwKesJobs->setUniformRowHeights(true);
    lvwKesJobs->setRootIsDecorated(false);
    lvwKesJobs->setItemsExpandable(false);
    lvwKesJobs->setAllColumnsShowFocus(true);
    lvwKesJobs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwKesJobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own sorting stays off; a header click goes to lvwKesJobs_ColumnClick, which sorts the
    // model itself.
    lvwKesJobs->setSortingEnabled(false); // the header click sorts
    QHeaderView* header = lvwKesJobs->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionClicked, this, &KesJobsTab::lvwKesJobs_ColumnClick);

    LayoutControls();
}

void KesJobsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
    FitColumns();
}

void KesJobsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The layout gives the list its size once the page is shown.
    QTimer::singleShot(0, this, [this] { FitColumns(); });
}

// Buttons sit right of the text boxes. For a page 8000 twips wide, w is 6000, buttonsX is 6240 and
// buttonW is max(600, 8000 - 6240 - 120) = 1640. Buttons 0 to 2 share one place and 3 to 5
// another; of these, only Start and Cancel/Clear are shown.
void KesJobsTab::LayoutControls() {
    const int pageW = PixelsToLayoutTwipsX(width());
    const int pageH = PixelsToLayoutTwipsY(height());
    const int w = TextWidthTwips(pageW);
    const auto place = [](QWidget* c, int x, int y, int width, int height) {
        c->setGeometry(LayoutTwipsToPixelsX(x), LayoutTwipsToPixelsY(y),
                       LayoutTwipsToPixelsX(width), LayoutTwipsToPixelsY(height));
    };
    place(lblKesJobs[1], kLeft, 60, w, 255);
    place(txtKesJobs[1], kLeft, 315, w, 315);
    place(txtKesJobs[2], kLeft, 690, w, 750);
    // The hidden scheduling controls share the places of the shown ones.
    place(lblKesJobs[0], kLeft, 60, w, 255);
    place(txtKesJobs[0], kLeft, 315, w, 315);
    place(lblKesJobs[2], kLeft, 690, 1200, 255);
    place(dtpKesJobs[0], kLeft + 1200, 690, 1500, 315);
    place(dtpKesJobs[1], kLeft + 2760, 690, 1200, 315);
    place(chkKesJobs0, kLeft + 4020, 690, 1800, 315);
    const int buttonsX = kLeft + w + 120;
    const int buttonW = std::max(600, pageW - buttonsX - 120);
    for (int i : {0, 1, 2})
        place(cmdKesJobs[i], buttonsX, 315, buttonW, 375);
    for (int i : {3, 4, 5})
        place(cmdKesJobs[i], buttonsX, 765, buttonW, 375);
    // The list spans the whole width below 1500 twips, and is never shorter than 600 twips.
    place(lvwKesJobs, 0, kListTop, pageW, std::max(600, pageH - kListTop));
}

QLineEdit* KesJobsTab::JobPathBox() const {
    // Relies on txtKesJobs[1] having been created as a QLineEdit in build.
    return static_cast<QLineEdit*>(txtKesJobs[1]);
}

bool KesJobsTab::PrepareKesJob(const std::string& sourceRoot, const ResultModel& list,
                               SourceKind kind) {
    // Both early returns come before the model is touched, so a cancelled preparation changes
    // nothing.
    if (!provider_) return false;
    const KesOptions options = provider_(kind);
    if (options.Cancelled) return false;

    const std::string root = mKesJobs::AddBackslash(sourceRoot);
    const mKesJobs::BuildOutcome built =
        JobListBuild::Build(list, JobListBuild::Rows::Checked, kind, root, options);
    // Checked before appending: columns are fitted only for a list that starts empty, so rows
    // added later keep the widths already set.
    const bool firstRows = jobs_->rowCount() == 0;
    jobs_->appendRows(built.rows);
    // Fitted once the list has the size its page gives it (it may not be shown yet).
    if (firstRows) {
        fitColumnsPending_ = true;
        FitColumns();
    }

    switch (options.Operation) {
    case OperationKind::Move:
        lblKesJobs[1]->setText(QStringLiteral("Kestrane Move To:"));
        jobRoot_ = options.Target;
        break;
    case OperationKind::Copy:
        lblKesJobs[1]->setText(QStringLiteral("Kestrane Copy To:"));
        jobRoot_ = options.Target;
        break;
    case OperationKind::Delete:
        lblKesJobs[1]->setText(QStringLiteral("Kestrane Delete From:"));
        // A delete has no target, so its job root is the source root after AddBackslash.
        jobRoot_ = root;
        break;
    }
    JobPathBox()->setText(ShownPath(jobRoot_));
    // Keeps the start of a long path in view.
    JobPathBox()->setCursorPosition(0);
    SetJobListBuilt(true);
    return true;
}

void KesJobsTab::FitColumns() {
    // The folders are what a reviewer reads; the fixed texts get less room.
    static constexpr int kPercent[kJobColumnCount] = {12, 19, 25, 6, 7, 11, 9, 6, 5};
    const int width = lvwKesJobs->viewport()->width();
    // The pending flag is cleared only when a fit happens. A hidden or zero-width list stays
    // pending for the next resize or show.
    if (!fitColumnsPending_ || !lvwKesJobs->isVisible() || width <= 0) return;
    fitColumnsPending_ = false;
    // Never narrower than the column's own title.
    for (int c = 0; c < kJobColumnCount; ++c)
        lvwKesJobs->setColumnWidth(
            c, std::max(width * kPercent[c] / 100, lvwKesJobs->header()->sectionSizeHint(c)));
}

void KesJobsTab::SetJobListBuilt(bool built) {
    // The explanation, Start and Cancel/Clear are available only while a built list is shown.
    txtKesJobs[2]->setVisible(built);
    cmdKesJobs[2]->setEnabled(built);
    cmdKesJobs[5]->setEnabled(built);
}

void KesJobsTab::cmdKesJobs_Click(int index) {
    switch (index) {
    case 2:
        // If the caption is not "Start Job", the click only restores it and starts nothing.
        if (cmdKesJobs[2]->text() != QLatin1String(kStartJob)) {
            cmdKesJobs[2]->setText(QLatin1String(kStartJob));
            return;
        }
        StartJob();
        cmdKesJobs[2]->setText(QLatin1String(kStartJob));
        break;
    case 5:
        CancelClear();
        break;
    default:
        break; // Save, Schedule, Pause Job and View Log do nothing
    }
}

void KesJobsTab::StartJob() {
    // The engine works on its own copy of the rows, in the list's display
    // order; the list takes each row's state as it finishes.
    std::vector<KesJobRow> rows = jobs_->rows();
    RunSettings settings;
    settings.logFolder = mRegistry::GetLogPath();

    frmBusy busy(owner_ ? owner_ : window());
    busy.aniNdx = 101;
    busy.Calling = 4;
    BusyJobHost host(&busy);
    // Moves the row states the host has collected so far into the model. It runs before each
    // question the host asks, as the task's finishing step, and once more after the dialog closes.
    const auto applyFinished = [&] {
        for (const auto& [row, state] : host.TakeFinished())
            jobs_->setRowState(row, state);
    };
    host.SetBeforeQuestion(applyFinished);
    busy.SetTask(
        [&](BusyContext& context) {
            host.SetContext(&context);
            RunKesJob(rows, settings, OperationCancelled, host);
            host.SetContext(nullptr);
        },
        applyFinished);
    busy.exec();
    applyFinished();
    // The engine left every row's final state on its copy.
    for (std::size_t i = 0; i < rows.size(); ++i)
        jobs_->setRowState(i, rows[i].State);
    lvwKesJobs->viewport()->update();
}

void KesJobsTab::CancelClear() {
    const MsgAnswer answer =
        ShowMessage(owner_ ? owner_ : window(), QLatin1String(kClearTitle),
                    QLatin1String(kClearText), MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) return;
    jobs_->clear();
    // The hidden job-name box is cleared along with the list.
    static_cast<QLineEdit*>(txtKesJobs[0])->clear();
    SetJobListBuilt(false);
}

void KesJobsTab::lvwKesJobs_ColumnClick(int column) {
    // The list module's shared sort state: the toggle flips on every click.
    mLVSortDate::SortToggle = !mLVSortDate::SortToggle;
    // The column is stored one-based (the first column is 1). Because the toggle flips on every
    // click, even a click on a different column reverses the direction.
    mLVSortDate::SortColumn = column + 1;
    jobs_->sortByColumn(column, mLVSortDate::SortToggle);
    lvwKesJobs->viewport()->update();
}

} // namespace kes::ops

#include "moc_KesJobsTab.cpp"
