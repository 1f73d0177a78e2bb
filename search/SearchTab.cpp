/*
 * Builds the Search page in code and runs one search from start to end. RunSearch first reads the
 * controls into plain option and criteria records and clears the result list. It then runs
 * mSearch::RunSearch as the busy dialog's task. The search's thread hands its hits to a
 * SearchHitQueue through BusySearchSink, and the dialog's second callback moves them into the list
 * on the UI thread; one last MoveInto follows after the dialog returns. Afterwards the tab keeps
 * the searched folder and kind for a later Kestrane job and turns the results commands on or off
 * through SearchTabHooks.
 */
#include "search/SearchTab.h"

#include "common/AreaTexts.h"
#include "common/CancelFlags.h"
#include "common/MsgBox.h"
#include "common/frmBusy.h"
#include "common/mRegistry.h"
#include "results/ResultListView.h"
#include "results/WhenLaidOutOnScreen.h"
#include "search/SearchHitQueue.h"
#include "search/SearchTexts.h"
#include "common/mBrowseForFolders.h"
#include "common/mComboItem.h"
#include "results/ResultListTypes.h"
#include "common/mGetUserFolder.h"
#include "search/mSrchList.h"
#include "common/mStorage.h"
#include "common/mTrimNull.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kes {
namespace {

// These texts are both what the relation combo shows and what ReadSearchCriteria and the picker
// handlers compare against, so changing one changes how a relation is read.
const QString kBefore = QStringLiteral("Before");
const QString kAfter = QStringLiteral("After");
const QString kBetween = QStringLiteral("Between");

// Passes the hits on to the list's queue and the counts to the busy dialog.
class BusySearchSink final : public mSearch::SearchSink {
public:
    BusySearchSink(SearchHitQueue& queue, BusyContext& busy) : queue_(queue), busy_(busy) {}
    void OnHits(std::vector<mSearch::FolderHits>&& batch) override {
        queue_.OnHits(std::move(batch));
    }
    // The counts go two ways: to the queue, kept under its lock for Progress(), and as text to the
    // busy dialog.
    void OnProgress(const mSearch::SearchProgress& progress) override {
        queue_.OnProgress(progress);
        busy_.setStatus(SearchTexts::ProgressText(progress));
    }
    // The window takes the last rows while the search frees its walk.
    void OnAllHits() override {
        // queue_.OnAllHits only raises allHits_; AllHitsIn turns true at the first MoveInto after
        // it.
        queue_.OnAllHits();
        busy_.tickSoon();
    }

private:
    SearchHitQueue& queue_;
    BusyContext& busy_;
};

// Worked example: QDate year -1 becomes 0 and -2 becomes -1, while positive years, months and days
// pass unchanged.
mSearch::CalendarDate CalendarDateOf(const QDate& d) {
    // QDate has no year 0: its year -1 is the search's year 0.
    return {d.year() < 0 ? d.year() + 1 : d.year(), d.month(), d.day()};
}

} // namespace

// Every control exists once the constructor returns, so callers can reach the public control
// arrays at once.
SearchTab::SearchTab(QWidget* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    build();
}

// Creates every control with this page as parent and lays them out in four bands: pattern and
// location with buttons, option groups, status line, result list. Signals are connected last, once
// every array slot is filled, since the lambdas index the arrays.
void SearchTab::build() {
    auto* page = new QVBoxLayout(this);

    // Pattern, location, buttons.
    auto* where = new QGridLayout;
    // cboSrch[0] is the pattern, [1] the location and [2] the date relation; [2] is moved into the
    // date group further down.
    for (int i = 0; i < 3; ++i) cboSrch[i] = new QComboBox(this);
    cboSrch[0]->setEditable(true);
    cboSrch[0]->setInsertPolicy(QComboBox::NoInsert);
    // NamePattern treats "*.*" as matching every name, so the default search lists everything.
    cboSrch[0]->setEditText(QStringLiteral("*.*"));
    // The location combo is sized for 30 characters plus an icon, so long paths keep their room
    // whatever the list holds.
    cboSrch[1]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboSrch[1]->setMinimumContentsLength(30);
    // The relation list needs as much room before it is filled as after
    // ("Between"): the window sizes itself to the page before the lists are
    // filled.
    cboSrch[2]->setMinimumContentsLength(7);
    // cmdSrch[0] browses, [1] searches, [2] exports and [3] starts the Kestrane operation;
    // cmdSrch_Click switches on these same indices.
    for (int i = 0; i < 4; ++i) cmdSrch[i] = new QPushButton(this);
    cmdSrch[0]->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdSrch[1]->setText(QStringLiteral("Search Now"));
    cmdSrch[2]->setText(QStringLiteral("Export (F3)"));
    cmdSrch[3]->setText(QStringLiteral("Kestrane Operation"));
    where->addWidget(new QLabel(QStringLiteral("File or Folder Name:"), this), 0, 0);
    where->addWidget(cboSrch[0], 0, 1);
    where->addWidget(new QLabel(QStringLiteral("Search In:"), this), 1, 0);
    where->addWidget(cboSrch[1], 1, 1);
    where->addWidget(cmdSrch[0], 1, 2);
    where->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    // Starts at 1: the browse button sits beside the location list instead.
    for (int i = 1; i < 4; ++i) buttons->addWidget(cmdSrch[i]);
    buttons->addStretch(1);
    where->addLayout(buttons, 2, 1, 1, 2);
    page->addLayout(where);

    // Options.
    auto* options = new QHBoxLayout;
    auto* results = new QGroupBox(QStringLiteral("Show Results:"), this);
    auto* resultsLayout = new QVBoxLayout(results);
    const char* resultCaptions[] = {"Files and Folders", "Files Only", "Folders Only"};
    for (int i = 0; i < 3; ++i) {
        optSrchResults[i] = new QRadioButton(QString::fromLatin1(resultCaptions[i]), results);
        resultsLayout->addWidget(optSrchResults[i]);
    }
    // Files Only is the default, and only a Files Only search later enables "Kestrane Operation".
    optSrchResults[1]->setChecked(true);
    // A search lists either files or folders.
    optSrchResults[0]->setEnabled(false);
    options->addWidget(results);

    auto* criteria = new QGroupBox(QStringLiteral("Find Files/Folders:"), this);
    auto* criteriaLayout = new QVBoxLayout(criteria);
    const char* criteriaCaptions[] = {"Matching Criteria", "Not Matching Criteria"};
    for (int i = 0; i < 2; ++i) {
        optSrchCriteria[i] = new QRadioButton(QString::fromLatin1(criteriaCaptions[i]), criteria);
        criteriaLayout->addWidget(optSrchCriteria[i]);
    }
    optSrchCriteria[0]->setChecked(true);
    criteriaLayout->addStretch(1);
    options->addWidget(criteria);

    auto* extra = new QGroupBox(QStringLiteral("Extra Search Options:"), this);
    auto* extraLayout = new QGridLayout(extra);
    const char* extraCaptions[] = {"Subfolders", "Hidden", "Temporary", "Read Only", "System"};
    const char* extraTips[] = {"Include/Exclude Subfolders",
                               "Include/Exclude Hidden Files and Folders",
                               "Include/Exclude Temporary Files and Folders",
                               "Include/Exclude Read Only Files and Folders",
                               "Include/Exclude System Files and Folders"};
    for (int i = 0; i < 5; ++i) {
        chkSrch[i] = new QCheckBox(QString::fromLatin1(extraCaptions[i]), extra);
        chkSrch[i]->setToolTip(QString::fromLatin1(extraTips[i]));
        chkSrch[i]->setChecked(true);
        // Three rows per column: i % 3 is the row and i / 3 the column, so Subfolders, Hidden and
        // Temporary fill column 0, and Read Only and System fill column 1.
        extraLayout->addWidget(chkSrch[i], i % 3, i / 3);
    }
    options->addWidget(extra);

    auto* dates = new QGroupBox(this);
    auto* datesLayout = new QGridLayout(dates);
    chkDate = new QCheckBox(QStringLiteral("Include Date Criteria In Search"), dates);
    datesLayout->addWidget(chkDate, 0, 0, 1, 3);
    const char* dateCaptions[] = {"Modified", "Created", "Accessed"};
    for (int i = 0; i < 3; ++i) {
        optDate[i] = new QRadioButton(QString::fromLatin1(dateCaptions[i]), dates);
        // The date radios, the relation combo and the pickers all start disabled; chkDate_Click
        // turns them on together.
        optDate[i]->setEnabled(false);
        datesLayout->addWidget(optDate[i], 1, i);
    }
    optDate[0]->setChecked(true);
    cboSrch[2]->setParent(dates);
    cboSrch[2]->setEnabled(false);
    datesLayout->addWidget(cboSrch[2], 2, 0);
    for (int i = 0; i < 2; ++i) {
        dtpSrch[i] = new QDateEdit(dates);
        dtpSrch[i]->setCalendarPopup(true);
        dtpSrch[i]->setEnabled(false);
        datesLayout->addWidget(dtpSrch[i], 2, 1 + i);
    }
    options->addWidget(dates);
    options->addStretch(1);
    page->addLayout(options);

    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status:"), this));
    txtStatus5 = new QLineEdit(this);
    txtStatus5->setReadOnly(true);
    status->addWidget(txtStatus5, 1);
    page->addLayout(status);

    lvwSrch = new ResultListView(ResultModel::ListKind::Search, this);
    // The list is hidden while a search fills it; the page keeps its place.
    QSizePolicy listPolicy = lvwSrch->sizePolicy();
    listPolicy.setRetainSizeWhenHidden(true);
    lvwSrch->setSizePolicy(listPolicy);
    ResultListTypes::UseFileTypeNames(lvwSrch->resultModel());
    page->addWidget(lvwSrch, 1);

    // Export and Kestrane Operation stay off until a search leaves results.
    cmdSrch[2]->setEnabled(false);
    cmdSrch[3]->setEnabled(false);

    // Each button passes its own index, so one handler serves all four.
    for (int i = 0; i < 4; ++i)
        connect(cmdSrch[i], &QPushButton::clicked, this, [this, i] { cmdSrch_Click(i); });
    connect(chkDate, &QCheckBox::clicked, this, &SearchTab::chkDate_Click);
    for (int i = 0; i < 2; ++i)
        connect(dtpSrch[i], &QDateEdit::dateChanged, this, [this, i] {
            // settingDates_ is raised by SetPickersToToday, so setting both pickers there does not
            // run dtpSrch_Change.
            if (!settingDates_) dtpSrch_Change(i);
        });
    // With this page as their filter, eventFilter sees the focus-out of all three combos.
    for (QComboBox* combo : cboSrch) combo->installEventFilter(this);
    // A relation picked from the list applies at once, not only when the
    // list loses the focus: the second picker must be usable right after
    // "Between" was chosen.
    connect(cboSrch[2], &QComboBox::currentTextChanged, this,
            &SearchTab::ApplyRelationToSecondPicker);
}

// Only FocusOut is acted on. The base filter's result is returned (false for QObject's), so the
// combo still gets the event itself.
bool SearchTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 3; ++i)
            if (watched == cboSrch[i]) cboSrch_LostFocus(i);
    }
    return QWidget::eventFilter(watched, event);
}

// The areas and drives go in first; the documents folder and the default texts are then put on top
// of their lists.
void SearchTab::FillSearchLocations() {
    QComboBox* locations = cboSrch[1];
    mRegistry::FillAreaCombo(locations, "DDA", "DDA - ");
    mRegistry::FillAreaCombo(locations, "DAA", "DAA - ");
    mRegistry::FillAreaCombo(locations, "DSA", "DSA - ");
    mStorage::AddLocalDrives(locations);
    const std::string documents =
        mGetUserFolder::GetSpecialFolderPath(mGetUserFolder::CSIDL_PERSONAL);
    if (!documents.empty())
        mComboItem::PutPathOnTop(locations, QByteArray::fromStdString(documents));
    mComboItem::PutComboItemOnTop(cboSrch[0], QStringLiteral("*.*"));
    // Each item is put on top in turn, so the reversed loop leaves the list reading Before, After,
    // Between.
    for (const QString& relation : {kBetween, kAfter, kBefore})
        mComboItem::PutComboItemOnTop(cboSrch[2], relation);
    // Half of the list's width, as the page shows it.
    WhenLaidOutOnScreen(*lvwSrch, [list = lvwSrch] { mSrchList::SizeSearchNameColumn(*list); });
}

void SearchTab::SetPickersToToday() {
    // Without this flag, setting the first picker would run dtpSrch_Change and raise the second
    // picker's minimum to tomorrow before it is set to today.
    settingDates_ = true;
    const QDate today = QDate::currentDate();
    dtpSrch[0]->setDate(today);
    dtpSrch[1]->setDate(today);
    settingDates_ = false;
}

// Goes through cmdSrch_Click(1), so a stale area is refused here just as after a click.
void SearchTab::SearchFrom(const QByteArray& path) {
    mComboItem::PutPathOnTop(cboSrch[1], path);
    cboSrch[0]->setEditText(QStringLiteral("*.*"));
    cmdSrch_Click(1);
}

ResultModel& SearchTab::Results() const {
    return lvwSrch->resultModel();
}

bool SearchTab::HasResults() const {
    return Results().rowCountAll() > 0;
}

// Only the page's own buttons change here; the main window's commands are left to the caller.
void SearchTab::ResultsCleared() {
    cmdSrch[2]->setEnabled(false);
    cmdSrch[3]->setEnabled(false);
}

mSearch::SearchOptions SearchTab::ReadSearchOptions() const {
    mSearch::SearchOptions o;
    o.MatchCriteria = optSrchCriteria[0]->isChecked();
    // The radios are exclusive, so each choice gives one pair of flags: Files Only gives files
    // true and folders false, Folders Only the reverse, and Files and Folders both true.
    o.IncludeFiles = optSrchResults[0]->isChecked() || optSrchResults[1]->isChecked();
    o.IncludeFolders = optSrchResults[0]->isChecked() || optSrchResults[2]->isChecked();
    o.Subfolders = chkSrch[0]->isChecked();
    o.Hidden = chkSrch[1]->isChecked();
    o.Temporary = chkSrch[2]->isChecked();
    o.ReadOnly = chkSrch[3]->isChecked();
    o.System = chkSrch[4]->isChecked();
    return o;
}

mSearch::SearchState SearchTab::ReadSearchCriteria() const {
    mSearch::SearchState s;
    // The pattern goes to the search as UTF-8 bytes.
    s.Pattern = cboSrch[0]->currentText().toStdString();
    // The raw bytes of the location entry are mapped to a folder; an entry that maps to none gives
    // an empty path.
    s.Path = mRegistry::LocationFolder(mComboItem::CurrentEntryBytes(cboSrch[1]).toStdString())
                 .value_or(std::string());
    // Without date criteria the date fields keep SearchState's defaults.
    if (chkDate->isChecked()) {
        const QString relation = cboSrch[2]->currentText();
        s.Date1 = CalendarDateOf(dtpSrch[0]->date());
        // Date2 is read only for Between; Before and After use Date1 alone.
        if (relation == kBefore) {
            s.DateMode = mSearch::DateTest::Before;
        } else if (relation == kAfter) {
            s.DateMode = mSearch::DateTest::After;
        } else if (relation == kBetween) {
            s.DateMode = mSearch::DateTest::Between;
            s.Date2 = CalendarDateOf(dtpSrch[1]->date());
        }
        // Accessed is chosen whenever neither of the first two radios is checked.
        s.DateKind = optDate[0]->isChecked()   ? mSearch::TimeKind::Modified
                     : optDate[1]->isChecked() ? mSearch::TimeKind::Created
                                               : mSearch::TimeKind::Accessed;
    }
    return s;
}

void SearchTab::SetStatus(const QString& text) {
    // Each hook is optional, and every call in this file skips an unset one.
    if (hooks_.setStatusText) hooks_.setStatusText(text);
}

void SearchTab::cmdSrch_Click(int index) {
    switch (index) {
    case 0: {
        // Search Now is turned back on only when a folder was actually picked.
        if (mBrowseForFolders::BrowseIntoLocationList(owner_, cboSrch[1], true))
            cmdSrch[1]->setEnabled(true);
        break;
    }
    case 1: RunSearch(); break;
    case 2:
        if (hooks_.exportResults) hooks_.exportResults();
        break;
    case 3: KestraneOperation(); break;
    default: break;
    }
}

void SearchTab::RunSearch() {
    // A stale area is refused before anything changes, so the previous list, status and buttons
    // stay as they were.
    if (AreaTexts::RefuseStaleArea(owner_,
                                   mComboItem::CurrentEntryBytes(cboSrch[1]).toStdString()))
        return;
    txtStatus5->setText(QStringLiteral("Searching "));
    SetStatus(SearchTexts::kSearching);
    cmdSrch[0]->setEnabled(false);
    cmdSrch[2]->setEnabled(false);
    cmdSrch[3]->setEnabled(false);
    if (hooks_.enableResultsCommands) hooks_.enableResultsCommands(false);
    if (hooks_.enableKesOptions) hooks_.enableKesOptions(false);
    // The list stays hidden until the result text is set, after endFill.
    lvwSrch->hide();

    ResultModel& list = Results();
    mSrchList::ClearSearchList(list);
    const mSearch::SearchOptions options = ReadSearchOptions();
    mSearch::SearchState state = ReadSearchCriteria();
    // A job prepared from these rows works below this folder, whatever the
    // location list shows when the job is prepared.
    searchedRoot_ = state.Path;
    // Files Only is recorded as its own kind; both other choices count as searches with folders.
    searchedKind_ = optSrchResults[1]->isChecked() ? ops::SourceKind::SearchFilesOnly
                                                   : ops::SourceKind::SearchWithFolders;
    // The task and the UI callback capture queue, state and list by reference, and all three live
    // in this frame.
    SearchHitQueue queue;
    // Paired with endFill below, which comes after the last MoveInto.
    list.beginFill();

    frmBusy busy(owner_);
    busy.aniNdx = 103;
    busy.Calling = 1;
    busy.SetTask(
        [&](BusyContext& context) {
            context.setStatus(SearchTexts::kGathering);
            context.setStatus(SearchTexts::kSearching);
            BusySearchSink sink(queue, context);
            // Runs on the search's thread; a cancel reaches the search through
            // context.cancelFlag().
            mSearch::RunSearch(state, options, context.cancelFlag(), sink);
        },
        [&] {
            // Each call moves every batch that has arrived since the previous call, in arrival
            // order.
            queue.MoveInto(list);
            // Every row is in: the list lays them out now, while the search
            // frees its walk, rather than when it is shown. (A list kept
            // sorted is put in order when the search has ended, and laid out
            // after that.)
            if (queue.AllHitsIn() && list.keptSortColumn() < 0) lvwSrch->layOutRowsNow();
        });
    busy.exec();
    // A last move after the dialog returns, for batches that arrived after the callback last ran.
    queue.MoveInto(list);
    list.endFill();
    // A cancel confirmed before the task started leaves the state untouched.
    state.Cancelled = state.Cancelled || SearchCancelled.load();

    // Kept so that SearchStatusText() can report it later.
    searchStatusText_ = SearchTexts::ResultText(state);
    txtStatus5->setText(searchStatusText_);
    // Cursor at 0, so a long result shows its start.
    txtStatus5->setCursorPosition(0);
    SetStatus(searchStatusText_);

    lvwSrch->show();
    cmdSrch[0]->setEnabled(true);
    // Export needs any result; Kestrane Operation and its menu command also need a Files Only
    // search.
    if (HasResults()) {
        cmdSrch[2]->setEnabled(true);
        if (optSrchResults[1]->isChecked()) {
            cmdSrch[3]->setEnabled(true);
            if (hooks_.enableKesOptions) hooks_.enableKesOptions(true);
        }
        if (hooks_.enableResultsCommands) hooks_.enableResultsCommands(true);
    }
}

void SearchTab::KestraneOperation() {
    const ResultModel& list = Results();
    bool anyChecked = false;
    // Stops at the first checked row. If no row is checked, the message is shown and no job is
    // prepared.
    for (int row = 0; row < list.rowCountAll() && !anyChecked; ++row)
        anyChecked = list.isChecked(row);
    if (!anyChecked) {
        ShowMessage(owner_, QStringLiteral("No Items Selected For Kestrane"),
                    QStringLiteral("No Items Selected For Kestrane Operation.\r\n"
                                   "Please check items that need to be processed under Kestrane."),
                    MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // An empty searched root stays empty; any other is passed with a trailing separator added by
    // AddBackslash.
    if (hooks_.prepareKesJob)
        hooks_.prepareKesJob(searchedRoot_.empty() ? std::string()
                                                   : mTrimNull::AddBackslash(searchedRoot_),
                             searchedKind_);
}

void SearchTab::cboSrch_LostFocus(int index) {
    if (index == 0 || index == 1) {
        // The entry keeps its bytes: a location may name a folder whose name
        // is not valid UTF-8.
        if (!cboSrch[index]->currentText().isEmpty())
            mComboItem::PutPathOnTop(cboSrch[index], mComboItem::CurrentEntryBytes(cboSrch[index]));
    } else if (index == 2) {
        // Applies the same rule as a pick from the list.
        ApplyRelationToSecondPicker();
    }
}

void SearchTab::ApplyRelationToSecondPicker() {
    // Only with the date criteria on: otherwise chkDate_Click decides.
    if (!chkDate->isChecked()) return;
    // The second picker is enabled only for Between.
    dtpSrch[1]->setEnabled(cboSrch[2]->currentText() == kBetween);
}

void SearchTab::chkDate_Click() {
    const bool on = chkDate->isChecked();
    for (QRadioButton* o : optDate) o->setEnabled(on);
    cboSrch[2]->setEnabled(on);
    dtpSrch[0]->setEnabled(on);
    // The relation is checked here too, because ApplyRelationToSecondPicker returns early while
    // the box is unchecked.
    dtpSrch[1]->setEnabled(on && cboSrch[2]->currentText() == kBetween);
}

void SearchTab::dtpSrch_Change(int index) {
    const QDate first = dtpSrch[0]->date();
    if (index == 0) {
        // The second picker's minimum follows the first: a first date of day D gives a minimum of
        // D+1.
        dtpSrch[1]->setMinimumDate(first.addDays(1));
    } else if (index == 1 && dtpSrch[1]->date() < first) {
        // A second date earlier than the first jumps to the day after the first; an equal date is
        // left as it is.
        dtpSrch[1]->setDate(first.addDays(1));
    }
}

} // namespace kes

#include "moc_SearchTab.cpp"
