// The System tab on this machine and on drives with given figures. With
// KES_SCREENSHOT_DIR set, the page at its minimum size is saved there as
// SystemTab.png for a person to look at (run it under xvfb-run).
#include "HostFacts.h"
#include "common/LayoutTwips.h"
#include "platform/BoundedCall.h"
#include "platform/SystemFacts.h"
#include "platform/Volumes.h"
#include "support/ScriptedMessages.h"
#include "system/StorageTotals.h"
#include "system/SystemTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace kes;
using kes::test::DfFor;
using kes::test::RunCommand;

namespace {

// A bar is 5,295 by 195 layout twips: 353 by 13 pixels with the design
// font, more with a larger one.
int BarWidth() { return LayoutTwipsToPixelsX(5295); }
int BarHeight() { return LayoutTwipsToPixelsY(195); }

// A count with a comma between groups of three digits, as the C locale writes it.
QString Grouped(std::uint64_t n) {
    // Inserts from the right in steps of three: 1048576 gets a comma at 4 ("1048,576"), then at 1
    // ("1,048,576"). Below 1000 the loop never runs.
    QString digits = QString::number(n);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

// The bars are plain widgets, so their colour is the Window role of their palette.
QColor Fill(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

// A drive the test describes: type, figures and volume facts.
class GivenVolumes : public VolumeServices {
public:
    int type = platform::DRIVE_FIXED;
    // Left empty, DiskFreeSpace reports no figures, as for a drive with no medium.
    std::optional<platform::SpaceFigures> space;
    std::optional<platform::VolumeFacts> volume;
    QString CurrentDriveRoot() override { return QStringLiteral("/given/"); }
    int DriveType(const QString&) override { return type; }
    std::optional<platform::SpaceFigures> DiskFreeSpace(const QString&) override { return space; }
    std::optional<platform::VolumeFacts> VolumeInformation(const QString&) override {
        return volume;
    }
    // Relabelling always fails here.
    bool SetVolumeLabel(const QString&, const QString*) override { return false; }
};

} // namespace

// Each test gets a fresh tab from init, shown at its minimum size, and destroyed in cleanup.
class SystemTabTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SystemTab> tab;

    // Setting the index a combo already has emits no change, so the same index calls Drive1_Change
    // directly. Either way the panel is filled for the chosen drive.
    void SelectDrive(const QString& mountPoint) {
        const int i = tab->Drive1->findData(mountPoint);
        QVERIFY2(i >= 0, qPrintable(mountPoint));
        if (tab->Drive1->currentIndex() == i)
            tab->Drive1_Change();
        else
            tab->Drive1->setCurrentIndex(i); // the change runs Drive1_Change
    }

private slots:
    void init() {
        tab = std::make_unique<SystemTab>();
        tab->resize(tab->minimumSize());
        tab->show();
        // Waiting until the window is exposed gives real geometry for the size checks and grabs.
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
    }
    void cleanup() { tab.reset(); }

    void minimumSizeAndBars() {
        // At 15 twips a pixel this is 435 by 581; a larger font scales both up.
        QCOMPARE(tab->minimumSize(),
                 QSize(LayoutTwipsToPixelsX(6525), LayoutTwipsToPixelsY(8715)));
        // Never smaller than designed, whatever the font.
        QVERIFY(tab->minimumWidth() >= 435 && tab->minimumHeight() >= 581);
        // Each outer bar is the whole and its inner bar the used part, a child placed at the outer
        // bar's origin.
        QWidget* outers[] = {tab->picAllDisk, tab->picDriveTotal[0], tab->picDriveTotal[1],
                             tab->picDriveTotal[2]};
        QWidget* inners[] = {tab->picAllUsed, tab->picDriveFree[0], tab->picDriveFree[1],
                             tab->picDriveFree[2]};
        const QColor used[] = {QColor(128, 0, 128), QColor(0, 0, 255), QColor(128, 0, 128),
                               QColor(0, 128, 0)};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(outers[i]->size(), QSize(BarWidth(), BarHeight()));
            QCOMPARE(inners[i]->parentWidget(), outers[i]);
            QCOMPARE(inners[i]->pos(), QPoint(0, 0));
            QCOMPARE(Fill(outers[i]), QColor(192, 192, 255));
            QCOMPARE(Fill(inners[i]), used[i]);
        }
        for (auto* key : tab->fraKey) {
            const auto labels = key->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(),
                                [](QLabel* l) { return l->text() == "Key"; }));
        }
    }

    void computerSectionOnThisMachine() {
        // IsNTFamily is false until FillComputerSection has run and true afterwards.
        QCOMPARE(tab->IsNTFamily(), false);
        tab->FillComputerSection();
        // The computer name is shown with two leading backslashes before the node name that uname
        // reports.
        QCOMPARE(tab->txtComputer->text(),
                 QStringLiteral("\\\\") + QString::fromStdString(RunCommand("uname -n")));
        QCOMPARE(tab->txtOS->text(), QString::fromStdString(platform::OSDescription()));
        QVERIFY(tab->txtOS->text().endsWith(" (" + QString::fromStdString(RunCommand("uname -r")) +
                                            ")"));
        QCOMPARE(tab->OSShortName(), QStringLiteral("Linux"));
        QCOMPARE(tab->IsNTFamily(), true);

        const StorageTotals t = ComputeStorageTotals();
        QVERIFY(t.ok && t.total > 0);
        // The hidden field holds the raw byte total, which other code reads back
        // (aDriveLargerThanTheSystemIsNotClamped does).
        QCOMPARE(tab->txtTotalSystemSpace->text(), QString::number(t.total));
        QVERIFY(tab->txtTotalSystemSpace->isHidden());
        QVERIFY2(tab->txtDiskTotal->text().endsWith(" (" + Grouped(t.total) + " bytes)"),
                 qPrintable(tab->txtDiskTotal->text()));
        QVERIFY(tab->txtDiskUsage[0]->text().endsWith(" bytes)"));
        QVERIFY(tab->txtDiskUsage[1]->text().endsWith(" bytes)"));

        const double usedPercent = double(t.total - t.free) / double(t.total) * 100;
        const QString caption = tab->lblComputer[4]->text();
        QVERIFY2(caption.endsWith("%  of System Storage Utilized"), qPrintable(caption));
        // The caption percentage and the bar width come from rounded figures, so they are allowed
        // one percent and two pixels of difference.
        QVERIFY(std::abs(caption.section('%', 0, 0).toInt() - usedPercent) <= 1);
        QVERIFY(std::abs(tab->picAllUsed->width() - usedPercent / 100 * BarWidth()) <= 2);
        QVERIFY(tab->picAllDisk->toolTip().endsWith("% Free of Total Available Capacity"));
        // The tooltip is the caption up to and including the character after "%": for "33%  of
        // ..." that is "33% ".
        QCOMPARE(tab->picAllUsed->toolTip(), caption.left(caption.indexOf('%') + 2));

        // Filling again does not pile the words up.
        tab->FillComputerSection();
        QCOMPARE(tab->lblComputer[4]->text(), caption);
    }

    void driveListShowsEveryMountPoint() {
        const auto drives = platform::LogicalDrives();
        QVERIFY(drives);
        // The combo has exactly one entry per logical drive. Each entry's data is the mount point,
        // and its text adds the label in brackets when there is one.
        QCOMPARE(tab->Drive1->count(), int(drives->size()));
        for (const auto& d : *drives) {
            const QString point = QString::fromStdString(d.mountPoint);
            const int i = tab->Drive1->findData(point);
            QVERIFY2(i >= 0, qPrintable(point));
            const QString label = QString::fromStdString(d.label);
            QCOMPARE(tab->Drive1->itemText(i),
                     label.isEmpty() ? point : point + " [" + label + "]");
        }
    }

    void drivePanelOfTheRootAgreesWithDf() {
        tab->FillComputerSection();
        tab->InitSystemTab();
        SelectDrive("/");
        // df is the independent reference for the root file system's size, used and available
        // bytes.
        const auto df = DfFor("/");
        QVERIFY(df);
        QCOMPARE(tab->DriveInfo()->Drive(), QStringLiteral("/"));
        QVERIFY2(tab->DriveInfo()->Present(), qPrintable(tab->txtDrv[7]->text()));
        QVERIFY2(tab->txtDrv[2]->text().endsWith(" (" + Grouped(df->size) + " bytes)"),
                 qPrintable(tab->txtDrv[2]->text()));
        // stat -f reports the maximum file name length in this format, and the panel has to show
        // the same number.
        QCOMPARE(tab->txtDrv[5]->text(), QString::fromStdString(RunCommand("stat -f -c %l /")));
        QCOMPARE(tab->txtDrv[6]->text(),
                 QString::fromStdString(RunCommand("findmnt -n -o FSTYPE /")));
        QCOMPARE(tab->txtDrv[10]->text(), QStringLiteral("True"));
        for (int i : {8, 9})
            QVERIFY(tab->txtDrv[i]->text() == "True" || tab->txtDrv[i]->text() == "False");
        QVERIFY(!tab->txtDrv[0]->text().isEmpty());
        for (int i = 2; i <= 7; ++i)
            QVERIFY(tab->txtDiskUsage[i]->text().endsWith(" bytes)"));
        // The second pair of usage fields repeats the first pair.
        QCOMPARE(tab->txtDiskUsage[4]->text(), tab->txtDiskUsage[2]->text());
        QCOMPARE(tab->txtDiskUsage[5]->text(), tab->txtDiskUsage[3]->text());

        // df's used is size minus free blocks, so this is the share the drive's own bar shows.
        const double used = double(df->size - df->free()) / double(df->size) * 100;
        const QString c12 = tab->lblDrv[12]->text();
        QVERIFY2(c12.endsWith("%   Utilization of This Drive's Capacity"), qPrintable(c12));
        QVERIFY(std::abs(c12.section('%', 0, 0).toInt() - used) <= 1);
        QVERIFY(std::abs(tab->picDriveFree[1]->width() - used / 100 * BarWidth()) <= 2);
        // Size minus available also counts blocks that are reserved and not available, so the
        // third bar can be longer than the second.
        const double notAvailable = double(df->size - df->avail) / double(df->size) * 100;
        QVERIFY(tab->lblDrv[13]->text().endsWith("%   Utilization of Available Capacity"));
        QVERIFY(std::abs(tab->picDriveFree[2]->width() - notAvailable / 100 * BarWidth()) <= 2);
        QVERIFY(tab->picDriveTotal[1]->toolTip().endsWith("%  "));
        QVERIFY(tab->lblDrv[11]->text().endsWith("%  of Total System Capacity"));
    }

    void aDriveThatIsNotThere() {
        tab->FillComputerSection();
        tab->InitSystemTab();
        SelectDrive("/");
        // Pointing the drive object at a path with no mount, then refilling, shows the not-mapped
        // placeholders and empties every figure and bar.
        tab->DriveInfo()->SetDrive("/no/such/drive");
        tab->FillDrivePanel();
        QCOMPARE(tab->txtDrv[0]->text(), QStringLiteral("[Drive Not Mapped]"));
        QCOMPARE(tab->txtDrv[7]->text(), QStringLiteral("No Root Directory"));
        for (int i : {1, 2, 5, 6, 8, 9, 10})
            QVERIFY(tab->txtDrv[i]->text().isEmpty());
        for (int i = 2; i <= 7; ++i)
            QVERIFY(tab->txtDiskUsage[i]->text().isEmpty());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tab->picDriveFree[i]->width(), 0);
            QVERIFY(tab->lblDrv[11 + i]->text().isEmpty());
        }
    }

    void placeholdersByDriveType() {
        struct Case {
            int type;
            const char* label;
            const char* typeText;
        } cases[] = {
            {platform::DRIVE_CDROM, "[Disc Not Present]", "CD-ROM"},
            {platform::DRIVE_REMOVABLE, "[Disk Not Present]", "Removable"},
            {platform::DRIVE_NO_ROOT_DIR, "[Drive Not Mapped]", "No Root Directory"},
            {platform::DRIVE_REMOTE, "", "Remote"},
        };
        tab->FillComputerSection();
        for (const auto& c : cases) {
            GivenVolumes v;
            // Any figures make the drive present, so the panel starts out full before the medium
            // is taken away.
            v.space = platform::SpaceFigures{1, 2, 3, 0};
            v.volume = platform::VolumeFacts{"OLD", 1, 255, 3, "ext4"};
            tab->InitSystemTab(v); // a drive that was there: the panel is full
            QCOMPARE(tab->txtDrv[6]->text(), QStringLiteral("ext4"));
            v.type = c.type;
            // With the figures gone, Refresh re-queries and the drive counts as absent. Each type
            // then shows its own placeholder name, and a remote drive shows none.
            v.space.reset(); // the medium is taken out
            tab->DriveInfo()->Refresh();
            tab->FillDrivePanel();
            QCOMPARE(tab->txtDrv[0]->text(), QString(c.label));
            QCOMPARE(tab->txtDrv[7]->text(), QString(c.typeText));
            for (int i : {1, 2, 5, 6, 8, 9, 10})
                QVERIFY(tab->txtDrv[i]->text().isEmpty());
            for (int i = 0; i < 3; ++i)
                QCOMPARE(tab->picDriveFree[i]->width(), 0);
        }
    }

    void aDriveLargerThanTheSystemIsNotClamped() {
        tab->FillComputerSection();
        const double system = tab->txtTotalSystemSpace->text().toDouble();
        QVERIFY(system > 0);
        GivenVolumes v;
        v.type = platform::DRIVE_REMOTE;
        // The drive is twice the system total, so it expects 200 percent of system capacity, a
        // -100 free tip and a bar twice the width.
        const auto big = static_cast<std::uint64_t>(system * 2);
        v.space = platform::SpaceFigures{big / 2, big / 2, big, 0};
        v.volume = platform::VolumeFacts{"NET", 0xBEEF, 255, 3, "nfs4"};
        tab->InitSystemTab(v);
        QCOMPARE(tab->lblDrv[11]->text(), QStringLiteral("200%  of Total System Capacity"));
        QCOMPARE(tab->picDriveTotal[0]->toolTip(), QStringLiteral("-100%  "));
        QCOMPARE(tab->picDriveFree[0]->width(), 2 * BarWidth());
        // Serial 0xBEEF appears as two four-digit hex halves joined by a dash.
        QCOMPARE(tab->txtDrv[1]->text(), QStringLiteral("0000-BEEF"));
        QCOMPARE(tab->txtDrv[0]->text(), QStringLiteral("NET"));
        QCOMPARE(tab->lblDrv[12]->text(),
                 QStringLiteral("50%   Utilization of This Drive's Capacity"));
        // Half the drive is used. With a 353-pixel bar the half is 176.5, shown as 177.
        QCOMPARE(tab->picDriveFree[1]->width(), (BarWidth() + 1) / 2);
    }

    void synchronizeShowsTheToDoMessageOncePerCheck() {
        test::ScriptedMessages script;
        // Each check shows one To Do box and unchecking shows none, so exactly two boxes are
        // expected, both with the information icon.
        script.expect("To Do", MsgAnswer::Ok, "Select the drive in the folderview in Drive1");
        tab->chkDrvFollowFldr->click();
        QVERIFY(tab->chkDrvFollowFldr->isChecked());
        tab->chkDrvFollowFldr->click(); // unchecking says nothing
        script.expect("To Do", MsgAnswer::Ok, "Select the drive in the folderview in Drive1");
        tab->chkDrvFollowFldr->click();
        QVERIFY(script.allShown());
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(int(script.shown().size()), 2);
        QCOMPARE(script.shown()[0].icon, MsgIcon::Information);
    }

    void refreshReadsTheDriveListAgain() {
        tab->FillComputerSection();
        tab->InitSystemTab();
        SelectDrive("/");
        // An entry added by hand is dropped when Refresh rebuilds the list from the mounts, and
        // the selection stays on "/".
        tab->Drive1->addItem("/stale", "/stale"); // a drive that has gone meanwhile
        tab->cmdDrvRefresh->click();
        QCOMPARE(tab->Drive1->findData("/stale"), -1);
        QCOMPARE(tab->Drive1->currentData().toString(), QStringLiteral("/"));
        QCOMPARE(tab->DriveInfo()->Drive(), QStringLiteral("/"));
    }

    // A drive whose volume does not answer (here: an earlier query of it
    // that is stuck) shows as not present at once; the window goes on.
    void aDriveThatDoesNotAnswerDoesNotFreezeThePage() {
        namespace fs = std::filesystem;
        using namespace std::chrono;
        char tmpl[] = "/tmp/kes-stuck-XXXXXX";
        QVERIFY(mkdtemp(tmpl));
        const std::string dir = tmpl;
        const std::string mountPoint = dir + "/drive";
        const std::string fifo = dir + "/pipe";
        fs::create_directory(mountPoint);
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        // Declared before the mount so that it is destroyed after it: the tmpfs is detached before
        // its folder is removed.
        auto cleanup = qScopeGuard([&] { fs::remove_all(dir); });
        test::ScopedMount ram("none", mountPoint, "tmpfs", 0, "size=1m");
        // Mounting needs privileges; without them the test is skipped, not failed.
        if (!ram.ok())
            QSKIP(qPrintable(QString::fromStdString("cannot mount here: " + ram.error())));

        // Opening a FIFO for reading blocks until a writer opens it. This call stays running under
        // the mount point's key until the loop below opens the write end.
        auto stuck = platform::StartCall(mountPoint, [fifo] {
            int fd = open(fifo.c_str(), O_RDONLY);
            if (fd >= 0) close(fd);
            return 0;
        });
        tab->FillComputerSection();
        tab->InitSystemTab();
        tab->cmdDrvRefresh->click(); // the new mount joins the list
        const QString point = QString::fromStdString(mountPoint);
        const auto t0 = steady_clock::now();
        SelectDrive(point);
        // Choosing the drive has to come back within a second instead of waiting behind the stuck
        // call.
        QVERIFY(steady_clock::now() - t0 < milliseconds(1000));
        QVERIFY(!tab->DriveInfo()->Present());
        // The drive type is still shown while its figures are not.
        QCOMPARE(tab->txtDrv[7]->text(), QStringLiteral("RAM Disk"));
        QVERIFY(tab->txtDrv[2]->text().isEmpty());
        QCOMPARE(tab->picDriveFree[1]->width(), 0);

        // Once it answers again, Refresh shows it.
        bool released = false;
        for (int i = 0; i < 500 && !released; ++i) {
            // A non-blocking open for writing fails while no reader has the FIFO open. The loop
            // retries every 10 ms for up to about 5 seconds.
            const int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) {
                close(w);
                released = true;
            } else {
                std::this_thread::sleep_for(milliseconds(10));
            }
        }
        QVERIFY(released);
        QCOMPARE(stuck.WaitUntil(steady_clock::now() + seconds(5)), std::optional<int>(0));
        // Waits until the call is no longer registered as running, so Refresh does not find it
        // busy.
        for (int i = 0; i < 500 && platform::IsCallRunning(mountPoint); ++i)
            std::this_thread::sleep_for(milliseconds(10));
        tab->cmdDrvRefresh->click();
        QVERIFY(tab->DriveInfo()->Present());
        QCOMPARE(tab->txtDrv[6]->text(), QStringLiteral("tmpfs"));
        // The tmpfs was mounted with size=1m, which is 1,048,576 bytes.
        QCOMPARE(tab->txtDrv[2]->text(), QStringLiteral("1.00 MB (1,048,576 bytes)"));
    }

    // Every control lies inside the page at its minimum size, none covers
    // another, and every text fits its control.
    void nothingIsClippedAtTheMinimumSize() {
        tab->FillComputerSection();
        tab->InitSystemTab();
        SelectDrive("/");
        // The layout's own minimum has to fit within the page's minimum, otherwise the layout
        // would squeeze controls.
        const QSize needed = tab->layout()->minimumSize();
        QVERIFY2(needed.width() <= tab->minimumWidth() && needed.height() <= tab->minimumHeight(),
                 qPrintable(QString("%1 x %2").arg(needed.width()).arg(needed.height())));
        const QRect page = tab->rect();
        std::vector<std::pair<QWidget*, QRect>> placed;
        // The used bars are drawn inside their outer bars, clipped by them.
        const QSet<QWidget*> usedBars = {tab->picAllUsed, tab->picDriveFree[0],
                                         tab->picDriveFree[1], tab->picDriveFree[2]};
        for (QWidget* w : tab->findChildren<QWidget*>()) {
            // Hidden widgets take no room, and the used bars lie inside their outer bars on
            // purpose.
            if (!w->isVisible() || usedBars.contains(w)) continue;
            const QRect r(w->mapTo(tab.get(), QPoint(0, 0)), w->size());
            QVERIFY2(page.contains(r),
                     qPrintable(w->metaObject()->className() + QString(" ") +
                                QString::number(r.x()) + "," + QString::number(r.y())));
            QString text;
            int room = w->width();
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                text = e->text();
                room -= 8; // frame and text margins
            }
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // Buttons are judged by their size hint, which already includes the frame and
                // text.
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
            }
            if (!text.isEmpty())
                QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= room, qPrintable(text));
            // Only direct children of the page are checked for overlap, since nested widgets lie
            // inside their parents.
            if (w->parentWidget() == tab.get()) placed.push_back({w, r});
        }
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                QVERIFY2(!placed[i].second.intersects(placed[j].second),
                         qPrintable(placed[i].first->metaObject()->className() + QString(" / ") +
                                    placed[j].first->metaObject()->className()));
    }

    void screenshot() {
        const QString dir = qEnvironmentVariable("KES_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("set KES_SCREENSHOT_DIR to save the page as a picture");
        tab->FillComputerSection();
        tab->InitSystemTab();
        SelectDrive("/");
        // Lets pending paint events run so that the grab shows the filled page.
        QTest::qWait(100);
        QVERIFY(tab->grab().save(QDir(dir).filePath("SystemTab.png")));
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(SystemTabTest)
#include "SystemTab_qtest.moc"
