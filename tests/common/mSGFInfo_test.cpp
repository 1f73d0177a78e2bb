#include "common/mSGFInfo.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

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

TEST(GetFileTypeName, ThreadsAskingWhileTheNamesLoadGetTheDatabasesAnswers) {
    // The window loads the type names on a pool thread while a search's list
    // may already ask for them.
    const QStringList names = {"/d/x.tar.gz", "/d/a.gz",     "/d/notes.txt", "/d/CMakeLists.txt",
                               "/d/page.1",   "/d/libz.so.1", "/d/Makefile", "/d/core",
                               "/d/none",     "/d/x.unknownext"};
    std::vector<QString> expected;
    for (const QString& name : names)
        expected.push_back(uncachedType(name));
    std::vector<std::vector<QString>> got(4);
    std::vector<std::thread> threads;
    threads.emplace_back([] { LoadTypeNames(); });
    for (std::size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (const QString& name : names) {
                    QString path = name;
                    got[t].push_back(GetFileTypeName(path));
                }
        });
    for (std::thread& th : threads)
        th.join();
    for (std::size_t t = 0; t < got.size(); ++t)
        for (std::size_t i = 0; i < got[t].size(); ++i)
            ASSERT_EQ(got[t][i], expected[i % expected.size()])
                << "thread " << t << ": " << names[qsizetype(i % expected.size())].toStdString();
    LoadTypeNames(); // once loaded, again is harmless
    QString path = "/d/notes.txt";
    EXPECT_EQ(GetFileTypeName(path), expected[2]);
}
