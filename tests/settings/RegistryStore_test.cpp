#include "platform/RegText.h"
#include "platform/RegistryStore.h"
#include "settings/TempSettings.h"
#include "support/LockHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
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

// As InChild, but the child is killed after `seconds` and may use at most
// 1 GiB of memory: a read that hangs or never ends fails the test instead of
// stopping it or the machine.
template <typename Body> int InGuardedChild(Body body, unsigned seconds = 20) {
    return InChild([&] {
        ::alarm(seconds);
        const struct rlimit limit {1UL << 30, 1UL << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            return body();
        } catch (...) { // out of memory: never back into the test runner
            return 98;
        }
    });
}

mode_t KindOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

constexpr store::Hive CU = store::Hive::CurrentUser;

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

// Reading value after value of an unchanged file parses it once; a change on
// disk is seen by the next read, also one by another program that keeps the
// file's size.
TEST_F(RegistryStoreTest, AnUnchangedFileIsParsedOnce) {
    fs::create_directories(storeFolder());
    WriteText(hiveFile(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n"
                          "\"b\"=dword:00000002\r\n");
    const unsigned long start = store::ParseCount();
    for (int i = 0; i < 100; ++i) {
        auto a = store::ReadValue(CU, "K", "a");
        ASSERT_TRUE(a.has_value());
        ASSERT_EQ(a->data, Text("", "1").data);
        ASSERT_TRUE(store::KeyExists(CU, "k"));
        ASSERT_TRUE(store::ReadValues(CU, "K").has_value());
        ASSERT_FALSE(store::ReadValue(CU, "K", "A").has_value());
    }
    EXPECT_EQ(store::ParseCount() - start, 1u);

    // Another program rewrites the file in place: same inode, same size.
    struct stat old {};
    ASSERT_EQ(::stat(hiveFile().c_str(), &old), 0);
    EXPECT_EQ(InChild([&] {
                  const int fd = ::open(hiveFile().c_str(), O_WRONLY);
                  if (fd < 0) return 1;
                  const std::string text = ReadText(hiveFile());
                  const size_t at = text.find("\"a\"=\"1\"");
                  // Until the file system's clock has moved on, so that the
                  // change shows in the time stamp as it would for a person.
                  for (int i = 0; i < 1000; ++i) {
                      if (::pwrite(fd, "\"a\"=\"7\"", 7, static_cast<off_t>(at)) != 7) return 2;
                      struct stat now {};
                      ::fstat(fd, &now);
                      if (now.st_mtim.tv_sec != old.st_mtim.tv_sec ||
                          now.st_mtim.tv_nsec != old.st_mtim.tv_nsec)
                          return 0;
                      ::usleep(1000);
                  }
                  return 3;
              }),
              0);
    struct stat changed {};
    ASSERT_EQ(::stat(hiveFile().c_str(), &changed), 0);
    ASSERT_EQ(changed.st_ino, old.st_ino);
    ASSERT_EQ(changed.st_size, old.st_size);
    for (int i = 0; i < 10; ++i) {
        auto a = store::ReadValue(CU, "K", "a");
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->data, Text("", "7").data);
    }
    EXPECT_EQ(store::ParseCount() - start, 2u);

    // Another program writes a value: its new file is read once.
    EXPECT_EQ(InChild([] { return store::WriteValue("K", Text("c", "3")) ? 0 : 1; }), 0);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(store::ReadValue(CU, "K", "c").has_value());
    EXPECT_EQ(store::ParseCount() - start, 3u);

    // This program's own writes change what it already knows: no parse.
    ASSERT_TRUE(store::WriteValue("K", Text("d", "4")));
    ASSERT_TRUE(store::DeleteValue("K", "a"));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(store::ReadValue(CU, "K", "d").has_value());
        ASSERT_FALSE(store::ReadValue(CU, "K", "a").has_value());
    }
    auto values = store::ReadValues(CU, "K");
    ASSERT_TRUE(values.has_value());
    std::vector<std::string> names;
    for (const RegValue& v : *values)
        names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(store::ParseCount() - start, 3u);
    EXPECT_EQ(ParseRegText(ReadText(hiveFile()), "HKEY_CURRENT_USER")->findKey("K")->values, *values);

    // A file deleted behind the program's back reads as no settings.
    fs::remove(hiveFile());
    EXPECT_FALSE(store::KeyExists(CU, "K"));
}

// Only a regular file no larger than the bound is read. Anything else in its
// place is set aside as a damaged file is (never read), the store starts
// empty, and the next write makes a fresh file.
TEST_F(RegistryStoreTest, OnlyABoundedRegularFileIsRead) {
    const std::string fifoElsewhere = root() + "/elsewhere.fifo";
    ASSERT_EQ(::mkfifo(fifoElsewhere.c_str(), 0600), 0);
    const auto sized = [](off_t size) {
        return [size](const std::string& path) {
            WriteText(path, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"old\"\r\n");
            return ::truncate(path.c_str(), size) == 0;
        };
    };
    const struct {
        const char* what;
        mode_t kind;
        std::function<bool(const std::string&)> make;
    } cases[] = {
        {"FIFO", S_IFIFO, [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"link to /dev/zero", S_IFLNK,
         [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"link to a FIFO", S_IFLNK,
         [&](const std::string& p) { return ::symlink(fifoElsewhere.c_str(), p.c_str()) == 0; }},
        {"directory", S_IFDIR,
         [](const std::string& p) {
             if (!fs::create_directory(p)) return false;
             WriteText(p + "/inside", "REGEDIT4\r\n");
             return true;
         }},
        {"file one byte over the bound", S_IFREG, sized(off_t(store::kMaxFileSize) + 1)},
        {"sparse file of 8 GiB", S_IFREG, sized(off_t(8) << 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(storeFolder());
        fs::create_directories(storeFolder());
        ASSERT_TRUE(c.make(hiveFile()));
        const int status = InGuardedChild([] {
            if (store::KeyExists(CU, "K")) return 1;
            if (store::ReadValue(CU, "K", "v")) return 2;
            if (!store::CreateKey("K") || !store::WriteValue("K", Text("v", "new"))) return 3;
            auto v = store::ReadValue(CU, "K", "v");
            return v && v->data == std::string("new\0", 4) ? 0 : 4;
        });
        EXPECT_EQ(status, 0) << "(" << 128 + SIGALRM << ": hung; 98: out of memory)";
        const std::vector<std::string> aside = CorruptFilesIn(storeFolder());
        EXPECT_EQ(aside.size(), 1u);
        if (!aside.empty()) {
            EXPECT_EQ(KindOf(storeFolder() + "/" + aside[0]), c.kind);
        }
        EXPECT_EQ(KindOf(hiveFile()), mode_t(S_IFREG));
        EXPECT_EQ(KindOf(fifoElsewhere), mode_t(S_IFIFO)); // what a link points to stays
    }

    // The local machine's file is not ours: something other than a file is
    // ignored and left where it is.
    const std::string machine = root() + "/HKEY_LOCAL_MACHINE.reg";
    store::SetLocalMachineFile(machine);
    ASSERT_EQ(::mkfifo(machine.c_str(), 0600), 0);
    EXPECT_EQ(InGuardedChild([] {
                  return store::ReadValue(store::Hive::LocalMachine, "K", "v") ? 1 : 0;
              }),
              0);
    EXPECT_EQ(KindOf(machine), mode_t(S_IFIFO));
}

// A settings file that is a link to a file elsewhere (a dotfiles folder) is
// read through the link, and writes keep the link and change the file it
// points to. A link to a damaged file is set aside; the file stays.
TEST_F(RegistryStoreTest, ALinkToARegularFileIsFollowedAndKept) {
    const std::string target = root() + "/dotfiles/kestrane.reg";
    fs::create_directories(root() + "/dotfiles");
    fs::create_directories(storeFolder());
    WriteText(target, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"mine\"\r\n");
    ASSERT_EQ(::symlink(target.c_str(), hiveFile().c_str()), 0);

    auto v = store::ReadValue(CU, "K", "v");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->data, std::string("mine\0", 5));
    ASSERT_TRUE(store::WriteValue("K", Text("w", "new")));
    EXPECT_EQ(KindOf(hiveFile()), mode_t(S_IFLNK));
    std::optional<RegTree> written = ParseRegText(ReadText(target), "HKEY_CURRENT_USER");
    ASSERT_TRUE(written.has_value());
    ASSERT_NE(written->findValue("K", "w"), nullptr);
    EXPECT_EQ(written->findValue("K", "v")->data, std::string("mine\0", 5));
    EXPECT_TRUE(CorruptFilesIn(storeFolder()).empty());
    EXPECT_EQ(FilesIn(root() + "/dotfiles"), (std::vector<std::string>{"kestrane.reg"}));

    WriteText(target, "junk");
    EXPECT_FALSE(store::ReadValue(CU, "K", "v").has_value());
    const std::vector<std::string> aside = CorruptFilesIn(storeFolder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(KindOf(storeFolder() + "/" + aside[0]), mode_t(S_IFLNK));
    EXPECT_EQ(ReadText(target), "junk");
}

// While another program holds the lock, a write gives up after a short wait
// and reports it, and the file stays as it was; reads go on meanwhile.
TEST_F(RegistryStoreTest, AHeldLockFailsAWriteSoon) {
    ASSERT_TRUE(store::CreateKey("K"));
    ASSERT_TRUE(store::WriteValue("K", Text("v", "original")));
    const std::string before = ReadText(hiveFile());
    {
        kes::test::LockHolder other(hiveFile() + ".lock");
        ASSERT_TRUE(other.holding());
        auto v = store::ReadValue(CU, "K", "v");
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->data, std::string("original\0", 9));

        EXPECT_FALSE(store::WriteValue("K", Text("v", "changed")));
        EXPECT_EQ(store::Update([](RegTree& tree) { return tree.createKey("Other"); }),
                  store::WriteResult::Busy);
        // It gave up while the other program still held the lock.
        EXPECT_TRUE(other.stillHolding());
        EXPECT_EQ(ReadText(hiveFile()), before);
        EXPECT_EQ(FilesIn(storeFolder()),
                  (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
    }
    EXPECT_TRUE(store::WriteValue("K", Text("v", "changed")));
    EXPECT_EQ(store::ReadValue(CU, "K", "v")->data, std::string("changed\0", 8));
}

// A damaged file found while another program holds the lock is left where it
// is (that program may be replacing it); the store reads as empty, and the
// file is set aside once the lock is free.
TEST_F(RegistryStoreTest, ADamagedFileUnderAHeldLockIsSetAsideLater) {
    fs::create_directories(storeFolder());
    const std::string junk = "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=dword:0000";
    WriteText(hiveFile(), junk);
    {
        kes::test::LockHolder other(hiveFile() + ".lock");
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(store::ReadValue(CU, "K", "v").has_value());
        EXPECT_FALSE(store::KeyExists(CU, "K"));
        EXPECT_EQ(ReadText(hiveFile()), junk);
        EXPECT_TRUE(CorruptFilesIn(storeFolder()).empty());
    }
    EXPECT_FALSE(store::ReadValue(CU, "K", "v").has_value());
    const std::vector<std::string> aside = CorruptFilesIn(storeFolder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(storeFolder() + "/" + aside[0]), junk);
    EXPECT_FALSE(fs::exists(hiveFile()));
}
