/*
 * Tests WholeFileWriter, which replaces a file's whole content in steps: Open or OpenNew, any
 * number of Write calls, then Commit or CommitNew. After a failure, Error reports the errno number
 * and its strerror text. Most behaviours run once for each kind of temporary, unnamed and named.
 * Results are checked by reading the target back and by listing the folder, where a temporary left
 * behind shows up as an extra name. Cases that change the process itself, such as a file size
 * limit, a user id or a delivered signal, run inside InChild or a forked child.
 */
#include "platform/WholeFileWriter.h"
#include "support/InChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kes::platform::WholeFileWriter;
using Temporary = WholeFileWriter::Temporary;
using kes::test::InChild;

namespace {

// Returns the marker <missing> when the file cannot be opened, so an absent file differs from any
// content, the empty one included.
std::string ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// An ASSERT failure in this void helper only returns from the helper; the calling test keeps
// running.
void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Every loop over this array runs the same checks once per temporary kind.
constexpr Temporary kTemporaries[] = {Temporary::Unnamed, Temporary::Named};

const char* KindName(Temporary temporary) {
    return temporary == Temporary::Unnamed ? "unnamed temporary" : "named temporary";
}

// What the folder holds besides `keep`: a temporary file left behind shows here.
QStringList Others(const QTemporaryDir& dir, const QString& keep) {
    // Hidden is included because temporary names may begin with a dot, as the .kestrane- prefix in
    // the last test does.
    QStringList names =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

} // namespace

TEST(WholeFileWriter, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    for (const Temporary temporary : kTemporaries) {
        SCOPED_TRACE(KindName(temporary));
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        {
            WholeFileWriter w(path.toStdString(), temporary);
            ASSERT_TRUE(w.Open());
            ASSERT_TRUE(w.Write("first "));
            // A string_view with an explicit length keeps the embedded NUL, which a C string would
            // stop at.
            ASSERT_TRUE(w.Write(std::string_view("part\0two", 8)));
            ASSERT_TRUE(w.Commit());
        }
        // 14 bytes: 6 from the first write plus 8 from the second, NUL included.
        EXPECT_EQ(ReadAll(path), std::string("first part\0two", 14));
        struct stat st;
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
        // The umask can only be read by setting it, so it is set to 0 and restored at once; with a
        // umask of 022 the new file must be 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual mode";

        // A mode other than the default shows whether the replacement keeps the old file's mode or
        // gets a fresh one.
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0640), 0);
        {
            WholeFileWriter w(path.toStdString(), temporary);
            ASSERT_TRUE(w.Open());
            ASSERT_TRUE(w.Write("second"));
            ASSERT_TRUE(w.Commit());
        }
        EXPECT_EQ(ReadAll(path), "second");
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_TRUE(Others(dir, "out.csv").isEmpty())
            << Others(dir, "out.csv").join(' ').toStdString();
    }
}

TEST(WholeFileWriter, WritingStoppedBeforeCommitLeavesTheOldFileAndNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    WriteText(path, "old content");
    {
        // Destroyed at the end of the block without Commit: the old content must stay and the
        // temporary must be gone.
        WholeFileWriter w(path.toStdString());
        ASSERT_TRUE(w.Open());
        ASSERT_TRUE(w.Write("half of the new"));
    }
    EXPECT_EQ(ReadAll(path), "old content");
    EXPECT_TRUE(Others(dir, "out.csv").isEmpty());
}

TEST(WholeFileWriter, WritesThroughALinkToAnExistingFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("real.csv");
    const QString link = dir.filePath("link.csv");
    WriteText(target, "old");
    // The relative link target resolves inside the temporary folder.
    ASSERT_EQ(::symlink("real.csv", link.toLocal8Bit().constData()), 0);
    WholeFileWriter w(link.toStdString());
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Write("new"));
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(ReadAll(target), "new");
    // Replacing the link with a regular file would fail this check: the new content must reach the
    // target and the link must stay a link.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(WholeFileWriter, PlacesThatCannotHoldTheFileFailWithTheSystemsReason) {
    QTemporaryDir dir;
    WriteText(dir.filePath("plain"), "x");
    // Each case pairs a path with the errno Open must report: a file used as a folder, a missing
    // folder, a folder as the target, and an empty path.
    struct Case {
        QString path;
        int number;
    } cases[] = {
        {dir.filePath("plain/under-a-file.csv"), ENOTDIR},
        {dir.filePath("missing/folder.csv"), ENOENT},
        {dir.path(), EISDIR},
        {QString(), ENOENT},
    };
    for (const Case& c : cases) {
        WholeFileWriter w(c.path.toStdString());
        EXPECT_FALSE(w.Open()) << c.path.toStdString();
        // After a failed Open, Write and Commit fail as well, and Error still holds Open's reason
        // afterwards.
        EXPECT_FALSE(w.Write("x"));
        EXPECT_FALSE(w.Commit());
        EXPECT_EQ(w.Error().number, c.number) << c.path.toStdString();
        EXPECT_EQ(w.Error().text, std::strerror(c.number));
    }
    // The folder still holds only the plain file, so no case created or left a temporary.
    EXPECT_EQ(Others(dir, "plain"), QStringList());
}

TEST(WholeFileWriter, AFolderTheUserMayNotWriteFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    WriteText(path, "old content");
    // With 0755 others cannot add names to the folder, while 0666 lets them write the file itself.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0666), 0);
    const std::string target = path.toStdString();
    // An unprivileged user (nobody) may write the file but not the folder.
    const int rc = InChild([&] {
        // Only root can switch users, and the group is set first because a process that has
        // dropped root can no longer change its group.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
        if (::getuid() == 0) return 10;
        WholeFileWriter w(target);
        if (w.Open()) return 11;
        // Open must fail with EACCES although the file is writable; the parent then checks that
        // the old content is untouched.
        return w.Error().number == EACCES ? 0 : 12;
    });
    if (rc == 10) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(path), "old content");
}

TEST(WholeFileWriter, ADiskThatFillsUpMidwayKeepsTheOldFileAndNoTemporary) {
    for (const Temporary temporary : kTemporaries) {
        SCOPED_TRACE(KindName(temporary));
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        WriteText(path, "old content");
        const std::string target = path.toStdString();
        // A file size limit makes the write fail partway, as a full disk does.
        const int rc = InChild([&] {
            // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending
            // the process.
            std::signal(SIGXFSZ, SIG_IGN);
            // A 4096-byte limit against ten 1000-byte chunks, 10000 bytes in all, so the fifth
            // chunk crosses the limit.
            struct rlimit lim {
                4096, 4096
            };
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 10;
            WholeFileWriter w(target, temporary);
            if (!w.Open()) return 11;
            const std::string chunk(1000, 'x');
            for (int i = 0; i < 10; ++i)
                if (!w.Write(chunk)) return w.Error().number == EFBIG && !w.Commit() ? 0 : 12;
            return 13;
        });
        ASSERT_NE(rc, 10) << "setrlimit failed";
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ReadAll(path), "old content");
        EXPECT_TRUE(Others(dir, "out.csv").isEmpty())
            << Others(dir, "out.csv").join(' ').toStdString();
    }
}

// The temporary name must not grow from the target's: a name of 254 or 255
// bytes (NAME_MAX) plus a suffix would no longer be a legal name.
TEST(WholeFileWriter, TheLongestLegalNamesAreWrittenAndReplaced) {
    for (const Temporary temporary : kTemporaries) {
        // The n count is the length minus the 4 bytes of .csv, for example 251 + 4 = 255.
        for (const int length : {254, 255}) {
            SCOPED_TRACE(std::string(KindName(temporary)) + ", " + std::to_string(length));
            QTemporaryDir dir;
            const QString name = QString(length - 4, 'n') + ".csv";
            const std::string target = dir.filePath(name).toStdString();
            // Twice per name: the first pass creates the file, the second replaces the committed
            // one.
            for (const char* content : {"new file", "replaced"}) {
                WholeFileWriter w(target, temporary);
                // Printing Error().text shows the reason if a name that long is refused.
                ASSERT_TRUE(w.Open()) << w.Error().text;
                ASSERT_TRUE(w.Write(content));
                ASSERT_TRUE(w.Commit()) << w.Error().text;
                EXPECT_EQ(ReadAll(dir.filePath(name)), content);
                EXPECT_TRUE(Others(dir, name).isEmpty())
                    << Others(dir, name).join(' ').toStdString();
            }
        }
    }
}

// A signal that ends the program while the file is written (a second Ctrl+C,
// a logout) must not leave a temporary file, nor a half file under the
// target's name: an unnamed temporary dies with the process; a named one
// holds the signal back until it was renamed into place.
TEST(WholeFileWriter, ASignalWhileWritingLeavesNoTemporaryFile) {
    for (const Temporary temporary : kTemporaries) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            for (const bool oldFile : {false, true}) {
                SCOPED_TRACE(std::string(KindName(temporary)) + ", signal " +
                             std::to_string(signal) + (oldFile ? ", old file" : ", new file"));
                QTemporaryDir dir;
                const QString path = dir.filePath("out.csv");
                if (oldFile) WriteText(path, "old content");
                const std::string target = path.toStdString();
                // A direct fork, so waitpid's status tells whether the signal or an exit code
                // ended the child.
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    // The default action, unblocked, lets the signal end the child even if the
                    // test process ignores or blocks it.
                    std::signal(signal, SIG_DFL);
                    sigset_t set;
                    sigemptyset(&set);
                    sigaddset(&set, signal);
                    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
                    WholeFileWriter w(target, temporary);
                    if (!w.Open() || !w.Write("new ")) ::_exit(11);
                    ::raise(signal);
                    // Reached only if the signal was held back; an exit code of 12 here means a
                    // failed write or commit rather than a signal.
                    if (!w.Write("content") || !w.Commit()) ::_exit(12);
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                // The signal ends the program either way, only never in between.
                ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
                EXPECT_EQ(WTERMSIG(status), signal);
                EXPECT_TRUE(Others(dir, "out.csv").isEmpty())
                    << Others(dir, "out.csv").join(' ').toStdString();
                const std::string before = oldFile ? "old content" : "<missing>";
                // Unnamed: the child dies at raise, so the target keeps what it had. Named: the
                // held-back signal lands after the rename, so the whole new content is in place.
                EXPECT_EQ(ReadAll(path), temporary == Temporary::Unnamed ? before : "new content");
            }
        }
    }
}

// A device is written into, never replaced by a regular file.
TEST(WholeFileWriter, DevicesAreWrittenDirectlyAndKeepTheirKind) {
    {
        // /dev/null accepts and discards the bytes, and after Commit the device node must still be
        // a character device.
        WholeFileWriter w("/dev/null");
        ASSERT_TRUE(w.Open());
        ASSERT_TRUE(w.Write("discarded"));
        ASSERT_TRUE(w.Commit());
    }
    struct stat st;
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Every write to /dev/full fails with ENOSPC, as on a full disk; the rest is skipped where
    // that device is absent or not writable.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    WholeFileWriter full("/dev/full");
    ASSERT_TRUE(full.Open());
    // Write must fail with ENOSPC, and Commit after it must fail too.
    EXPECT_FALSE(full.Write(std::string(100000, 'x')));
    EXPECT_EQ(full.Error().number, ENOSPC);
    EXPECT_FALSE(full.Commit());
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(WholeFileWriter, CommitNewNeverReplacesAnythingNorWritesThroughALink) {
    // Each occupant is a different kind of entry that already holds the target name.
    struct Occupant {
        const char* what;
        void (*make)(const QTemporaryDir&, const std::string& path);
    };
    const Occupant occupants[] = {
        {"a file", [](const QTemporaryDir&, const std::string& path) {
             WriteText(QString::fromStdString(path), "someone's");
         }},
        {"a link to a file", [](const QTemporaryDir& dir, const std::string& path) {
             WriteText(dir.filePath("real.txt"), "real");
             ASSERT_EQ(::symlink("real.txt", path.c_str()), 0);
         }},
        {"a link to nowhere", [](const QTemporaryDir&, const std::string& path) {
             ASSERT_EQ(::symlink("nowhere.txt", path.c_str()), 0);
         }},
        {"a folder", [](const QTemporaryDir&, const std::string& path) {
             ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
         }},
    };
    // What the folder must hold afterwards: exactly what it held before.
    const auto snapshot = [](const QTemporaryDir& dir) {
        // Records each entry as name=content, name=->target for a link, or name=<dir>, so any
        // change to a file, link or folder changes the string.
        std::string all;
        for (const QString& name :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot)) {
            if (name.startsWith(".kestrane-")) continue; // a writer's own temporary
            const QFileInfo info(dir.filePath(name));
            all += name.toStdString() + "=" +
                   (info.isSymLink() ? "->" + info.symLinkTarget().toStdString()
                    : info.isDir()   ? std::string("<dir>")
                                     : ReadAll(info.filePath())) +
                   ";";
        }
        return all;
    };
    for (const Temporary temporary : kTemporaries) {
        SCOPED_TRACE(KindName(temporary));
        {
            SCOPED_TRACE("a free name");
            QTemporaryDir dir;
            const std::string path = dir.filePath("new.txt").toStdString();
            WholeFileWriter w(path, temporary);
            // Baseline: with the name free, OpenNew and CommitNew write the file like Open and
            // Commit do.
            ASSERT_TRUE(w.OpenNew());
            ASSERT_TRUE(w.Write("fresh"));
            ASSERT_TRUE(w.CommitNew());
            EXPECT_EQ(ReadAll(dir.filePath("new.txt")), "fresh");
            EXPECT_TRUE(Others(dir, "new.txt").isEmpty());
        }
        for (const Occupant& occupant : occupants) {
            SCOPED_TRACE(occupant.what);
            // Taken before OpenNew, taken between OpenNew and CommitNew (by
            // another writer), and taken before an ordinary Open.
            for (const int when : {0, 1, 2}) {
                SCOPED_TRACE(when == 0 ? "before OpenNew" : when == 1 ? "before CommitNew" : "before Open");
                QTemporaryDir dir;
                const std::string path = dir.filePath("new.txt").toStdString();
                // In case 1 the name is taken only after the writer opened, as another writer
                // would take it.
                if (when != 1) occupant.make(dir, path);
                WholeFileWriter w(path, temporary);
                // Case 2 opens with the ordinary Open but still finishes with CommitNew, which
                // must refuse the occupied name as well.
                bool opened = when == 2 ? w.Open() : w.OpenNew();
                if (when == 1) occupant.make(dir, path);
                // Taken once the occupant exists and before any write, so the later comparison
                // covers everything the writer does next.
                const std::string before = snapshot(dir);
                ASSERT_NE(before, "");
                // Write runs only after a successful open, so a failed OpenNew is judged by its
                // own error.
                if (opened) opened = w.Write("mine");
                const bool committed = opened && w.CommitNew();
                EXPECT_FALSE(committed);
                // EISDIR only when an ordinary Open meets a folder, as in the earlier failure
                // table; every other occupied name gives EEXIST, whether OpenNew or CommitNew
                // noticed it.
                EXPECT_EQ(w.Error().number, when == 2 && std::string(occupant.what) == "a folder"
                                                ? EISDIR
                                                : EEXIST)
                    << w.Error().text;
                EXPECT_EQ(snapshot(dir), before) << "nothing replaced, nothing written";
                // The snapshot skips names starting with .kestrane-, so a leftover temporary is
                // looked for separately with that pattern.
                EXPECT_TRUE(QDir(dir.path()).entryList({".kestrane-*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
                    << "no temporary left";
            }
        }
    }
}
