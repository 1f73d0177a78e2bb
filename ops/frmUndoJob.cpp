/*
 * Lists the usable journals in the log folder, previews what undoing the chosen one would do, and
 * runs that undo. Reload fills lvwRuns and keeps each row's journal path in paths_, at the index
 * stored in the row's user data. SelectedJournal maps the current row back through that index.
 * Changing the current row calls ShowPreview, which reads the journal into journal_ and lists the
 * JobUndo::PlanUndo items. RunUndo undoes that same journal_ inside the busy dialog, stores the
 * summary text in lastResult_, and calls ShowPreview again so the note shows the result above the
 * fresh plan.
 */
#include "ops/frmUndoJob.h"

#include "common/CancelFlags.h"
#include "common/MsgBox.h"
#include "common/frmBusy.h"
#include "ops/JobTextsQt.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kes::ops {
namespace {

// At most this many recent runs are offered.
constexpr std::size_t kRecentRuns = 50;

// The files a run acted on (not its folders or leave-behinds).
int FileActions(const JobJournal::Journal& journal) {
    int count = 0;
    // Only Move, Copy and Delete records count, so a run holding nothing but other records shows 0
    // in the Files column.
    for (const JobJournal::Record& r : journal.records)
        if (r.action == JobJournal::Action::Move || r.action == JobJournal::Action::Copy ||
            r.action == JobJournal::Action::Delete)
            ++count;
    return count;
}

// Forwards JobUndo's status text to the busy dialog, passed through ShownPath. It holds a
// reference, so it must not outlive the BusyContext given to the task.
class BusyUndoHost final : public JobUndo::UndoHost {
public:
    explicit BusyUndoHost(BusyContext& context) : context_(context) {}
    void SetStatus(std::string_view text) override { context_.setStatus(ShownPath(text)); }

private:
    BusyContext& context_;
};

} // namespace

frmUndoJob::frmUndoJob(QWidget* owner, std::string logFolder)
    : QDialog(owner), logFolder_(std::move(logFolder)) {
    setObjectName("frmUndoJob");
    setWindowTitle("Undo Kestrane Job");
    auto* layout = new QVBoxLayout(this);

    auto* runsLabel = new QLabel("&Recent Kestrane jobs (newest first):", this);
    layout->addWidget(runsLabel);
    lvwRuns = new QTreeWidget(this);
    lvwRuns->setObjectName("lvwRuns");
    lvwRuns->setHeaderLabels({"Date", "Operation", "Files", "Journal"});
    lvwRuns->setRootIsDecorated(false);
    lvwRuns->setAllColumnsShowFocus(true);
    lvwRuns->setMinimumHeight(140);
    runsLabel->setBuddy(lvwRuns);
    layout->addWidget(lvwRuns, 1);

    auto* previewLabel = new QLabel("&What undo will do with each item (last action first):", this);
    layout->addWidget(previewLabel);
    lvwPreview = new QTreeWidget(this);
    lvwPreview->setObjectName("lvwPreview");
    lvwPreview->setHeaderLabels({"Item", "What undo does"});
    lvwPreview->setRootIsDecorated(false);
    lvwPreview->setMinimumHeight(200);
    previewLabel->setBuddy(lvwPreview);
    layout->addWidget(lvwPreview, 2);

    lblNote = new QLabel(this);
    lblNote->setObjectName("lblNote");
    lblNote->setWordWrap(true);
    layout->addWidget(lblNote);

    auto* buttons = new QDialogButtonBox(this);
    cmdUndo = buttons->addButton("&Undo", QDialogButtonBox::AcceptRole);
    cmdUndo->setObjectName("cmdUndo");
    cmdClose = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    cmdClose->setObjectName("cmdClose");
    layout->addWidget(buttons);
    connect(cmdUndo, &QPushButton::clicked, this, &frmUndoJob::RunUndo);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Every change of the current run, including the setCurrentItem calls in Reload, rebuilds the
    // preview.
    connect(lvwRuns, &QTreeWidget::currentItemChanged, this, [this] { ShowPreview(); });

    resize(860, 560);
    // Reload runs last, once every widget exists, because selecting a row calls ShowPreview, which
    // uses lvwPreview, lblNote and cmdUndo.
    Reload();
}

void frmUndoJob::Reload() {
    // The chosen journal is read before the list is cleared, so the same run stays selected after
    // a reload if it is still listed.
    const std::string chosen = SelectedJournal();
    lvwRuns->clear();
    paths_.clear();
    for (const JobUndo::JournalListing& listing : JobUndo::ListJournals(logFolder_)) {
        // The limit counts only listed journals, so unusable ones skipped below use up none of the
        // 50 places.
        if (paths_.size() >= kRecentRuns) break;
        const JobJournal::Journal journal = JobJournal::Read(listing.path);
        if (!JobUndo::Unusable(journal).empty()) continue;
        // A journal with no start time (0) is dated by its file's modification time.
        const std::int64_t when = journal.started ? journal.started : listing.modified;
        auto* item = new QTreeWidgetItem(lvwRuns);
        item->setText(0, QDateTime::fromSecsSinceEpoch(when).toString("yyyy-MM-dd HH:mm:ss"));
        item->setText(1, ShownText(journal.operations.empty() ? "-" : journal.operations));
        item->setText(2, QString::number(FileActions(journal)));
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is shown.
        const std::size_t slash = listing.path.rfind('/');
        item->setText(3, ShownPath(listing.path.substr(slash + 1)));
        item->setToolTip(3, ShownPath(listing.path));
        // The row keeps its index into paths_, not the path itself; the push_back on the next line
        // gives the path exactly this index.
        item->setData(0, Qt::UserRole, int(paths_.size()));
        paths_.push_back(listing.path);
        if (listing.path == chosen) lvwRuns->setCurrentItem(item);
    }
    // Only the first three columns are fitted; the Journal column keeps its width.
    for (int c = 0; c < 3; ++c) lvwRuns->resizeColumnToContents(c);
    // When no row was chosen before, the first listed row becomes current, and that shows its
    // preview.
    if (!lvwRuns->currentItem() && lvwRuns->topLevelItemCount() > 0)
        lvwRuns->setCurrentItem(lvwRuns->topLevelItem(0));
    // No row became current, so no preview ran, and the preview, the Undo button and the note are
    // reset here instead.
    if (lvwRuns->topLevelItemCount() == 0) {
        lvwPreview->clear();
        cmdUndo->setEnabled(false);
        lblNote->setText("No Kestrane job has left a journal in the log folder " +
                         ShownPath(logFolder_) + ".");
    }
}

std::string frmUndoJob::SelectedJournal() const {
    // A missing row, or an index outside paths_, gives an empty path, which callers treat as
    // nothing chosen.
    const QTreeWidgetItem* item = lvwRuns ? lvwRuns->currentItem() : nullptr;
    if (!item) return {};
    const int index = item->data(0, Qt::UserRole).toInt();
    return index >= 0 && std::size_t(index) < paths_.size() ? paths_[std::size_t(index)] : std::string();
}

void frmUndoJob::ShowPreview() {
    lvwPreview->clear();
    const std::string path = SelectedJournal();
    if (path.empty()) return;
    // The journal is kept in journal_ so that RunUndo undoes exactly the journal this preview was
    // built from.
    journal_ = JobJournal::Read(path);
    QStringList notes;
    if (const std::string why = JobUndo::Unusable(journal_); !why.empty()) {
        cmdUndo->setEnabled(false);
        lblNote->setText("This journal cannot be undone: " + ShownText(why) + ".");
        return;
    }
    int acting = 0;
    bool deletes = false;
    for (const JobUndo::Item& item : JobUndo::PlanUndo(path, journal_)) {
        auto* row = new QTreeWidgetItem(lvwPreview);
        row->setText(0, ShownPath(item.path));
        row->setText(1, ShownPath(JobUndo::StepText(item)));
        row->setToolTip(0, ShownPath(item.path));
        // The count of acting items enables Undo and fills the closing note; for example, 3 acting
        // items among 5 rows gives "3 of 5 items will be changed".
        if (JobUndo::Acts(item.step)) ++acting;
        // A CannotUndo step adds the note about permanent deletes.
        if (item.step == JobUndo::Step::CannotUndo) deletes = true;
        // Steps that JobUndo::IsFine rejects get a dark red second column.
        if (!JobUndo::IsFine(item.step)) row->setForeground(1, QColor(0xA0, 0, 0));
    }
    lvwPreview->resizeColumnToContents(0);
    // The Item column is capped at half the dialog's width so the step text stays visible; an
    // 860-wide dialog caps it at 430.
    if (lvwPreview->columnWidth(0) > width() / 2) lvwPreview->setColumnWidth(0, width() / 2);
    if (deletes) notes << "Files that the job deleted are gone for good: a permanent delete cannot be undone.";
    // A damaged journal gets only the damage note; the note about an unfinished job is shown only
    // for an intact journal.
    if (journal_.damaged)
        notes << QString("The journal is damaged or cut short: it was read up to its last whole "
                         "line (%1 lines); what follows cannot be undone.")
                     .arg(journal_.wholeLines);
    else if (!journal_.finished)
        notes << "The job did not finish: what it recorded can be undone.";
    notes << QString("%1 of %2 items will be changed; nothing is ever overwritten.")
                 .arg(acting)
                 .arg(lvwPreview->topLevelItemCount());
    // The last undo result goes first, so after RunUndo it sits above the notes of the new plan.
    if (!lastResult_.isEmpty()) notes.prepend(lastResult_);
    lblNote->setText(notes.join("\n"));
    cmdUndo->setEnabled(acting > 0);
}

void frmUndoJob::RunUndo() {
    const std::string path = SelectedJournal();
    if (path.empty()) return;
    JobUndo::Summary summary;
    frmBusy busy(this);
    busy.aniNdx = 101;
    busy.Calling = 4;
    busy.SetTask([&](BusyContext& context) {
        BusyUndoHost host(context);
        // OperationCancelled is the cancel check handed to JobUndo::RunUndo; a stopped run is
        // reported through summary.cancelled.
        summary = JobUndo::RunUndo(path, journal_, OperationCancelled, host);
    });
    busy.exec();
    // For example, 4 undone, 1 already undone, 0 left and no stop gives "Undo: 4 undone, 1 already
    // undone, 0 left as they are."
    lastResult_ = QString("Undo: %1 undone, %2 already undone, %3 left as they are%4.")
                      .arg(summary.undone)
                      .arg(summary.already)
                      .arg(summary.left)
                      .arg(summary.cancelled ? " (stopped; run Undo again to go on)" : "");
    // Any item left as it is makes the box a warning; quiet skips the box, but lastResult_ is
    // still set.
    if (!quiet)
        ShowMessage(this, "Undo Kestrane Job", lastResult_,
                    summary.left ? MsgIcon::Exclamation : MsgIcon::Information, MsgButtons::Ok);
    // The preview rereads the journal, shows what remains, and puts lastResult_ at the head of the
    // note.
    ShowPreview();
}

} // namespace kes::ops

#include "moc_frmUndoJob.cpp"
