#include "platform/RegText.h"
#include "platform/RegistryStore.h"
#include "settings/TempSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kes::platform;
namespace store = kes::platform::RegistryStore;
namespace fs = std::filesystem;

namespace {

RegValue Text(std::string name, const std::string& text) {
    return {std::move(name), kRegSz, text + '\0'};
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> CorruptFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FilesIn(folder))
        if (name.rfind("HKEY_CURRENT_USER.reg.corrupt-", 0) == 0) names.push_back(name);
    return names;
}

// Number of names the open file still has: 0 once it was replaced by a rename.
nlink_t LinksOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_nlink : 99;
}

// Runs `body` in a child process and returns its exit status (0 = passed).
template <typename Body> int InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class RegistryStoreTest : public kes::test::TempSettingsTest {
protected:
    void TearDown() override {
        store::SetLocalMachineFile("");
        TempSettingsTest::TearDown();
    }
};

} // namespace

TEST_F(RegistryStoreTest, LivesInTheConfigFolderLookedUpAtEveryCall) {
    EXPECT_EQ(store::FilePath(store::Hive::CurrentUser), hiveFile());
    ASSERT_TRUE(store::CreateKey("K"));
    ASSERT_TRUE(store::WriteValue("K", Text("where", "first")));
    ASSERT_TRUE(fs::exists(hiveFile()));

    // Another config folder is another store.
    const std::string other = root() + "/other";
    setenv("XDG_CONFIG_HOME", other.c_str(), 1);
    EXPECT_FALSE(store::ReadValue(store::Hive::CurrentUser, "K", "where").has_value());

    // Without XDG_CONFIG_HOME (or with a relative one) it is ~/.config.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/dir"}) {
        if (xdg)
            setenv("XDG_CONFIG_HOME", xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(store::FilePath(store::Hive::CurrentUser),
                  home() + "/.config/kestrane-explorer/HKEY_CURRENT_USER.reg");
    }
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    ASSERT_TRUE(store::ReadValue(store::Hive::CurrentUser, "K", "where").has_value());
    EXPECT_EQ(store::ReadValue(store::Hive::CurrentUser, "K", "where")->data,
              "first" + std::string(1, '\0'));
}

TEST_F(RegistryStoreTest, WritesReplaceTheFileAndLeaveNothingBehind) {
    EXPECT_FALSE(store::KeyExists(store::Hive::CurrentUser, "SOFTWARE\\X"));
    EXPECT_FALSE(store::WriteValue("SOFTWARE\\X", Text("a", "1"))); // the key must exist
    EXPECT_FALSE(fs::exists(hiveFile()));

    ASSERT_TRUE(store::CreateKey("SOFTWARE\\X"));
    EXPECT_TRUE(store::KeyExists(store::Hive::CurrentUser, "software\\x"));
    const std::string first = ReadText(hiveFile());
    // Holding the file open keeps its inode from being reused.
    int original = ::open(hiveFile().c_str(), O_RDONLY);
    ASSERT_GE(original, 0);
    // An existing key stays as it is: the file is not even rewritten.
    ASSERT_TRUE(store::CreateKey("SOFTWARE\\x"));
    EXPECT_EQ(LinksOf(original), 1u);

    ASSERT_TRUE(store::WriteValue("SOFTWARE\\X", Text("a", "1")));
    ASSERT_TRUE(store::WriteValue("SOFTWARE\\X", {"n", kRegDword, std::string("\x0f\0\0\0", 4)}));
    ASSERT_TRUE(store::WriteValue("SOFTWARE\\X", Text("A", "2")));
    // Replaced by a rename, never edited in place: the old file is unchanged.
    EXPECT_EQ(LinksOf(original), 0u);
    char buf[4096];
    ssize_t n = ::pread(original, buf, sizeof buf, 0);
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), first);
    ::close(original);

    EXPECT_EQ(ReadText(hiveFile()), "REGEDIT4\r\n"
                                    "\r\n"
                                    "[HKEY_CURRENT_USER\\SOFTWARE]\r\n"
                                    "\r\n"
                                    "[HKEY_CURRENT_USER\\SOFTWARE\\X]\r\n"
                                    "\"a\"=\"1\"\r\n"
                                    "\"n\"=dword:0000000f\r\n"
                                    "\"A\"=\"2\"\r\n"
                                    "\r\n");
    EXPECT_EQ(FilesIn(storeFolder()),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));

    ASSERT_TRUE(store::DeleteValue("SOFTWARE\\X", "a"));
    ASSERT_TRUE(store::DeleteValue("SOFTWARE\\X", "not there"));
    auto values = store::ReadValues(store::Hive::CurrentUser, "SOFTWARE\\X");
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 2u);
    EXPECT_EQ((*values)[0].name, "n");
    EXPECT_EQ((*values)[1].name, "A");
    EXPECT_FALSE(store::ReadValues(store::Hive::CurrentUser, "SOFTWARE\\Y").has_value());
}

TEST_F(RegistryStoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string junk = "this is not a settings file\n[\n";
    fs::create_directories(storeFolder());
    WriteText(hiveFile(), junk);

    // A read finds no settings and moves the file out of the way.
    EXPECT_FALSE(store::KeyExists(store::Hive::CurrentUser, "SOFTWARE"));
    std::vector<std::string> aside = CorruptFilesIn(storeFolder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(storeFolder() + "/" + aside[0]), junk);
    EXPECT_FALSE(fs::exists(hiveFile()));

    // The next write starts a fresh file; the damaged one stays aside.
    ASSERT_TRUE(store::CreateKey("K"));
    ASSERT_TRUE(store::WriteValue("K", Text("v", "fresh")));
    EXPECT_TRUE(ParseRegText(ReadText(hiveFile()), "HKEY_CURRENT_USER").has_value());

    // Damaged again within the same second, found by a write this time: the
    // first copy set aside is not overwritten.
    const std::string junk2 = "REGEDIT4\n\"orphan\"=\"value\"\n";
    WriteText(hiveFile(), junk2);
    ASSERT_TRUE(store::CreateKey("K"));
    ASSERT_TRUE(store::WriteValue("K", Text("v", "again")));
    aside = CorruptFilesIn(storeFolder());
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents;
    for (const std::string& name : aside)
        contents.insert(ReadText(storeFolder() + "/" + name));
    EXPECT_EQ(contents, (std::set<std::string>{junk, junk2}));
    auto v = store::ReadValue(store::Hive::CurrentUser, "K", "v");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->data, std::string("again\0", 6));
}

TEST_F(RegistryStoreTest, LocalMachineIsReadButNeverWrittenOrMoved) {
    EXPECT_EQ(store::FilePath(store::Hive::LocalMachine),
              "/etc/kestrane-explorer/HKEY_LOCAL_MACHINE.reg");
    const std::string machine = root() + "/HKEY_LOCAL_MACHINE.reg";
    store::SetLocalMachineFile(machine);
    WriteText(machine,
              "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tools]\n\"Path\"=\"/usr/bin/x\"\n");
    auto v = store::ReadValue(store::Hive::LocalMachine, "software\\tools", "Path");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->data, std::string("/usr/bin/x\0", 11));
    // The user's hive is a different file.
    EXPECT_FALSE(store::KeyExists(store::Hive::CurrentUser, "SOFTWARE\\Tools"));

    const std::string junk = "not a registry file";
    WriteText(machine, junk);
    EXPECT_FALSE(
        store::ReadValue(store::Hive::LocalMachine, "SOFTWARE\\Tools", "Path").has_value());
    EXPECT_EQ(ReadText(machine), junk);
    EXPECT_EQ(FilesIn(root()), (std::vector<std::string>{"HKEY_LOCAL_MACHINE.reg"}));
}

// Two programs writing at the same moment: every value of both ends up in a
// file that reads back, and a third program reading all along never finds
// a damaged file.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
    constexpr int kWrites = 120;
    ASSERT_TRUE(store::CreateKey("SOFTWARE\\Shared"));
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    auto waitForStart = [&] {
        close(go[1]);
        char c;
        return read(go[0], &c, 1) == 0; // every writer end closed: start
    };
    std::vector<pid_t> children;
    for (const char* who : {"A", "B"}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            waitForStart();
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = std::string(who) + std::to_string(i);
                if (!store::WriteValue("SOFTWARE\\Shared", Text(name, name + " data"))) _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        waitForStart();
        for (int i = 0; i < 2 * kWrites; ++i)
            if (!store::KeyExists(store::Hive::CurrentUser, "SOFTWARE\\Shared")) _exit(2);
        _exit(0);
    }
    children.push_back(reader);
    close(go[0]);
    close(go[1]); // release all three at once
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid;
    }

    std::optional<RegTree> tree = ParseRegText(ReadText(hiveFile()), "HKEY_CURRENT_USER");
    ASSERT_TRUE(tree.has_value());
    const RegKey* key = tree->findKey("SOFTWARE\\Shared");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), 2u * kWrites);
    for (const char* who : {"A", "B"}) {
        int last = -1; // each writer's values keep its own order
        for (int i = 0; i < kWrites; ++i) {
            const std::string name = std::string(who) + std::to_string(i);
            auto it = std::find_if(key->values.begin(), key->values.end(),
                                   [&](const RegValue& v) { return v.name == name; });
            ASSERT_TRUE(it != key->values.end()) << name << " was lost";
            EXPECT_EQ(it->data, name + " data" + '\0');
            int at = static_cast<int>(it - key->values.begin());
            EXPECT_GT(at, last);
            last = at;
        }
    }
    EXPECT_TRUE(CorruptFilesIn(storeFolder()).empty());
    EXPECT_EQ(FilesIn(storeFolder()),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

// A write that cannot be done fails and keeps the file as it was.
TEST_F(RegistryStoreTest, FailedWritesKeepTheFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the writer as another user";
    ASSERT_TRUE(store::CreateKey("K"));
    ASSERT_TRUE(store::WriteValue("K", Text("v", "original")));
    const std::string before = ReadText(hiveFile());
    auto asNobody = [&](auto body) {
        return InChild([&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) return 99;
            return body();
        });
    };
    // Everyone may pass through to the file; only root may write the folder.
    chmod(root().c_str(), 0755);
    chmod(configHome().c_str(), 0755);
    chmod(storeFolder().c_str(), 0755);
    chmod(hiveFile().c_str(), 0644);
    EXPECT_EQ(asNobody([] {
                  if (store::WriteValue("K", Text("v", "changed"))) return 1;
                  auto v = store::ReadValue(store::Hive::CurrentUser, "K", "v");
                  return v && v->data == std::string("original\0", 9) ? 0 : 2;
              }),
              0);
    EXPECT_EQ(ReadText(hiveFile()), before);

    // A file that cannot be read is never replaced by one without its values,
    // even where the folder would allow it.
    chmod(storeFolder().c_str(), 0777);
    chmod(hiveFile().c_str(), 0600);
    fs::remove(hiveFile() + ".lock");
    EXPECT_EQ(asNobody([] {
                  if (!store::CreateKey("K")) return 0;
                  return 1;
              }),
              0);
    EXPECT_EQ(ReadText(hiveFile()), before);
    EXPECT_TRUE(CorruptFilesIn(storeFolder()).empty());
    for (const std::string& name : FilesIn(storeFolder()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}
