/*
 * Tests reading freedesktop desktop entries. It covers parsing one entry into a startable
 * application, turning its Exec line into an argument list with the file as one argument, and
 * gathering applications from an ordered list of folders. It also covers finding the application
 * folders and mimeapps.list files from the XDG variables, and choosing the default application for
 * a list of MIME types. Entries and lists are built in temporary folders, and tests that set XDG
 * variables put the old values back at the end.
 */
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kes::platform;

namespace {

// Makes the parent folders first. A failed ASSERT returns from this helper only, and the calling
// test goes on.
void writeFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

// Every case starts with the group header and Type=Application, so only the body varies.
std::string entry(const std::string& body) { return "[Desktop Entry]\nType=Application\n" + body; }

} // namespace

// Left out are entries with Hidden, NoDisplay, no Exec, Terminal=true or no Name, a type other
// than Application, and a TryExec program that is not found. TryExec=sh is found, and comment
// lines, blank lines and CRLF endings are accepted.
TEST(ParseDesktopEntry, KeepsOnlyStartableApplications) {
    struct Case {
        std::string text;
        bool listed;
    };
    const Case cases[] = {
        {entry("Name=Editor\nExec=editor %f\n"), true},
        {entry("Name=Hidden\nExec=x\nHidden=true\n"), false},
        {entry("Name=Menu only\nExec=x\nNoDisplay=true\n"), false},
        {entry("Name=No exec\n"), false},
        {entry("Name=Console\nExec=vim %F\nTerminal=true\n"), false},
        {entry("Name=Window\nExec=gvim %F\nTerminal=false\n"), true},
        {entry("Exec=no-name\n"), false},
        {"[Desktop Entry]\nType=Link\nName=Web\nURL=http://x\nExec=x\n", false},
        {entry("Name=Gone\nExec=x\nTryExec=kes-no-such-program-xyz\n"), false},
        {entry("Name=Shell\nExec=sh\nTryExec=sh\n"), true},
        {"# comment\n\n[Desktop Entry]\r\nType=Application\r\nName=CRLF\r\nExec=y\r\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDesktopEntry(c.text).has_value(), c.listed) << c.text;

    // Other groups (actions) do not override the entry; value escapes are read.
    const auto app = ParseDesktopEntry(entry("Name=Viewer\\sPro\nExec=viewer %U\nIcon=viewer\n"
                                              "[Desktop Action new]\nName=New\nExec=viewer --new\n"));
    ASSERT_TRUE(app.has_value());
    // The \\s in the source is the escape \s in the file, read as a blank. The Name and Exec of
    // the action group do not replace the entry's own.
    EXPECT_EQ(app->name, "Viewer Pro");
    EXPECT_EQ(app->exec, "viewer %U");
    EXPECT_EQ(app->icon, "viewer");
}

// The file name starts with a dash and holds a blank, a semicolon, quotes, %f and $x; each must
// reach argv unchanged inside one element.
TEST(ExpandExec, TheFileBecomesExactlyOneArgument) {
    const std::string file = "/tmp/-a b; \"c\" %f $x.txt";
    DesktopApp app;
    app.name = "My App";
    app.icon = "myicon";
    app.file = "/usr/share/applications/my.desktop";
    struct Case {
        std::string exec;
        std::vector<std::string> argv;
    };
    // Without a field code, the file is added at the end, and %f, %F, %u and %U each take it.
    // Inside quotes, \" and \$ give a quote and a dollar. %i gives --icon and the icon as two
    // arguments, %c gives the name and %k the entry's file. %% gives a percent sign, while %d and
    // %m give nothing. An empty quoted pair gives an empty argument, and an unclosed quote or an
    // empty Exec gives an empty list.
    const Case cases[] = {
        {"editor %f", {"editor", file}},
        {"editor", {"editor", file}},
        {"editor --new-window %U", {"editor", "--new-window", file}},
        {"\"/opt/My App/bin/run\" -x %F", {"/opt/My App/bin/run", "-x", file}},
        {"sh -c \"echo \\\"\\$1\\\"\" %u", {"sh", "-c", "echo \"$1\"", file}},
        {"app %i --name %c %k 100%% %d %m %f", {"app", "--icon", "myicon", "--name", "My App", app.file, "100%", file}},
        {"  app\t  %f  ", {"app", file}},
        {"app --file=%f", {"app", "--file=" + file}},
        {"app \"\" %f", {"app", "", file}},
        {"app \"unclosed %f", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        app.exec = c.exec;
        EXPECT_EQ(ExpandExec(app, file), c.argv) << c.exec;
    }
}

TEST(FindDesktopApps, FirstFolderWinsPerIdAndTheListIsSortedByName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString user = dir.filePath("user/applications");
    const QString system = dir.filePath("system/applications");
    writeFile(user + "/editor.desktop", entry("Name=my editor\nExec=editor-user %f\n"));
    writeFile(system + "/editor.desktop", entry("Name=Editor\nExec=editor-system %f\n"));
    writeFile(user + "/removed.desktop", entry("Name=Removed\nExec=x\nHidden=true\n"));
    writeFile(system + "/removed.desktop", entry("Name=Removed\nExec=removed\n"));
    writeFile(system + "/kde/viewer.desktop", entry("Name=Viewer\nExec=viewer\n"));
    writeFile(system + "/Archiver.desktop", entry("Name=archiver\nExec=ark\n"));
    writeFile(system + "/notes.txt", entry("Name=Not a desktop file\nExec=x\n"));

    const auto apps = FindDesktopApps({user.toStdString(), dir.filePath("missing").toStdString(),
                                       system.toStdString()});
    std::vector<std::string> seen;
    for (const auto& a : apps) seen.push_back(a.id + "|" + a.name + "|" + a.exec);
    // The expected list is not in the byte order of the names, which would put Viewer first.
    EXPECT_EQ(seen, (std::vector<std::string>{"Archiver.desktop|archiver|ark",
                                              "editor.desktop|my editor|editor-user %f",
                                              "kde-viewer.desktop|Viewer|viewer"}));
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[2].file, (system + "/kde/viewer.desktop").toStdString());
}

// XDG_DATA_HOME comes first, then each XDG_DATA_DIRS entry with the empty last one skipped, each
// with /applications added. Without XDG_DATA_DIRS, /usr/local/share and /usr/share are used.
TEST(ApplicationFolders, FollowsTheXdgVariables) {
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", "/h/share");
    qputenv("XDG_DATA_DIRS", "/a:/b/c:");
    EXPECT_EQ(ApplicationFolders(), (std::vector<std::string>{"/h/share/applications", "/a/applications",
                                                              "/b/c/applications"}));
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(ApplicationFolders(), (std::vector<std::string>{"/h/share/applications",
                                                              "/usr/local/share/applications",
                                                              "/usr/share/applications"}));
    // The old values are restored: an empty value is put back first and then removed if the
    // variable was unset.
    qputenv("XDG_DATA_HOME", oldHome);
    if (oldDirs.isNull()) qunsetenv("XDG_DATA_DIRS");
    else qputenv("XDG_DATA_DIRS", oldDirs);
    if (oldHome.isNull()) qunsetenv("XDG_DATA_HOME");
}

TEST(DefaultAppId, FollowsTheListsThenTheAssociationsThenTheParentTypes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString user = dir.filePath("user/applications");
    const QString system = dir.filePath("system/applications");
    writeFile(user + "/editor.desktop",
              entry("Name=Editor\nExec=editor %f\nMimeType=text/plain;\n"));
    writeFile(system + "/viewer.desktop",
              entry("Name=Viewer\nExec=viewer %f\nMimeType=text/plain;image/png;\n"));
    writeFile(system + "/console.desktop",
              entry("Name=Console\nExec=less %f\nTerminal=true\nMimeType=text/x-log;image/png;\n"));
    writeFile(
        system + "/gone.desktop",
        entry("Name=Gone\nExec=x %f\nTryExec=kes-no-such-program-xyz\nMimeType=text/x-gone;\n"));
    writeFile(user + "/deleted.desktop", entry("Name=Deleted\nExec=x\nHidden=true\n"));
    writeFile(system + "/deleted.desktop", entry("Name=Deleted\nExec=x %f\nMimeType=image/gif;\n"));
    writeFile(system + "/menuless.desktop",
              entry("Name=Menuless\nExec=m %f\nNoDisplay=true\nMimeType=image/x-menuless;\n"));
    writeFile(system + "/kde/reader.desktop",
              entry("Name=Reader\nExec=r %f\nMimeType=application/pdf;\n"));
    writeFile(
        dir.filePath("config/mimeapps.list"),
        "[Default "
        "Applications]\ntext/plain=missing.desktop;viewer.desktop;\nimage/png=console.desktop\n"
        "[Added Associations]\ntext/csv=kde-reader.desktop;\n"
        "[Removed Associations]\napplication/pdf=kde-reader.desktop;\n");
    writeFile(system + "/mimeapps.list",
              "[Default Applications]\ntext/plain=editor.desktop\nimage/jpeg=menuless.desktop\n");
    // The lists are searched in this order, and the missing one is passed over. The folders, user
    // before system, give the installed applications, and the user's Hidden deleted.desktop hides
    // the system one.
    const std::vector<std::string> lists{dir.filePath("config/mimeapps.list").toStdString(),
                                         dir.filePath("missing/mimeapps.list").toStdString(),
                                         (system + "/mimeapps.list").toStdString()};
    const std::vector<std::string> folders{user.toStdString(), system.toStdString()};

    const struct {
        std::vector<std::string> types;
        std::string app;
    } cases[] = {
        {{"text/plain"}, "viewer.desktop"},   // the first installed default of the first list
        {{"image/jpeg"}, "menuless.desktop"}, // a default of a later list; NoDisplay counts
        {{"image/png"}, "viewer.desktop"},    // the default needs a terminal: a declaring program
        {{"image/x-menuless"}, "menuless.desktop"}, // declared only
        {{"text/csv"}, "kde-reader.desktop"}, // an added association, by its id in a subfolder
        {{"application/pdf"}, ""},            // the declaration was removed
        {{"text/x-log"}, ""},                 // only a terminal program
        {{"text/x-gone"}, ""},                // its TryExec program is not installed
        {{"image/gif"}, ""},                  // deleted by the user's Hidden entry
        {{"text/x-csrc", "text/plain"}, "viewer.desktop"}, // through the parent type
        {{"application/octet-stream"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultAppId(c.types, lists, folders), c.app)
            << (c.types.empty() ? "-" : c.types[0]);
}

// With XDG_CURRENT_DESKTOP set to KDE, each place gives kde-mimeapps.list before mimeapps.list.
// The places are the config home and each config folder, then the data home and each data folder
// with /applications added.
TEST(MimeAppsLists, FollowsTheXdgVariables) {
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                           "XDG_CURRENT_DESKTOP"};
    std::vector<QByteArray> saved;
    for (const char* n : names)
        saved.push_back(qgetenv(n));
    qputenv("XDG_CONFIG_HOME", "/c");
    qputenv("XDG_CONFIG_DIRS", "/d1:/d2");
    qputenv("XDG_DATA_HOME", "/h");
    qputenv("XDG_DATA_DIRS", "/s");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(MimeAppsLists(),
              (std::vector<std::string>{
                  "/c/kde-mimeapps.list", "/c/mimeapps.list", "/d1/kde-mimeapps.list",
                  "/d1/mimeapps.list", "/d2/kde-mimeapps.list", "/d2/mimeapps.list",
                  "/h/applications/kde-mimeapps.list", "/h/applications/mimeapps.list",
                  "/s/applications/kde-mimeapps.list", "/s/applications/mimeapps.list"}));
    // Each saved variable is put back, or unset if it was unset before.
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
}
