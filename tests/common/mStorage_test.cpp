// The local drive list of the location combos, on this machine.
#include "system/HostFacts.h"
#include "system/QStringPrinter.h"
#include "platform/Volumes.h"
#include "common/mStorage.h"

#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>

#include <filesystem>

using namespace kes;
namespace fs = std::filesystem;

using kes::test::EnsureApplication;
using kes::test::Entries;


TEST(mStorage, LocalDrivesGoOnTopInTheSystemsOrderOnce) {
    EnsureApplication();
    const auto roots = mStorage::LocalDriveRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_NE(std::find(roots.begin(), roots.end(), QByteArray("/")), roots.end());

    QComboBox combo;
    combo.addItems({"/home/user/Documents", "", "DSA - Archive"});
    mStorage::AddLocalDrives(&combo);
    mStorage::AddLocalDrives(&combo); // again: no copies
    QStringList expected;
    for (const auto& r : roots)
        expected << QFile::decodeName(r);
    expected << "/home/user/Documents"
             << "DSA - Archive";
    EXPECT_EQ(Entries(combo), expected);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(mStorage, RamDisksAreNoLocation) {
    char tmpl[] = "/tmp/kes-storage-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    {
        test::ScopedMount ram("none", dir, "tmpfs", 0, "size=1m");
        if (!ram.ok()) {
            fs::remove(dir);
            GTEST_SKIP() << "cannot mount here: " << ram.error();
        }
        ASSERT_EQ(platform::GetDriveType(dir), platform::DRIVE_RAMDISK);
        const auto roots = mStorage::LocalDriveRoots();
        EXPECT_EQ(std::find(roots.begin(), roots.end(), QByteArray::fromStdString(dir)),
                  roots.end());
        const auto drives = platform::LogicalDrives();
        ASSERT_TRUE(drives);
        EXPECT_TRUE(std::any_of(drives->begin(), drives->end(), [&](const platform::DriveEntry& d) {
            return d.mountPoint == dir;
        })) << "listed as a drive, only not as a location";
    }
    fs::remove(dir);
}
