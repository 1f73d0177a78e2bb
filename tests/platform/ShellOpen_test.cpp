/*
 * Tests the MIME-type lookup and the default-application check against real files in a temporary
 * folder. FileMimeTypes must put the file's own type first and its parent types after it. This
 * holds for files read by content and for those it can judge only by name, such as a path in a
 * missing folder or a FIFO. The default-app test builds a throwaway settings and desktop setup
 * that declares one application. It compares DefaultAppId with the xdg-mime tool type by type,
 * then checks HasDefaultApp on real files.
 */
#include "platform/ShellOpen.h"

#include "platform/DesktopEntries.h"
#include "platform/StartProcess.h"
#include "support/RawProcess.h"
#include "support/TempDesktop.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kes;

namespace {

// Linear search over the type list; only membership is checked, not position.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

TEST(FileMimeTypes, ByContentAndNameWithTheParentTypes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    // The std::string path goes to ::open unchanged, so a name holding a byte that is not valid
    // UTF-8 is created with its exact bytes.
    auto make = [&](const std::string& name, const QByteArray& content) {
        const std::string path = root + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void
        // and this lambda returns the path.
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
        return path;
    };
    const std::string pipe = root + "/pipe.txt";
    // Reading a FIFO's content would block until a writer appears, so the lookup has to judge this
    // one by its .txt name alone.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    const struct {
        std::string path;
        std::string type; // the file's own type, first
        bool textPlain;   // text/plain among the types
    } cases[] = {
        {make("notes.txt", "some words\n"), "text/plain", true},
        {make("words", "some words without an extension\n"), "text/plain", true},
        {make("main.c", "int main(void) { return 0; }\n"), "text/x-csrc", true},
        {make("bad\xff name.txt", "text\n"), "text/plain", true},
        {make("x.qqqzz", QByteArray("\x00\x01\x02\xff\xfe\x00", 6)), "application/octet-stream",
         false},
        {root + "/missing/report.csv", "text/csv", true}, // by its name alone
        {pipe, "text/plain", true},                       // never opened: by its name alone
    };
    // For each case the first entry is the own type, and text/plain shows up as a parent where
    // expected; for example main.c is text/x-csrc yet still lists text/plain.
    for (const auto& c : cases) {
        const std::vector<std::string> types = platform::FileMimeTypes(c.path);
        ASSERT_FALSE(types.empty()) << c.path;
        EXPECT_EQ(types[0], c.type) << c.path;
        EXPECT_EQ(contains(types, "text/plain"), c.textPlain) << c.path;
        // The catch-all type only when it is the file's own.
        EXPECT_EQ(contains(types, "application/octet-stream"), c.type == "application/octet-stream")
            << c.path;
    }
    // QTemporaryDir cannot remove names that are not valid UTF-8.
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing after all checks have passed.
    std::filesystem::remove_all(root, ec);
}

// The decision agrees with xdg-utils' own on the same desktop: a default in
// a mimeapps.list, a program that only declares the type, and no program.
TEST(HasDefaultApp, AgreesWithXdgMime) {
    // An empty result means xdg-mime is not on PATH, which skips the test.
    const std::string xdgMime = platform::FindProgram("xdg-mime");
    if (xdgMime.empty()) GTEST_SKIP() << "xdg-utils is not installed";
    // Both fixtures live to the end of the test, so every query below runs against the same
    // temporary desktop.
    test::TempSettings settings;
    test::TempDesktop desktop;
    ASSERT_TRUE(desktop.ok());
    // Declares the made-up type without a mimeapps.list default; the case table still expects this
    // desktop file as the answer.
    desktop.writeApp("kes-declares.desktop", "Declares", "image/x-kes-declared;");

    const struct {
        std::string type;
        std::string app;
    } cases[] = {
        {"text/plain", "viewer.desktop"},
        {"image/x-kes-declared", "kes-declares.desktop"},
        {"application/octet-stream", ""},
        {"image/png", ""},
    };
    for (const auto& c : cases) {
        // The trimmed standard output is the desktop-file id, or empty when no program fits the
        // type.
        const test::ProcessResult xdg = test::RunRaw(xdgMime, {"query", "default", c.type});
        ASSERT_EQ(xdg.exitCode, 0) << c.type << ": " << xdg.err.toStdString();
        EXPECT_EQ(xdg.out.trimmed().toStdString(), c.app) << "xdg-mime, " << c.type;
        // Each type is asked alone so the answer lines up with xdg-mime's single-type query.
        EXPECT_EQ(platform::DefaultAppId({c.type}), c.app) << c.type;
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make = [&](const char* name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return dir.filePath(name).toStdString();
    };
    // notes.txt is text/plain, which has viewer.desktop; table.csv is text/csv, which lists
    // text/plain among its types as the first test shows; the binary file has only the catch-all
    // type, which has no program.
    EXPECT_TRUE(platform::HasDefaultApp(make("notes.txt", "words\n")));
    EXPECT_TRUE(platform::HasDefaultApp(make("table.csv", "a,b\n")));
    EXPECT_FALSE(platform::HasDefaultApp(make("x.qqqzz", QByteArray("\x00\x01\x02\xff", 4))));
}
