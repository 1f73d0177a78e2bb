/*
 * Tests the process starter. StartDetached runs a program directly from an argv list in a given
 * working folder and returns 0 or an errno value. FindProgram resolves a name through PATH to an
 * absolute path, or to an empty string. A recorder script writes down the arguments and folder it
 * was started with, which the tests compare with what was passed.
 */
#include "platform/StartProcess.h"

#include "support/ArgvRecorder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kes::platform;
using namespace std::string_literals;

TEST(StartDetached, PassesEveryArgumentUnchangedWithoutAShell) {
    kes::test::ArgvRecorder recorder;
    ASSERT_TRUE(recorder.ok());
    // Each entry would be split, expanded or run by a shell: spaces, an empty string, quotes,
    // separators, variables, globs, command substitution, a newline and bytes that are not UTF-8.
    const std::vector<std::string> args = {
        "a b", "", "-rf", "--", "\"quoted\" 'single'", "; echo hacked", "$HOME", "*", "`id`",
        "line\nbreak", "\xff\xfe not utf-8", "|&<>#%",
    };
    std::vector<std::string> argv = {recorder.script()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Element 0 is the program itself; the recorder must report exactly the elements after it.
    ASSERT_EQ(StartDetached(argv, recorder.folder()), 0);
    const auto run = recorder.wait();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->args, args);
    EXPECT_EQ(run->workDir, recorder.folder());
    // Detached: the program is not our child, so nothing is left to reap.
    int status = 0;
    // With WNOHANG, waitpid(-1) gives -1 and ECHILD only when this process has no children at all;
    // a still-running direct child would give 0 instead.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetached, ReportsWhyAProgramCannotStart) {
    kes::test::ArgvRecorder recorder;
    ASSERT_TRUE(recorder.ok());
    // An empty argv, a name not found on PATH and a missing path all give ENOENT; a file without
    // execute permission gives EACCES.
    EXPECT_EQ(StartDetached({}, ""), ENOENT);
    EXPECT_EQ(StartDetached({"kes-no-such-program-xyz"}, ""), ENOENT);
    EXPECT_EQ(StartDetached({recorder.folder() + "/none"}, ""), ENOENT);
    const std::string plain = recorder.folder() + "/plain.txt";
    { std::ofstream(plain) << "not a program\n"; }
    EXPECT_EQ(StartDetached({plain}, ""), EACCES);
    // The folder is entered before the program starts; failing there starts nothing.
    EXPECT_EQ(StartDetached({recorder.script()}, recorder.folder() + "/no-such-folder"), ENOENT);
    EXPECT_FALSE(recorder.ran());
}

TEST(FindProgram, SearchesPathAndMakesRelativeNamesAbsolute) {
    const std::string sh = FindProgram("sh");
    ASSERT_FALSE(sh.empty());
    EXPECT_EQ(sh.front(), '/');
    EXPECT_EQ(FindProgram("kes-no-such-program-xyz"), "");
    EXPECT_EQ(FindProgram(""), "");
    EXPECT_EQ(FindProgram("/etc"), ""); // a folder is no program

    kes::test::ArgvRecorder recorder;
    ASSERT_TRUE(recorder.ok());
    // getcwd with a null buffer allocates its result, hence the free after returning to the old
    // folder.
    char* old = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(recorder.folder().c_str()), 0);
    // A name containing a slash is not looked up on PATH but resolved against the current folder
    // into the recorder's absolute script path.
    EXPECT_EQ(FindProgram("./record-args.sh"), recorder.script());
    ASSERT_EQ(chdir(old), 0);
    std::free(old);
}
