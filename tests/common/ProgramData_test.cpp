// The data lookup: the executable's folder first, else
// ../share/kestrane-explorer/ relative to it.
#include "common/ProgramData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kes;

namespace {

void put(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
}

// A prefix with bin/ (where the executable would be) and the installed
// share folder.
struct Prefix {
    QTemporaryDir dir;
    QString bin() const { return dir.path() + "/bin"; }
    QString share() const { return dir.path() + "/share/kestrane-explorer"; }
    Prefix() { QDir().mkpath(dir.path() + "/bin"); }
};

} // namespace

TEST(ProgramData, FoldersAreBesideTheProgramThenTheShareFolder) {
    Prefix p;
    const QStringList folders = DataFolders(p.bin());
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], p.bin() + "/");
    EXPECT_EQ(folders[1], p.share() + "/");
}

TEST(ProgramData, InstalledLayoutFindsTheShareFolder) {
    Prefix p;
    put(p.share() + "/TIPOFDAY.TXT");
    put(p.share() + "/videos/SEARCH.AVI");
    EXPECT_EQ(FindDataFile("TIPOFDAY.TXT", p.bin()), p.share() + "/TIPOFDAY.TXT");
    EXPECT_EQ(FindDataFile("videos/SEARCH.AVI", p.bin()), p.share() + "/videos/SEARCH.AVI");
    EXPECT_EQ(FindDataFolder("videos", p.bin()), p.share() + "/videos");
}

TEST(ProgramData, TheProgramFolderComesFirst) {
    Prefix p;
    put(p.share() + "/TIPOFDAY.TXT");
    put(p.bin() + "/TIPOFDAY.TXT");
    EXPECT_EQ(FindDataFile("TIPOFDAY.TXT", p.bin()), p.bin() + "/TIPOFDAY.TXT");
}

TEST(ProgramData, EachFileIsLookedUpOnItsOwn) {
    // A copy beside the program with only some files still finds the others
    // in the share folder.
    Prefix p;
    put(p.bin() + "/TIPOFDAY.TXT");
    put(p.share() + "/help/index.htm");
    EXPECT_EQ(FindDataFile("TIPOFDAY.TXT", p.bin()), p.bin() + "/TIPOFDAY.TXT");
    EXPECT_EQ(FindDataFolder("help", p.bin()), p.share() + "/help");
}

TEST(ProgramData, MissingEverywhereIsEmpty) {
    Prefix p;
    QDir().mkpath(p.share());
    EXPECT_TRUE(FindDataFile("TIPOFDAY.TXT", p.bin()).isEmpty());
    EXPECT_TRUE(FindDataFolder("help", p.bin()).isEmpty());
    // A folder of the file's name is not the file.
    QDir().mkpath(p.bin() + "/TIPOFDAY.TXT");
    EXPECT_TRUE(FindDataFile("TIPOFDAY.TXT", p.bin()).isEmpty());
}
