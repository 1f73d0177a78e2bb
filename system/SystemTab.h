#pragma once
// The System tab: the computer's name, operating system and capacity of all
// fixed drives with one graph, and the drive panel for the drive chosen in
// Drive1 with its details and three graphs. The main window puts it as page
// 0 and runs FillComputerSection whenever the page is shown.
#include "system/DriveGraph.h"
#include "system/StorageTotals.h"
#include "system/cDriveInfo.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kes {

class SystemTab : public QWidget {
    Q_OBJECT
public:
    // Minimum size of the page, in twips.
    static constexpr int kMinWidthTwips = 6525;
    static constexpr int kMinHeightTwips = 8715;

    explicit SystemTab(QWidget* parent = nullptr);
    ~SystemTab() override;

    // A new drive object on the current directory's drive, and the drive
    // panel filled from it. Run at start-up; FillComputerSection should have
    // run before (graph 0 divides by the system total). Tests hand in
    // volumes with given figures.
    void InitSystemTab(VolumeServices& volumes = HostVolumes());
    // Name, operating system, system totals and the all-drives graph.
    void FillComputerSection();
    // The drive panel from the drive object.
    void FillDrivePanel();

    // Draws one graph: UsedSize of DrvSize, the inner surface's width and
    // both tool tips, and the used text as lblPerOf's caption.
    void UpdateDriveFreeGraphs(double DrvSize, double UsedSize, QWidget* picGraphTot,
                               QWidget* PicGraphUsed, QLabel* lblPerOf);
    // The fixed drives added up: total and free as decimal text ("Unable to
    // calculate" when the drive list cannot be read) and the free share.
    // Also draws the all-drives graph and writes txtTotalSystemSpace.
    StorageTotals GetStorageTotals(QString& totalText, QString& freeText,
                                   std::int16_t& percentFree);
    QString GetComputerNameText() const;
    // The operating system text; sets OSShortName and IsNTFamily.
    QString GetOSDescription();

    // Set by GetOSDescription; read by the job execution.
    const QString& OSShortName() const { return osShortName_; }
    bool IsNTFamily() const { return isNTFamily_; }

    // The drive the panel shows.
    cDriveInfo* DriveInfo() const { return driveInfo_.get(); }

    // Event handlers.
    void Drive1_Change();
    void cmdDrvRefresh_Click();
    void chkDrvFollowFldr_Click();

    // Computer section.
    std::array<QLabel*, 5> lblComputer{}; // 0-3 row labels, 4 the all-drives caption
    QLineEdit* txtComputer = nullptr;
    QLineEdit* txtOS = nullptr;
    QLineEdit* txtDiskTotal = nullptr;
    QWidget* picAllDisk = nullptr;
    QWidget* picAllUsed = nullptr;
    // Key frames: 0 this drive, 1 available capacity, 2 drive vs. system, 3 all drives.
    std::array<QFrame*, 4> fraKey{};
    // 0-1 all drives, 2-3 drive vs. system, 4-5 this drive, 6-7 available.
    std::array<QLineEdit*, 8> txtDiskUsage{};
    QLineEdit* txtTotalSystemSpace = nullptr; // hidden: the system total in bytes

    // Drive panel.
    std::array<QLabel*, 16> lblDrv{}; // 0-10 and 14-15 row labels, 11-13 graph captions
    QComboBox* Drive1 = nullptr;      // entries show mount point and label; data: the mount point
    QPushButton* cmdDrvRefresh = nullptr;
    QCheckBox* chkDrvFollowFldr = nullptr;
    // 0-2 and 5-10 show; 3 and 4 stay hidden (those rows hold graphs).
    std::array<QLineEdit*, 11> txtDrv{};
    std::array<QWidget*, 3> picDriveTotal{};
    std::array<QWidget*, 3> picDriveFree{};

private:
    void buildControls();
    void buildComputerSection(QGridLayout* grid, int& row);
    void buildDrivePanel(QGridLayout* grid, int& row);
    // One graph block: row label and caption, the bar, and its key frame
    // with the used and free boxes txtDiskUsage(firstBox) and (firstBox + 1).
    void addGraph(QGridLayout* grid, int& row, QLabel* rowLabel, QLabel* caption, QWidget*& outer,
                  QWidget*& inner, DriveGraph::Rgb usedColour, int keyIndex, int firstBox,
                  const QString& usedText, const QString& freeText);
    // Fills Drive1 with the drives, selecting `select` (a mount point) when listed.
    void FillDriveList(const QString& select);
    void ClearGraph(QWidget* picGraphTot, QWidget* PicGraphUsed, QLabel* lblPerOf);

    std::unique_ptr<cDriveInfo> driveInfo_;
    QString osShortName_ = QStringLiteral("Unknown");
    bool isNTFamily_ = false;
};

} // namespace kes
