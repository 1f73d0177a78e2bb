#include "common/mShellExecute.h"

#include "platform/DesktopEntries.h"
#include "platform/ShellOpen.h"
#include "platform/StartProcess.h"
#include "support/ArgvRecorder.h"
#include "support/ScriptedMessages.h"
#include "support/TempDesktop.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kes;
using namespace std::string_literals;

namespace {

// Stands in for the desktop and the open-with chooser for one test.
struct FakeShell {
    explicit FakeShell(bool desktopOpens) {
        previousUrl = platform::SetOpenUrlHandler([this, desktopOpens](const QUrl& url) {
            urls.push_back(url);
            return desktopOpens;
        });
        previousChooser =
            mShellExecute::SetOpenWithChooser([this](QWidget*, const QByteArray& file) {
                chooserFiles.push_back(file);
                return choice;
            });
    }
    ~FakeShell() {
        platform::SetOpenUrlHandler(std::move(previousUrl));
        mShellExecute::SetOpenWithChooser(std::move(previousChooser));
    }
    std::vector<QUrl> urls;
    std::vector<QByteArray> chooserFiles;
    std::optional<std::vector<std::string>> choice; // what the user picks
    platform::OpenUrlHandler previousUrl;
    mShellExecute::OpenWithChooser previousChooser;
};

// Records programs instead of starting them.
struct FakeStart {
    FakeStart() {
        previous = platform::SetStartHandler([this](const std::vector<std::string>& argv, const std::string& dir) {
            started.push_back({argv, dir});
            return 0;
        });
    }
    ~FakeStart() { platform::SetStartHandler(std::move(previous)); }
    std::vector<std::pair<std::vector<std::string>, std::string>> started;
    platform::StartHandler previous;
};

} // namespace

// The bytes of the local file a file URL names.
static QByteArray FileOfUrl(const QUrl& url) {
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

TEST(OpenWithShell, HandsTheDesktopTheExactFileUrl) {
    // The desktop names a program for text/plain, the type or an ancestor of
    // every case.
    test::TempSettings settings;
    test::TempDesktop desktop;
    ASSERT_TRUE(desktop.ok());
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"/tmp/plain.txt", "file:///tmp/plain.txt"},
        {"/tmp/a b/c d.csv", "file:///tmp/a%20b/c%20d.csv"},
        {"/tmp/50%#1&2.htm", "file:///tmp/50%25%231&2.htm"},
        {"/tmp/-x;y'z\".txt", "file:///tmp/-x;y'z%22.txt"},
        {"/tmp/Gr\xc3\xb6\xc3\x9f"
         "e \xe6\x97\xa5\xe6\x9c\xac.txt",
         "file:///tmp/Gr%C3%B6%C3%9Fe%20%E6%97%A5%E6%9C%AC.txt"},
        // Not valid UTF-8: the bytes travel percent-encoded, unchanged.
        {"/tmp/bad\xff\xfe/\xe9t\xe9.txt", "file:///tmp/bad%FF%FE/%E9t%E9.txt"},
    };
    for (const auto& [path, encoded] : cases) {
        FakeShell shell(true);
        test::ScriptedMessages messages;
        mShellExecute::OpenWithShell(path);
        ASSERT_EQ(shell.urls.size(), 1u) << path.toStdString();
        EXPECT_EQ(shell.urls[0].toEncoded(), encoded);
        EXPECT_EQ(FileOfUrl(shell.urls[0]), path);
        if (QString::fromUtf8(path).toUtf8() == path) {
            EXPECT_EQ(shell.urls[0].toLocalFile(), QString::fromUtf8(path));
        }
        EXPECT_TRUE(shell.chooserFiles.empty());
        EXPECT_TRUE(messages.shown().empty());
    }
}

// The desktop's opener reports success as soon as it starts, also when it
// then finds no program for the file: whether there is one is decided from
// the MIME type and the desktop's associations before anything is opened.
TEST(OpenWithShell, AFileWithoutAProgramGoesToTheChooserEvenWhenTheOpenerWouldStart) {
    test::TempSettings settings;
    test::TempDesktop desktop;
    ASSERT_TRUE(desktop.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        QByteArray name;
        QByteArray content;
        bool hasProgram;
    } cases[] = {
        {"notes.txt", "some text\n", true},
        {"readme", "plain words without an extension\n", true}, // text by its content
        {"data.csv", "a,b\n1,2\n", true},                       // text/csv derives from text/plain
        {"bad\xff name.txt", "text\n", true},
        {"x.qqqzz", QByteArray("\x00\x01\x02\xff\xfe\x00\x9c", 7),
         false},                     // application/octet-stream
        {"picture.png", png, false}, // no program for images here
        {"empty.qqqzz", "", false},
    };
    for (const auto& c : cases) {
        const QByteArray path = folder + '/' + c.name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.content.constData(), size_t(c.content.size())), c.content.size());
        ::close(fd);

        FakeShell shell(true); // as QDesktopServices with xdg-open installed: always "opened"
        test::ScriptedMessages messages;
        mShellExecute::OpenWithShell(path);
        if (c.hasProgram) {
            ASSERT_EQ(shell.urls.size(), 1u) << c.name.toStdString();
            EXPECT_EQ(FileOfUrl(shell.urls[0]), path);
            EXPECT_TRUE(shell.chooserFiles.empty()) << c.name.toStdString();
        } else {
            EXPECT_TRUE(shell.urls.empty()) << c.name.toStdString();
            ASSERT_EQ(shell.chooserFiles.size(), 1u) << c.name.toStdString();
            EXPECT_EQ(shell.chooserFiles[0], path);
        }
        EXPECT_TRUE(messages.shown().empty());
        ::unlink(path.constData());
    }

    // A folder goes to the desktop as before, program or not.
    FakeShell shell(true);
    mShellExecute::OpenWithShell(folder);
    ASSERT_EQ(shell.urls.size(), 1u);
    EXPECT_EQ(FileOfUrl(shell.urls[0]), folder);
    EXPECT_TRUE(shell.chooserFiles.empty());

    // A default for the unknown type makes it openable.
    desktop.writeApp("hexview.desktop", "Hex View", "application/octet-stream;");
    desktop.writeDefaults("text/plain=viewer.desktop\napplication/octet-stream=hexview.desktop\n");
    const QByteArray binary = folder + "/y.qqqzz";
    QFile f(QFile::decodeName(binary));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x00\x01\x02\xff", 4));
    f.close();
    FakeShell withDefault(true);
    mShellExecute::OpenWithShell(binary);
    EXPECT_EQ(withDefault.urls.size(), 1u);
    EXPECT_TRUE(withDefault.chooserFiles.empty());
}

TEST(OpenWithShell, FallsBackToTheChooserWhenTheDesktopCannotOpen) {
    test::TempSettings settings;
    test::TempDesktop desktop; // a program for .csv files, which the desktop then fails to start
    ASSERT_TRUE(desktop.ok());
    FakeShell shell(false);
    FakeStart start;
    test::ScriptedMessages messages;

    // The user cancels the chooser: nothing starts, nothing is reported.
    mShellExecute::OpenWithShell("/tmp/report.csv");
    EXPECT_EQ(shell.urls.size(), 1u);
    ASSERT_EQ(shell.chooserFiles.size(), 1u);
    EXPECT_EQ(shell.chooserFiles[0], "/tmp/report.csv");
    EXPECT_TRUE(start.started.empty());

    // The user picks a program: it starts, in the given folder.
    shell.choice = std::vector<std::string>{"/usr/bin/editor", "/tmp/report.csv"};
    mShellExecute::RunShellExecute("Open", "/tmp/report.csv", "", "/tmp", mShellExecute::SW_SHOWNORMAL);
    ASSERT_EQ(start.started.size(), 1u);
    EXPECT_EQ(start.started[0].first, *shell.choice);
    EXPECT_EQ(start.started[0].second, "/tmp");

    // A verb the desktop has no handler for goes to the chooser directly.
    mShellExecute::RunShellExecute("print", "/tmp/report.csv", "", "", mShellExecute::SW_SHOWNORMAL);
    EXPECT_EQ(shell.urls.size(), 2u);
    EXPECT_EQ(shell.chooserFiles.size(), 3u);

    // Without a file there is nothing to open and nothing to ask.
    mShellExecute::OpenWithShell("");
    EXPECT_EQ(shell.urls.size(), 2u);
    EXPECT_EQ(shell.chooserFiles.size(), 3u);
    EXPECT_TRUE(messages.shown().empty());
}

TEST(OpenWithShell, PickedProgramGetsTheFileAsOneArgument) {
    test::ArgvRecorder recorder;
    ASSERT_TRUE(recorder.ok());
    const std::string file = recorder.folder() + "/-odd name; \"q\" 'x' $HOME *.csv";
    platform::DesktopApp app;
    app.name = "Recorder";
    app.exec = "\"" + recorder.script() + "\" --open %f";

    FakeShell shell(false);
    shell.choice = platform::ExpandExec(app, file);
    test::ScriptedMessages messages;
    mShellExecute::RunShellExecute("Open", QByteArray::fromStdString(file), "",
                                   QFile::decodeName("/"), mShellExecute::SW_SHOWNORMAL);
    const auto run = recorder.wait();
    ASSERT_TRUE(run.has_value()) << "the picked program did not run";
    EXPECT_EQ(run->args, (std::vector<std::string>{"--open", file}));
    EXPECT_EQ(run->workDir, "/");
    EXPECT_TRUE(messages.shown().empty());
}

TEST(OpenWithShell, AProgramThatCannotStartShowsTheRuntimeError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string notExecutable = dir.filePath("plain.txt").toStdString();
    QFile f(QString::fromStdString(notExecutable));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    const std::pair<std::string, QString> cases[] = {
        {dir.filePath("missing-program").toStdString(), "Function: RunShellExecute2: No such file or directory"},
        {notExecutable, "Function: RunShellExecute13: Permission denied"},
    };
    for (const auto& [program, tail] : cases) {
        FakeShell shell(false);
        shell.choice = std::vector<std::string>{program, "/tmp/x.csv"};
        test::ScriptedMessages messages;
        messages.expect("Runtime Error", MsgAnswer::Ok);
        mShellExecute::OpenWithShell("/tmp/x.csv");
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  "Please report this error to support@halvorn-technologies.example.\r\n\r\n" + tail);
        EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.unexpected(), 0);
    }
}
