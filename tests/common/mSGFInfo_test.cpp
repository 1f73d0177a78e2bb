#include "common/mSGFInfo.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kes::mSGFInfo;

namespace {

// What the type text must be, asked from the MIME database without any cache.
QString uncachedType(const QString& path) {
    const QMimeType t = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return t.isDefault() ? TypeFromExtension(path) : t.comment();
}

} // namespace

TEST(TypeFromExtension, UsesTheLastDotOfTheWholePath) {
    const std::pair<QString, QString> cases[] = {
        {"/a/b", "File"},
        {"report.txt", "TXT File"},
        {"x.tar.gz", "GZ File"},
        {"name.", " File"},
        {"/home/u/v1.2/README", "2/README File"}, // a dot in a folder name counts
        {"/data/photo.jPeg", "JPEG File"},
        {"", "File"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(TypeFromExtension(path), type) << path.toStdString();
}

TEST(GetFileTypeName, KnownExtensionGetsTheMimeDescriptionOthersFallBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString txt = dir.filePath("notes.txt");
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    f.close();

    QString path = txt;
    const QString plain = QMimeDatabase().mimeTypeForName("text/plain").comment();
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(GetFileTypeName(path), plain);

    // The name alone decides; the file need not exist.
    QString unknown = dir.filePath("archive.zzqqy");
    EXPECT_EQ(GetFileTypeName(unknown), "ZZQQY File");
    QString noDot = "/nowhere/hashnamedfile";
    EXPECT_EQ(GetFileTypeName(noDot), "File");
}

TEST(GetFileTypeName, TrimsTheCallersPathAndGivesEmptyTextForNothing) {
    QString padded = QString::fromUtf8("  /tmp/a b.zzqqy \0rest ", 23);
    EXPECT_EQ(GetFileTypeName(padded), "ZZQQY File");
    EXPECT_EQ(padded, "/tmp/a b.zzqqy");

    // Only spaces are trimmed: a tab may be part of a real name.
    QString tab = "/tmp/a.zzqqy\t";
    EXPECT_EQ(GetFileTypeName(tab), "ZZQQY\t File");
    EXPECT_EQ(tab, "/tmp/a.zzqqy\t");

    for (QString empty : {QString(), QString("   "), QString::fromUtf8("\0x.txt", 6)}) {
        EXPECT_EQ(GetFileTypeName(empty), "");
        EXPECT_EQ(empty, "");
    }
}

// Answers are cached; a name must never get the type that another name with
// a similar ending put into the cache, whatever order they come in.
TEST(GetFileTypeName, CachedAnswersMatchTheDatabaseInAnyOrder) {
    const QStringList names = {
        "/d/a.gz",          "/d/x.tar.gz",     "/d/Y.TAR.GZ",      "/d/notes.txt",
        "/d/CMakeLists.txt", "/d/cmakelists.txt", "/d/Makefile",    "/d/makefile.am",
        "/d/prog.c",        "/d/prog.C",       "/d/README",        "/d/readme.md",
        "/d/file~",         "/d/backup.txt~",  "/d/libfoo.so.1",   "/d/page.1",
        "/d/photo.2020.01.jpg", "/d/photo.jpg", "/d/PHOTO.JPG",    "/d/hashname",
        "/d/v1.2/hashname", "/d/a.b/",          "/d/.bashrc",       "/d/archive.tar.zst",
        "/d/x.tar",         "/d/x.xcf.gz",     "/d/core",          "/d/CORE",
        "/d/name.",         "/d/libz.so.1",    "/d/libfoo.so.1.2", "/d/log.1",
        "/d/other~",        "/d/x.txt~",       "/d/Makefile.am",   "/d/x.am",
        "/d/README.md",     "/d/makefile",     "/d/GNUmakefile",   "/d/v2.0/core",
        "/d/A.TXT",         "/d/b.Txt",        "/d/c.tar.GZ",      "/d/x.y.z.tar.gz",
        "/d/123.vdr",       "/d/12a.vdr",      "/d/x.anim3",       "/d/x.animj",
        "/d/x.animk",       "/d/x.vdr",        "/d/SConscript.py", "/d/readme",
    };
    for (int round = 0; round < 3; ++round) {
        QStringList order = names;
        if (round == 1) std::reverse(order.begin(), order.end());
        for (const QString& name : order) {
            QString path = name;
            EXPECT_EQ(GetFileTypeName(path), uncachedType(name)) << name.toStdString() << " round " << round;
        }
    }
    // The cases above only prove something when the database tells them apart.
    EXPECT_NE(uncachedType("/d/a.gz"), uncachedType("/d/x.tar.gz"));
    EXPECT_NE(uncachedType("/d/notes.txt"), uncachedType("/d/CMakeLists.txt"));
    EXPECT_NE(uncachedType("/d/libz.so.1"), uncachedType("/d/log.1"));
    EXPECT_NE(uncachedType("/d/core"), uncachedType("/d/CORE"));
}
