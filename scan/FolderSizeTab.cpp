#include "scan/FolderSizeTab.h"

#include "common/AreaTexts.h"
#include "common/CancelFlags.h"
#include "common/LayoutTwips.h"
#include "common/frmBusy.h"
#include "common/WindowServices.h"
#include "common/mRegistry.h"
#include "scan/FolderScanList.h"
#include "scan/FolderScanTexts.h"
#include "scan/TreemapView.h"
#include "results/ResultListView.h"
#include "results/WhenLaidOutOnScreen.h"
#include "common/mBrowseForFolders.h"
#include "common/mComboItem.h"
#include "scan/mFldrList.h"
#include "common/mGetUserFolder.h"
#include "scan/mSearchFolder.h"
#include "common/mStorage.h"
#include "common/mTrimNull.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QThreadPool>
#include <mutex>

namespace kes {
namespace {

// Designed places of the controls, in layout twips; the widths of the
// location list, the summary fields and the list follow the page (LayoutPage).
constexpr int kMargin = 90;
constexpr int kValueLeft = 1980; // the fields end 2,000 twips short of the page's right edge
constexpr int kValueWidth = 4500;
constexpr int kRowHeight = 360;  // the location list and the buttons
constexpr int kFirstField = 870;
constexpr int kRowPitch = 285;
constexpr int kFieldHeight = 270;
constexpr int kButtonTop = 495;
constexpr int kButtonWidth = 1440;
constexpr int kButtonPitch = 1530;
constexpr int kListTop = 3240;

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(LayoutTwipsToPixelsX(left), LayoutTwipsToPixelsY(top),
                   LayoutTwipsToPixelsX(width), LayoutTwipsToPixelsY(height));
}

// What the scan hands from its worker thread to the window.
class TabSink : public mSearchFolder::FolderScanSink {
public:
    // `tree` is built on the scan's thread from the rows and files as they
    // come, while the window takes the rows into its list; the window may
    // use it once the task has ended and treeDone() says so.
    explicit TabSink(std::shared_ptr<Treemap::Tree> tree) : tree_(std::move(tree)) {}

    // The busy dialog's context, known once the task runs on its thread.
    void attach(BusyContext* ctx) { ctx_.store(ctx); }

    void OnProgress(const mSearchFolder::FolderScanProgress& p) override {
        auto texts = FolderScanTexts::MakeProgressTexts(p);
        if (BusyContext* ctx = ctx_.load()) ctx->setStatus(texts.status);
        std::lock_guard lock(mutex_);
        progress_ = std::move(texts);
        hasProgress_ = true;
    }
    void OnSummary(const mSearchFolder::FolderScanState& state) override {
        std::lock_guard lock(mutex_);
        summary_ = state;
        hasSummary_ = true;
        panel_ = state.Cancelled ? QString(FolderScanTexts::kCancelledPanel)
                                 : FolderScanTexts::ResultPanelText(state);
    }
    // The whole table moves to the window's side at once: no row is copied.
    // The window is asked to take it now, while this thread goes on with the
    // treemap and frees the walk.
    void OnRows(mSearchFolder::FolderRowTable&& rows) override {
        tree_->Append(rows);
        {
            std::lock_guard lock(mutex_);
            lastRow_ += rows.size();
            if (rows_.empty()) {
                rows_ = std::move(rows);
            } else {
                rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                             std::make_move_iterator(rows.end()));
            }
        }
        if (BusyContext* ctx = ctx_.load()) ctx->tickSoon();
    }
    void OnFiles(FolderFileTable&& files) override {
        tree_->SetFiles(std::move(files));
        tree_->Finish();
        treeDone_ = true;
    }
    // Once the task has ended: whether the tree got its files and was finished.
    [[nodiscard]] bool treeDone() const { return treeDone_; }

    // UI thread: what arrived since the last call.
    struct Batch {
        bool hasProgress = false;
        FolderScanTexts::ProgressTexts progress;
        std::vector<mSearchFolder::FolderRow> rows;
        std::uint64_t lastRow = 0;
        QString panel;
    };
    Batch take() {
        std::lock_guard lock(mutex_);
        Batch b;
        b.hasProgress = std::exchange(hasProgress_, false);
        b.progress = progress_;
        b.rows.swap(rows_);
        b.lastRow = lastRow_;
        b.panel = panel_;
        return b;
    }
    bool summary(mSearchFolder::FolderScanState& out) {
        std::lock_guard lock(mutex_);
        if (hasSummary_) out = summary_;
        return hasSummary_;
    }
    void setAddingStatus(std::uint64_t rowNumber, const QString& panel) {
        if (BusyContext* ctx = ctx_.load())
            ctx->setStatus(FolderScanTexts::AddingRowsText(panel, rowNumber));
    }

private:
    std::shared_ptr<Treemap::Tree> tree_;
    std::atomic<bool> treeDone_{false};
    std::atomic<BusyContext*> ctx_{nullptr};
    std::mutex mutex_;
    bool hasProgress_ = false;
    FolderScanTexts::ProgressTexts progress_;
    bool hasSummary_ = false;
    mSearchFolder::FolderScanState summary_;
    QString panel_;
    std::vector<mSearchFolder::FolderRow> rows_;
    std::uint64_t lastRow_ = 0;
};

} // namespace

FolderSizeTab::FolderSizeTab(WindowServices& main, QWidget* page) : QObject(page), main_(main) {
    setObjectName("FolderSizeTab");
    lblFldrs[0] = new QLabel(FolderScanTexts::kStartingFolderLabel, page);
    place(lblFldrs[0], kMargin, kMargin, kValueLeft - kMargin, kRowHeight - 30);
    cboFldrs[0] = new QComboBox(page);
    cboFldrs[0]->setObjectName("cboFldrs0");
    cboFldrs[0]->setEditable(true);
    cboFldrs[0]->setInsertPolicy(QComboBox::NoInsert);
    place(cboFldrs[0], kValueLeft, 75, kValueWidth, kRowHeight);
    lblFldrs[0]->setBuddy(cboFldrs[0]);

    cmdFldrsCmd[0] = new QPushButton(page);
    cmdFldrsCmd[0]->setIcon(page->style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdFldrsCmd[0]->setToolTip("Browse for location to search from");
    cmdFldrsCmd[1] = new QPushButton("Run Now", page);
    cmdFldrsCmd[2] = new QPushButton("Export (F3)", page);
    cmdFldrsCmd[3] = new QPushButton("Kestrane", page);
    place(cmdFldrsCmd[0], kValueLeft, kButtonTop, 450, kRowHeight);
    for (int i = 1; i <= 3; ++i)
        place(cmdFldrsCmd[i], kValueLeft + 540 + (i - 1) * kButtonPitch, kButtonTop, kButtonWidth,
              kRowHeight);
    cmdFldrsCmd[3]->hide(); // on the page but never shown
    for (int i = 1; i <= 3; ++i) cmdFldrsCmd[i]->setEnabled(false);
    cmdFldrsCmd[1]->setDefault(true);
    for (int i = 0; i < 4; ++i)
        connect(cmdFldrsCmd[i], &QPushButton::clicked, this, [this, i] { cmdFldrsCmd_Click(i); });

    for (int i = 1; i <= 8; ++i) {
        const int y = kFirstField + (i - 1) * kRowPitch;
        lblFldrs[i] = new QLabel(FolderScanTexts::SummaryLabel(i), page);
        place(lblFldrs[i], kMargin, y, kValueLeft - kMargin, kFieldHeight);
        txtFldrs[i] = new QLineEdit(page);
        txtFldrs[i]->setObjectName(QStringLiteral("txtFldrs%1").arg(i));
        txtFldrs[i]->setReadOnly(true);
        txtFldrs[i]->setFrame(true);
        txtFldrs[i]->setTextMargins(2, 0, 2, 0);
        txtFldrs[i]->setStyleSheet("QLineEdit { padding: 0px; }");
        place(txtFldrs[i], kValueLeft, y, kValueWidth, kFieldHeight);
    }

    splitFldrs = new QSplitter(Qt::Vertical, page);
    splitFldrs->setObjectName("splitFldrs");
    splitFldrs->setChildrenCollapsible(false);
    place(splitFldrs, kMargin, kListTop, 6000, 3000);
    lvwFldrs = new ResultListView(ResultModel::ListKind::Folders, splitFldrs);
    lvwFldrs->setObjectName("lvwFldrs");
    treemap = new TreemapView(splitFldrs);
    treemap->hide();
    splitFldrs->setStretchFactor(0, 2);
    splitFldrs->setStretchFactor(1, 3);
    connectTreemap();

    WindowServices::PageHooks hooks;
    hooks.hasResults = [this] { return HasResults(); };
    hooks.list = splitFldrs;
    hooks.widthControls.push_back(cboFldrs[0]);
    for (int i = 1; i <= 8; ++i) hooks.widthControls.push_back(txtFldrs[i]);
    main_.SetPageHooks(WindowServices::TabFolders, hooks);
}

bool FolderSizeTab::HasResults() const { return cmdFldrsCmd[3]->isEnabled(); }

void FolderSizeTab::connectTreemap() {
    // Node i of the treemap is the folder list's row stored i-th: both are
    // filled from the same rows in the scan's order.
    ResultModel& model = lvwFldrs->resultModel();
    treemap->setPathProvider([&model](std::uint32_t node) {
        return node < std::uint32_t(model.rowCountAll()) ? model.storedText(node, ResultColumn::Name)
                                                         : QString();
    });
    connect(treemap, &TreemapView::folderClicked, this, [this, &model](std::uint32_t node) {
        const int row = model.rowOfStorage(node);
        if (row < 0) return;
        const QModelIndex index = model.index(row, 0);
        lvwFldrs->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lvwFldrs->scrollTo(index);
    });
    connect(lvwFldrs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &model](const QModelIndex& current) {
                if (current.isValid() && current.row() < model.rowCountAll())
                    treemap->setHighlight(model.storageIndex(current.row()));
            });
}

void FolderSizeTab::ClearTreemap() { treemap->setTree(nullptr); }

void FolderSizeTab::SetTreemapShown(bool shown) {
    if (shown == !treemap->isHidden()) return;
    treemap->setVisible(shown);
    // Newly shown, the map takes a little more than half the height.
    const int height = splitFldrs->height();
    if (shown && height > 0) splitFldrs->setSizes({height * 45 / 100, height * 55 / 100});
}

void FolderSizeTab::FillFolderLocations() {
    // Three quarters of the list's width, as the page shows it. The page
    // places the pane; the list takes the pane's whole width.
    WhenLaidOutOnScreen(*splitFldrs, [list = lvwFldrs, pane = splitFldrs] {
        mFldrList::SizeFolderNameColumn(*list, pane->contentsRect().width());
    });
    QComboBox* combo = cboFldrs[0];
    mRegistry::FillAreaCombo(combo, "DDA", "DDA - ");
    mRegistry::FillAreaCombo(combo, "DAA", "DAA - ");
    mRegistry::FillAreaCombo(combo, "DSA", "DSA - ");
    mStorage::AddLocalDrives(combo);
    const std::string docs = mGetUserFolder::GetSpecialFolderPath(mGetUserFolder::CSIDL_PERSONAL);
    if (!docs.empty()) mComboItem::PutPathOnTop(combo, QByteArray::fromStdString(docs));
    cmdFldrsCmd[1]->setEnabled(true);
}

std::string FolderSizeTab::ScanRoot(const QByteArray& entry) {
    const auto folder = mRegistry::LocationFolder(entry.toStdString());
    return folder ? mTrimNull::AddBackslash(*folder) : std::string();
}

void FolderSizeTab::ScanFrom(const QByteArray& path) {
    mComboItem::PutPathOnTop(cboFldrs[0], path);
    cmdFldrsCmd_Click(1);
}

void FolderSizeTab::setResultCommands(bool enabled) {
    cmdFldrsCmd[2]->setEnabled(enabled);
    cmdFldrsCmd[3]->setEnabled(enabled);
    main_.SetResultCommandsEnabled(enabled);
}

void FolderSizeTab::cmdFldrsCmd_Click(int index) {
    switch (index) {
    case 0: {
        if (mBrowseForFolders::BrowseIntoLocationList(main_.DialogOwner(), cboFldrs[0], false))
            cmdFldrsCmd[1]->setEnabled(true);
        break;
    }
    case 1: RunNow(); break;
    case 2:
        if (onExport) onExport();
        break;
    default: break;
    }
}

void FolderSizeTab::RunNow() {
    const QByteArray entry = mComboItem::CurrentEntryBytes(cboFldrs[0]);
    if (AreaTexts::RefuseStaleArea(main_.DialogOwner(), entry.toStdString())) return;
    cmdFldrsCmd[0]->setEnabled(false);
    setResultCommands(false);
    mFldrList::ClearFolderList(lvwFldrs->resultModel());
    ClearTreemap();
    ResultModel& model = lvwFldrs->resultModel();
    auto tree = std::make_shared<Treemap::Tree>();

    // Where to scan: the location list's entry, or a defined area's folder.
    const std::string root = ScanRoot(entry);
    for (int i = 1; i <= 8; ++i) txtFldrs[i]->clear();
    main_.SetStatusText(FolderScanTexts::kCalculatingPanel);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvwFldrs->hide();
    {
        frmBusy busy(main_.DialogOwner());
        busy.aniNdx = 103;
        busy.Calling = 2;
        auto sink = std::make_unique<TabSink>(tree);
        auto drain = [&] {
            TabSink::Batch b = sink->take();
            if (b.hasProgress) {
                txtFldrs[1]->setText(b.progress.totalSize);
                txtFldrs[2]->setText(b.progress.folders);
                txtFldrs[3]->setText(b.progress.files);
                main_.SetStatusText(b.progress.status);
            }
            if (b.rows.empty()) return;
            FolderScanList::AddScannedFolders(model, b.rows);
            sink->setAddingStatus(b.lastRow, b.panel);
            // A row's path is a block of memory of its own: a large scan's
            // are freed on another thread, not on the window's.
            QThreadPool::globalInstance()->start(
                [doomed = std::make_shared<mSearchFolder::FolderRowTable>(std::move(b.rows))] {});
        };
        busy.SetTask(
            [&](BusyContext& ctx) {
                ctx.setStatus(FolderScanTexts::kCalculatingBusy);
                sink->attach(&ctx);
                mSearchFolder::FolderScanOptions options;
                options.keepFiles = true; // the treemap shows them
                mSearchFolder::RunFolderScan(root, ctx.cancelFlag(), *sink, options);
            },
            drain);
        // A list that keeps itself sorted by a text column places the rows
        // once, when they are all in.
        model.beginFill();
        busy.exec();
        sink->attach(nullptr);
        drain();
        model.endFill();
        if (!sink->treeDone()) tree->Finish(); // a task that failed before the files
        treemap->setTree(std::move(tree));

        mSearchFolder::FolderScanState state;
        const bool haveSummary = sink->summary(state);
        if (FolderScanCancelled || !haveSummary) state.Cancelled = true;
        const auto texts = FolderScanTexts::SummaryTexts(state);
        for (int i = 1; i <= 8; ++i) txtFldrs[i]->setText(texts[i - 1]);
        main_.SetStatusText(state.Cancelled ? QString(FolderScanTexts::kCancelledPanel)
                                            : FolderScanTexts::ResultPanelText(state));
    }
    lvwFldrs->show();
    QApplication::restoreOverrideCursor();
    cmdFldrsCmd[0]->setEnabled(true);
    if (model.rowCountAll() > 0) setResultCommands(true);
    lvwFldrs->viewport()->update();
}

} // namespace kes

#include "moc_FolderSizeTab.cpp"
