/*
 * The System tab widget: a drive chooser, a computer section (name, OS, storage totals and the
 * all-drives graph) and a panel for the chosen drive read through cDriveInfo, with three graphs. A
 * drive change refills the computer section first and then the panel. The panel reads the system
 * total back from txtTotalSystemSpace, so its first graph is drawn only after FillComputerSection
 * has put a number there. InitSystemTab selects the service's drive and fills only the panel.
 */
#include "system/SystemTab.h"

#include "common/MsgBox.h"
#include "platform/SystemFacts.h"
#include "platform/Volumes.h"
#include "common/mByteCalc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace kes {
namespace {

// Shown in place of a figure when the totals cannot be read. SizeText leaves it unchanged because
// it is not a number.
const QString kUnableToCalculate = QStringLiteral("Unable to calculate");

// A byte count as the System tab shows it: with its unit and, from 1,024
// up, the exact count in parentheses. Text that is no number stays as it is.
QString SizeText(const QString& bytes) {
    return mByteCalc::FormatByteSize(bytes, true, true, false);
}
QString SizeText(std::uint64_t bytes) {
    // Turns the count into decimal text so that both overloads go through the same formatter.
    return SizeText(QString::number(bytes));
}

QString TrueFalse(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Trailing slashes are dropped so that a root compares equal to the mount points kept as the
// combo's item data.
QString MountPointOf(const QString& root) {
    return QString::fromStdString(platform::StripTrailingSlashes(root.toStdString()));
}

// Sets the wait cursor for as long as it lives. Qt stacks override cursors, so each set needs
// exactly one restore, and copying is deleted to keep it that way.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

SystemTab::SystemTab(QWidget* parent) : QWidget(parent) {
    buildControls();
    FillDriveList(MountPointOf(QString::fromStdString(platform::CurrentDriveRoot())));
    // The signal is connected after the first fill. Even so, FillDriveList blocks signals itself.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(cmdDrvRefresh, &QPushButton::clicked, this, [this] { cmdDrvRefresh_Click(); });
    connect(chkDrvFollowFldr, &QCheckBox::toggled, this, [this] { chkDrvFollowFldr_Click(); });
}

SystemTab::~SystemTab() = default;

void SystemTab::FillDriveList(const QString& select) {
    // With signals blocked, clearing and refilling never calls Drive1_Change. A caller that wants
    // the panels updated must call it, as cmdDrvRefresh_Click does.
    const QSignalBlocker blocker(Drive1);
    Drive1->clear();
    if (const auto drives = platform::LogicalDrives()) {
        for (const auto& d : *drives) {
            const QString point = QString::fromStdString(d.mountPoint);
            const QString label = QString::fromStdString(d.label);
            // The item text adds the label in brackets when there is one. The item data stays the
            // bare mount point, which is what findData matches.
            Drive1->addItem(label.isEmpty() ? point : point + QStringLiteral(" [") + label + u']',
                            point);
        }
    }
    // findData gives -1 for a point that is not listed, which falls back to the first item.
    Drive1->setCurrentIndex(std::max(0, Drive1->findData(select)));
}

void SystemTab::InitSystemTab(VolumeServices& volumes) {
    // Replaces any cDriveInfo made before by Drive1_Change or FillDrivePanel.
    driveInfo_ = std::make_unique<cDriveInfo>(volumes);
    {
        const QSignalBlocker blocker(Drive1);
        // The selection moves only when the service's drive is in the list, and silently, so the
        // panel is filled once below.
        const int i = Drive1->findData(MountPointOf(driveInfo_->Drive()));
        if (i >= 0) Drive1->setCurrentIndex(i);
    }
    FillDrivePanel();
}

void SystemTab::Drive1_Change() {
    WaitCursor wait;
    // This runs first because it writes txtTotalSystemSpace, which FillDrivePanel reads for its
    // first graph.
    FillComputerSection();
    // Before InitSystemTab has run, a default cDriveInfo is made.
    if (!driveInfo_) driveInfo_ = std::make_unique<cDriveInfo>();
    driveInfo_->SetDrive(Drive1->currentData().toString());
    FillDrivePanel();
}

void SystemTab::cmdDrvRefresh_Click() {
    // Drives come and go on this system: the list is read again first.
    FillDriveList(Drive1->currentData().toString());
    // The refill was signal-blocked, so the panels are refreshed here for the drive now selected.
    Drive1_Change();
}

void SystemTab::chkDrvFollowFldr_Click() {
    // Unchecking shows nothing.
    if (chkDrvFollowFldr->isChecked())
        ShowMessage(this, kToDoTitle,
                    QStringLiteral("Select the drive in the folderview in Drive1"),
                    MsgIcon::Information, MsgButtons::Ok);
}

QString SystemTab::GetComputerNameText() const {
    const auto name = platform::ComputerName();
    return name ? QString::fromStdString(*name) : QStringLiteral("My Computer");
}

QString SystemTab::GetOSDescription() {
    osShortName_ = QString::fromLatin1(platform::kOSShortName);
    // The copy with progress that the job execution chooses by this flag is
    // there on every system this program runs on.
    isNTFamily_ = true;
    return QString::fromStdString(platform::OSDescription());
}

void SystemTab::FillComputerSection() {
    // The name is shown after two backslashes.
    txtComputer->setText(QStringLiteral("\\\\") + GetComputerNameText());
    txtOS->setText(GetOSDescription());
    QString total, free;
    std::int16_t percentFree = 0;
    // The total and free texts come back as plain numbers or as kUnableToCalculate. The graph and
    // txtTotalSystemSpace are already set by then.
    const StorageTotals totals = GetStorageTotals(total, free, percentFree);
    txtDiskTotal->setText(SizeText(total));
    txtDiskUsage[1]->setText(SizeText(free));
    if (totals.ok) {
        // UpdateDriveFreeGraphs has just set this label to the used tip, such as "34% ", and the
        // words are added after it. On failure ClearGraph empties the label instead, which is why
        // this happens only here.
        lblComputer[4]->setText(
            DriveGraph::Caption(lblComputer[4]->text(), DriveGraph::kSystemStorageWords));
        txtDiskUsage[0]->setText(SizeText(totals.total - totals.free));
        picAllDisk->setToolTip(DriveGraph::AllDrivesTip(percentFree));
    } else {
        // Nothing to compute with: the used text says so as the other two do.
        txtDiskUsage[0]->setText(kUnableToCalculate);
        picAllDisk->setToolTip({});
    }
}

StorageTotals SystemTab::GetStorageTotals(QString& totalText, QString& freeText,
                                          std::int16_t& percentFree) {
    const StorageTotals t = ComputeStorageTotals();
    if (!t.ok) {
        totalText = freeText = kUnableToCalculate;
        percentFree = 0;
        txtTotalSystemSpace->clear();
        ClearGraph(picAllDisk, picAllUsed, lblComputer[4]);
        return t;
    }
    txtTotalSystemSpace->setText(QString::number(t.total));
    totalText = QString::number(t.total);
    freeText = QString::number(t.free);
    // Total 1,000 and free 325 give 32.5, which rounds to 32. Free 335 gives 33.5, which rounds to
    // 34.
    percentFree = DriveGraph::PercentFree(double(t.total), double(t.free));
    UpdateDriveFreeGraphs(double(t.total), double(t.total - t.free), picAllDisk, picAllUsed,
                          lblComputer[4]);
    return t;
}

void SystemTab::UpdateDriveFreeGraphs(double DrvSize, double UsedSize, QWidget* picGraphTot,
                                      QWidget* PicGraphUsed, QLabel* lblPerOf) {
    // The outer bar's pixel width is the unit. For example, size 1,000, used 335 and width 200
    // give a used tip of "34% ", a free tip of "67%  " (66.5 rounded half away) and an inner width
    // of 67.
    const auto f = DriveGraph::Compute(DrvSize, UsedSize, picGraphTot->width());
    PicGraphUsed->setToolTip(f.usedTip);
    lblPerOf->setText(f.usedTip);
    picGraphTot->setToolTip(f.freeTip);
    // Wider than the outer bar is drawn clipped by it; the bound only keeps
    // an absurd share from overflowing the widget geometry.
    const double width = std::min(f.usedWidth, 100.0 * picGraphTot->width());
    // lround rounds halves away from zero. The inner bar takes the outer bar's height.
    PicGraphUsed->resize(static_cast<int>(std::lround(width)), picGraphTot->height());
}

void SystemTab::ClearGraph(QWidget* picGraphTot, QWidget* PicGraphUsed, QLabel* lblPerOf) {
    // At zero width the inner bar disappears, and its height stays in step with the outer bar.
    PicGraphUsed->resize(0, picGraphTot->height());
    PicGraphUsed->setToolTip({});
    picGraphTot->setToolTip({});
    lblPerOf->clear();
}

void SystemTab::FillDrivePanel() {
    if (!driveInfo_) driveInfo_ = std::make_unique<cDriveInfo>();
    cDriveInfo& d = *driveInfo_;
    // For an absent drive every drive box is cleared and the type is shown. Three types also get a
    // placeholder label, and all three graphs are cleared.
    if (!d.Present()) {
        for (QLineEdit* box : txtDrv)
            box->clear();
        // Rows 2 to 7 belong to the drive. Rows 0 and 1 are the computer section's and are kept.
        for (int i = 2; i <= 7; ++i)
            txtDiskUsage[i]->clear();
        const int type = d.DriveType();
        txtDrv[7]->setText(d.DriveTypeEx());
        switch (type) {
        case platform::DRIVE_NO_ROOT_DIR:
            txtDrv[0]->setText(QStringLiteral("[Drive Not Mapped]"));
            break;
        case platform::DRIVE_REMOVABLE:
            txtDrv[0]->setText(QStringLiteral("[Disk Not Present]"));
            break;
        case platform::DRIVE_CDROM:
            txtDrv[0]->setText(QStringLiteral("[Disc Not Present]"));
            break;
        default:
            break;
        }
        // lblDrv 11 to 13 are the labels of the three drive graphs, in order.
        for (int i = 0; i < 3; ++i)
            ClearGraph(picDriveTotal[i], picDriveFree[i], lblDrv[11 + i]);
        return;
    }

    txtDrv[0]->setText(d.Label());
    txtDrv[1]->setText(d.SerialNumberEx());

    // Each space read queries the drive again; the total is taken after it
    // so that the pair comes from one query and the difference is sound.
    const std::uint64_t free = d.FreeSpace();
    const std::uint64_t total = d.TotalSpace();

    bool haveSystemTotal = false;
    // This reads the text GetStorageTotals wrote. An empty or non-numeric text fails and clears
    // the first graph.
    const double systemTotal = txtTotalSystemSpace->text().toDouble(&haveSystemTotal);
    if (haveSystemTotal) {
        // The drive's whole size is drawn as the "used" share of the system total.
        UpdateDriveFreeGraphs(systemTotal, double(total), picDriveTotal[0], picDriveFree[0],
                              lblDrv[11]);
        // The words are added only after the update, which has set the label to the used tip.
        lblDrv[11]->setText(DriveGraph::Caption(lblDrv[11]->text(), DriveGraph::kTotalSystemWords));
    } else {
        ClearGraph(picDriveTotal[0], picDriveFree[0], lblDrv[11]);
    }

    txtDrv[2]->setText(d.FormatSize(total, true));
    txtDiskUsage[2]->setText(SizeText(total - free));
    txtDiskUsage[3]->setText(SizeText(free));

    UpdateDriveFreeGraphs(double(total), double(total - free), picDriveTotal[1], picDriveFree[1],
                          lblDrv[12]);
    lblDrv[12]->setText(DriveGraph::Caption(lblDrv[12]->text(), DriveGraph::kThisDriveWords));

    const std::uint64_t available = d.AvailableSpace();
    // The total is read again after the available space, as with the first pair, so this pair also
    // comes from one query.
    const std::uint64_t total2 = d.TotalSpace();
    UpdateDriveFreeGraphs(double(total2), double(total2 - available), picDriveTotal[2],
                          picDriveFree[2], lblDrv[13]);
    lblDrv[13]->setText(DriveGraph::Caption(lblDrv[13]->text(), DriveGraph::kAvailableWords));

    txtDrv[5]->setText(QString::number(d.MaxFilenameLength()));
    txtDrv[6]->setText(d.FileSystem());
    txtDrv[7]->setText(d.DriveTypeEx());
    txtDrv[8]->setText(TrueFalse(d.FileSystemFlag(platform::FS_VOL_IS_COMPRESSED)));
    txtDrv[9]->setText(TrueFalse(d.FileSystemFlag(platform::FILE_FILE_COMPRESSION)));
    txtDrv[10]->setText(TrueFalse(d.FileSystemFlag(platform::FILE_CASE_PRESERVED_NAMES)));

    // Rows 4 and 5 repeat the used and free texts. Rows 6 and 7 come from the available pair.
    txtDiskUsage[4]->setText(txtDiskUsage[2]->text());
    txtDiskUsage[5]->setText(txtDiskUsage[3]->text());
    txtDiskUsage[6]->setText(SizeText(total2 - available));
    txtDiskUsage[7]->setText(SizeText(available));
}

} // namespace kes

#include "moc_SystemTab.cpp"
