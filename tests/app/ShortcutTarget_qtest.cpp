// `kestrane FILE.lnk`: which argument is the shortcut, the target it names
// handed to the desktop exactly (the "Open..." path of a result row), and a
// message naming the shortcut and the fault for anything else.
#include "app/CommandLine.h"
#include "app/ShortcutTarget.h"
#include "platform/ShellLinkWriter.h"
#include "platform/ShellOpen.h"
#include "support/ScriptedMessages.h"
#include "support/TempDesktop.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

using namespace kes;

namespace {

// By the path's own bytes: QFile would take a name that is not UTF-8 as
// another name.
bool writeBytes(const QByteArray& path, const std::string& bytes) {
    // Opens with O_TRUNC, so an existing file is overwritten, and with mode 0644 when it is
    // created; a failed open returns false before anything is written.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // A write that returns fewer bytes than asked for, or -1, makes the call report false, so a
    // partly written shortcut never passes as written.
    const bool whole = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    return whole;
}

// Builds the bytes of a shortcut whose working folder is the target's parent, slash included:
// "/t/moved/report.txt" has its last '/' at index 8, so left(9) gives "/t/moved/"; a name without
// '/' gives lastIndexOf -1 and an empty folder.
std::string linkTo(const QByteArray& target) {
    platform::ShellLinkFields fields;
    fields.targetPath = target.toStdString();
    fields.workingFolder = target.left(target.lastIndexOf('/') + 1).toStdString();
    fields.description = "Kestrane Generated Shortcut";
    return platform::ShellLinkBytes(fields);
}

} // namespace

class ShortcutTargetTest : public QObject {
    Q_OBJECT
private slots:
    void shortcutArgument_data();
    void shortcutArgument();
    void targetGoesToTheDesktop_data();
    void targetGoesToTheDesktop();
    void faultsAreNamed_data();
    void faultsAreNamed();
};

// The rows pin down the choice: the first argument ending in ".lnk" in any case, made absolute and
// cleaned against the given folder, that is neither an option nor an existing folder; a missing
// file still counts, and an empty QString means no argument qualified.
void ShortcutTargetTest::shortcutArgument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // "<T>" stands for the temporary folder
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("absolute") << QStringList{"<T>/a.lnk"} << "<T>/a.lnk";
    QTest::newRow("relative, with steps") << QStringList{"./sub/../a.lnk"} << "<T>/a.lnk";
    QTest::newRow("upper case extension") << QStringList{"B.LNK"} << "<T>/B.LNK";
    QTest::newRow("missing: still the shortcut argument") << QStringList{"gone.lnk"}
                                                          << "<T>/gone.lnk";
    QTest::newRow("a folder named .lnk is a folder") << QStringList{"dir.lnk"} << QString();
    QTest::newRow("an option") << QStringList{"-x.lnk"} << QString();
    QTest::newRow("another file") << QStringList{"a.txt"} << QString();
    // "sub" is a folder and "a.txt" has another extension, so B.LNK is taken and the later a.lnk
    // is ignored.
    QTest::newRow("first of several") << QStringList{"sub", "a.txt", "B.LNK", "a.lnk"}
                                      << "<T>/B.LNK";
}

void ShortcutTargetTest::shortcutArgument() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("sub"));
    // A real folder named "dir.lnk", so the folder row has something on disk to reject.
    QVERIFY(QDir(tmp.path()).mkpath("dir.lnk"));
    for (const char* name : {"a.lnk", "B.LNK", "a.txt"})
        QVERIFY(writeBytes(QFile::encodeName(tmp.path() + '/' + name), "x"));
    std::vector<QByteArray> bytes;
    for (QString a : args)
        bytes.push_back(QFile::encodeName(a.replace("<T>", tmp.path())));
    expected.replace("<T>", tmp.path());
    // The second argument is the folder that relative arguments are resolved against, here the
    // temporary folder, which is why "./sub/../a.lnk" comes back as "<T>/a.lnk".
    QCOMPARE(QFile::decodeName(ShortcutFromArguments(bytes, QFile::encodeName(tmp.path()))),
             expected);
}

void ShortcutTargetTest::targetGoesToTheDesktop_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain") << QByteArray("report.txt");
    QTest::newRow("spaces and #") << QByteArray("my report #2.txt");
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9 \xff.txt");
    QTest::newRow("a folder") << QByteArray("folder");
}

void ShortcutTargetTest::targetGoesToTheDesktop() {
    QFETCH(QByteArray, name);
    test::TempSettings settings;
    test::TempDesktop desktop; // a program for text files
    QVERIFY(desktop.ok());
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    // The target sits in "moved", away from the shortcut, so it can only be found through the path
    // stored in the shortcut.
    const QByteArray target = base + "/moved/" + name;
    QVERIFY(QDir().mkpath(QFile::decodeName(base + "/moved")));
    if (name == "folder")
        QVERIFY(QDir().mkpath(QFile::decodeName(target)));
    else
        QVERIFY(writeBytes(target, "text\n"));
    const QByteArray shortcut = base + "/Shortcut to report.lnk";
    QVERIFY(writeBytes(shortcut, linkTo(target)));

    std::vector<QUrl> opened;
    // Captures every URL instead of launching anything; returning true reports the open as done.
    auto previous = platform::SetOpenUrlHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    test::ScriptedMessages none; // no message is expected
    const int code = OpenShortcutTarget(shortcut);
    // Restored, and the target removed, before any check, because a failing QCOMPARE returns from
    // the function and would otherwise leave the capturing handler installed and the file behind.
    platform::SetOpenUrlHandler(std::move(previous));
    // QTemporaryDir cannot remove a name that is not UTF-8.
    if (name == "folder")
        QCOMPARE(::rmdir(target.constData()), 0);
    else
        QCOMPARE(::unlink(target.constData()), 0);

    QCOMPARE(code, 0);
    QCOMPARE(opened.size(), size_t(1));
    // LocalFileUrl is built from the raw bytes, so the check holds for the non-UTF-8 name too: the
    // URL must carry the exact bytes.
    QCOMPARE(opened[0], platform::LocalFileUrl(target.toStdString()));
    QVERIFY(none.shown().empty());
}

// For each kind the shortcut path holds something different; textPart is the text the single
// message has to show.
void ShortcutTargetTest::faultsAreNamed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("textPart"); // "<S>" the shortcut, "<T>" the target
    QTest::newRow("not a shortcut") << "text" << "<S> is not a shortcut.";
    QTest::newRow("a folder") << "folder" << "<S> is not a shortcut.";
    QTest::newRow("cut short") << "cut" << "The shortcut <S> is damaged";
    QTest::newRow("target gone")
        << "gone" << "The shortcut <S> cannot be opened: the file it points to, <T>, does not exist.";
    // No branch below writes anything for "missing", so reading the shortcut fails with the
    // system's error text.
    QTest::newRow("shortcut missing")
        << "missing" << "The shortcut <S> cannot be read: No such file or directory.";
}

void ShortcutTargetTest::faultsAreNamed() {
    QFETCH(QString, kind);
    QFETCH(QString, textPart);
    test::TempSettings settings;
    test::TempDesktop desktop;
    QVERIFY(desktop.ok());
    QTemporaryDir tmp;
    const QString shortcut = tmp.path() + "/Shortcut to report.lnk";
    const QString target = tmp.path() + "/moved/report.txt";
    const QByteArray s = QFile::encodeName(shortcut);
    // The target itself is never created, which is what the "gone" row relies on; "cut" writes
    // these bytes less the last one.
    const std::string good = linkTo(QFile::encodeName(target));
    if (kind == "text") QVERIFY(writeBytes(s, "not a shortcut at all\n"));
    if (kind == "folder") QVERIFY(QDir().mkpath(shortcut));
    if (kind == "cut") QVERIFY(writeBytes(s, good.substr(0, good.size() - 1)));
    if (kind == "gone") QVERIFY(writeBytes(s, good));

    int opened = 0;
    auto previous = platform::SetOpenUrlHandler([&](const QUrl&) {
        ++opened;
        return true;
    });
    test::ScriptedMessages messages;
    // replace changes textPart in place, so the expectation holds the real shortcut and target
    // paths.
    messages.expect("Kestrane Explorer", MsgAnswer::Ok,
                    textPart.replace("<S>", shortcut).replace("<T>", target));
    const int code = OpenShortcutTarget(s);
    platform::SetOpenUrlHandler(std::move(previous));

    // Each fault ends with exit code 1, no URL handed to the desktop, and one Critical message.
    QCOMPARE(code, 1);
    QCOMPARE(opened, 0);
    QVERIFY2(messages.allShown(), "the message naming the fault");
    QCOMPARE(messages.unexpected(), 0);
    QCOMPARE(messages.shown().front().icon, MsgIcon::Critical);
}

QTEST_MAIN(ShortcutTargetTest)
#include "ShortcutTarget_qtest.moc"
