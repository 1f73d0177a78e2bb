// cDriveInfo's rules and texts on volumes with given figures.
#include "QStringPrinter.h"
#include "system/cDriveInfo.h"

#include <gtest/gtest.h>

#include <map>

using namespace kes;
using platform::SpaceFigures;
using platform::VolumeFacts;

namespace {

// Volumes whose answers the test sets; counts the queries.
class GivenVolumes : public VolumeServices {
public:
    // The defaults describe a fixed drive whose queries succeed, with 300 available, 400 free and
    // 1000 total.
    QString current = "/home/";
    int type = platform::DRIVE_FIXED;
    std::optional<SpaceFigures> space = SpaceFigures{300, 400, 1000, 0};
    std::optional<VolumeFacts> volume = VolumeFacts{"DATA", 0x1A2B3C4D, 255, 0x3, "ext4"};
    bool labelCanBeSet = false;
    // The counters show which reads go to the platform and which use stored figures.
    int spaceQueries = 0;
    int volumeQueries = 0;
    // Each query records the root it was given, so the tests can check what root a cDriveInfo
    // passes on.
    QString lastRoot;
    std::optional<QString> labelSet; // what SetVolumeLabel received ("<null>" for none)

    QString CurrentDriveRoot() override { return current; }
    int DriveType(const QString& root) override {
        lastRoot = root;
        return type;
    }
    std::optional<SpaceFigures> DiskFreeSpace(const QString& root) override {
        lastRoot = root;
        ++spaceQueries;
        return space;
    }
    std::optional<VolumeFacts> VolumeInformation(const QString& root) override {
        lastRoot = root;
        ++volumeQueries;
        return volume;
    }
    bool SetVolumeLabel(const QString&, const QString* label) override {
        // A null label pointer is recorded as "<null>" so the tests can tell it apart from an
        // empty text.
        labelSet = label ? *label : QStringLiteral("<null>");
        // Only a successful set changes the stored label, so the next volume query returns the new
        // one.
        if (labelCanBeSet) volume->label = label ? label->toStdString() : std::string();
        return labelCanBeSet;
    }
};

} // namespace

TEST(cDriveInfo, CreationReadsTheCurrentDirectorysDriveAsItIs) {
    GivenVolumes v;
    // Without a trailing slash, this shows that creation keeps the current drive's root as given,
    // unlike SetDrive.
    v.current = "/home"; // not normalised at creation
    cDriveInfo d(v);
    EXPECT_EQ(d.Drive(), "/home");
    EXPECT_EQ(v.lastRoot, "/home");
    EXPECT_TRUE(d.Present());
    EXPECT_EQ(d.TotalSpace(), 1000u);
    EXPECT_EQ(d.Label(), "DATA");
    EXPECT_EQ(v.spaceQueries, 1);
    EXPECT_EQ(v.volumeQueries, 1);
}

// A letter followed by a colon becomes the upper-case drive root, whatever comes after it; any
// other text gets one trailing slash unless it already ends in one, and an empty text becomes "/".
TEST(cDriveInfo, DriveIsNormalised) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"c: [SYSTEM]", "C:/"},
        {"c:", "C:/"},
        {"C:\\", "C:/"},
        {"c:\\windows", "C:/"},
        {"\\\\server\\share", "\\\\server\\share/"},
        {"", "/"},
        {"/", "/"},
        {"/media/usb", "/media/usb/"},
        {"/media/usb/", "/media/usb/"},
        {"/mnt/a:b", "/mnt/a:b/"}, // a colon that is not the second character
        {"d", "d/"},
    };
    for (const auto& c : cases) {
        GivenVolumes v;
        cDriveInfo d(v);
        d.SetDrive(c.in);
        EXPECT_EQ(d.Drive(), c.out) << c.in;
        EXPECT_EQ(v.lastRoot, c.out) << "queried with the normalised root: " << c.in;
    }
}

// The label is cut at its first NUL character, and a label that ends up empty or all blank shows
// the placeholder; the file system is read the same way but stays empty instead.
TEST(cDriveInfo, LabelAndFileSystemComeFromTheirBuffers) {
    struct Case {
        std::string label;
        const char* expected;
    } cases[] = {
        {"DATA", "DATA"},
        {"", "[Volume Name Not Set]"},
        {std::string("DATA\0junk", 9), "DATA"},
        {std::string("  MY DISK  "), "MY DISK"},
        {std::string(" A \0 ", 5), " A "},
        {std::string("\0DATA", 5), "[Volume Name Not Set]"},
        {"   ", "[Volume Name Not Set]"},
    };
    for (const auto& c : cases) {
        GivenVolumes v;
        v.volume->label = c.label;
        v.volume->fileSystem = c.label;
        cDriveInfo d(v);
        EXPECT_EQ(d.Label(), c.expected);
        const QString fsExpected = QString(c.expected) == "[Volume Name Not Set]" ? "" : c.expected;
        EXPECT_EQ(d.FileSystem(), fsExpected);
    }
}

// SerialNumber prints the 32-bit value as a signed number, so 0xFFFFFFFF reads -1; SerialNumberEx
// prints two upper-case four-digit hex groups, and a serial of 0 gives an empty text.
TEST(cDriveInfo, SerialNumberTexts) {
    struct Case {
        std::uint32_t serial;
        const char* decimal;
        const char* hex;
    } cases[] = {
        {0x1A2B3C4D, "439041101", "1A2B-3C4D"},  {0xBEEF, "48879", "0000-BEEF"},
        {0xFFFFFFFF, "-1", "FFFF-FFFF"},         {0x80000000, "-2147483648", "8000-0000"},
        {0xd77b206e, "-679796626", "D77B-206E"}, {0, "0", ""},
    };
    for (const auto& c : cases) {
        GivenVolumes v;
        v.volume->serial = c.serial;
        cDriveInfo d(v);
        EXPECT_EQ(d.SerialNumber(), c.decimal) << c.serial;
        EXPECT_EQ(d.SerialNumberEx(), c.hex) << c.serial;
    }
}

// The type is changed without a Refresh, so every read must go back to the platform; a type
// outside 0 to 6 reads "Unknown".
TEST(cDriveInfo, DriveTypeTextsAskThePlatformOnEveryRead) {
    const std::map<int, const char*> texts = {
        {0, "Unknown"}, {1, "No Root Directory"}, {2, "Removable"}, {3, "Fixed"},   {4, "Remote"},
        {5, "CD-ROM"},  {6, "RAM Disk"},          {7, "Unknown"},   {-1, "Unknown"}};
    GivenVolumes v;
    cDriveInfo d(v);
    for (const auto& [type, text] : texts) {
        v.type = type;
        EXPECT_EQ(d.DriveType(), type);
        EXPECT_EQ(d.DriveTypeEx(), text) << type;
    }
}

// A flag is set only when every one of its bits is in the word: 0x10 lacks the 0x02 bit of 0x12,
// and a flag of 0 is always set.
TEST(cDriveInfo, FileSystemFlagNeedsEveryBitOfTheFlag) {
    struct Case {
        std::uint32_t word;
        std::uint32_t flag;
        bool expected;
    } cases[] = {
        {0x8000, 0x8000, true}, {0x7FFF, 0x8000, false}, {0x12, 0x12, true}, {0x10, 0x12, false},
        {0x02, 0x12, false},    {0xFFFF, 0x12, true},    {0x0, 0x0, true},
    };
    for (const auto& c : cases) {
        GivenVolumes v;
        v.volume->flags = c.word;
        cDriveInfo d(v);
        EXPECT_EQ(d.FileSystemFlags(), c.word);
        EXPECT_EQ(d.FileSystemFlag(c.flag), c.expected) << std::hex << c.word << " " << c.flag;
    }
}

TEST(cDriveInfo, AnEjectedDriveReadsZeroButKeepsItsVolumeFactsUntilRefresh) {
    GivenVolumes v;
    cDriveInfo d(v);
    ASSERT_TRUE(d.Present());
    v.space.reset(); // the medium is taken out
    // FreeSpace queries again; the failure sets Present to false and zeroes the stored space
    // figures.
    EXPECT_EQ(d.FreeSpace(), 0u);
    EXPECT_FALSE(d.Present());
    EXPECT_EQ(d.TotalSpace(), 0u) << "a failed query leaves zeros";
    EXPECT_EQ(d.Label(), "DATA") << "the volume query did not run";
    EXPECT_EQ(d.SerialNumberEx(), "1A2B-3C4D");
    EXPECT_EQ(v.volumeQueries, 1);

    // The volume query runs only after a space query succeeds, so the count stays at 1.
    d.Refresh(); // space fails again: still no volume query
    EXPECT_EQ(v.volumeQueries, 1);
    EXPECT_EQ(d.Label(), "DATA");

    // Another drive that does not answer keeps the facts of the one before.
    d.SetDrive("/media/cdrom");
    EXPECT_FALSE(d.Present());
    EXPECT_EQ(d.FileSystem(), "ext4");
}

// A volume failure on its own clears the volume facts and Present but keeps the space figures of
// the same refresh.
TEST(cDriveInfo, AVolumeQueryFailureClearsTheVolumeFacts) {
    GivenVolumes v;
    cDriveInfo d(v);
    v.volume.reset();
    d.Refresh();
    EXPECT_FALSE(d.Present());
    EXPECT_EQ(d.TotalSpace(), 1000u) << "the space figures of the same refresh stay";
    EXPECT_EQ(d.Label(), "");
    EXPECT_EQ(d.FileSystem(), "");
    EXPECT_EQ(d.SerialNumber(), "0");
    EXPECT_EQ(d.SerialNumberEx(), "");
    EXPECT_EQ(d.MaxFilenameLength(), 0);
    EXPECT_EQ(d.FileSystemFlags(), 0u);
}

// TotalSpace returns the stored figure, while AvailableSpace and FreeSpace query again and store
// the new total along the way.
TEST(cDriveInfo, TotalSpaceIsTheFigureOfTheLastQuery) {
    GivenVolumes v;
    cDriveInfo d(v);
    v.space = SpaceFigures{30, 40, 2000, 0};
    EXPECT_EQ(d.TotalSpace(), 1000u) << "reading it does not query";
    EXPECT_EQ(v.spaceQueries, 1);
    EXPECT_EQ(d.AvailableSpace(), 30u);
    EXPECT_EQ(d.TotalSpace(), 2000u);
    v.space = SpaceFigures{5, 6, 3000, 0};
    EXPECT_EQ(d.FreeSpace(), 6u);
    EXPECT_EQ(d.TotalSpace(), 3000u);
    EXPECT_EQ(v.spaceQueries, 3);
    EXPECT_EQ(v.volumeQueries, 1) << "the space reads do not read the volume";
}

// Present is set by the last query, so a successful space read makes the drive present again even
// though the volume query failed.
TEST(cDriveInfo, SpaceReadsSetPresentFromTheSpaceQueryAlone) {
    GivenVolumes v;
    v.volume.reset();
    cDriveInfo d(v);
    EXPECT_FALSE(d.Present()) << "the volume query failed";
    EXPECT_EQ(d.AvailableSpace(), 300u);
    EXPECT_TRUE(d.Present()) << "a space read alone decides";
}

TEST(cDriveInfo, SpaceFiguresAreExact) {
    GivenVolumes v;
    // 2^60 + 1 cannot be held exactly in a double, so the differences of 1 and 2 are exact only if
    // every figure stays an integer.
    const std::uint64_t big = (1ull << 60) + 1; // beyond what a double holds exactly
    v.space = SpaceFigures{big - 2, big - 1, big, 0};
    cDriveInfo d(v);
    EXPECT_EQ(d.TotalSpace(), big);
    EXPECT_EQ(d.TotalSpace() - d.FreeSpace(), 1u);
    EXPECT_EQ(d.TotalSpace() - d.AvailableSpace(), 2u);
}

// A failed set leaves the label and reads no volume facts; a successful one shows the new label,
// and an empty text is passed on as a null label.
TEST(cDriveInfo, SettingTheLabel) {
    GivenVolumes v;
    cDriveInfo d(v);
    d.SetLabel("NEW"); // the host cannot: silently nothing
    EXPECT_EQ(v.labelSet, "NEW");
    EXPECT_EQ(d.Label(), "DATA");
    EXPECT_EQ(v.volumeQueries, 1);

    v.labelCanBeSet = true;
    d.SetLabel("NEW");
    EXPECT_EQ(d.Label(), "NEW");
    d.SetLabel("");
    EXPECT_EQ(v.labelSet, "<null>") << "an empty text removes the label";
    EXPECT_EQ(d.Label(), "[Volume Name Not Set]");
}
