#pragma once
// A real little program for tests that start programs: a shell script in a
// temporary folder that writes its working folder and its arguments, each
// ended by a NUL, to a file next to it.
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

namespace kes::test {

class ArgvRecorder {
public:
    ArgvRecorder();
    bool ok() const { return ok_; }
    // The script's full path.
    const std::string& script() const { return script_; }
    // The folder the script lives in (a handy place for other test files).
    std::string folder() const;

    struct Run {
        std::string workDir;
        std::vector<std::string> args; // without the script itself
    };
    // Waits (up to a generous limit) for the script to have run and returns
    // what it recorded; nothing when it never ran.
    std::optional<Run> wait() const;
    // True when the script has finished a run already (no waiting).
    bool ran() const;

private:
    QTemporaryDir dir_;
    std::string script_;
    std::string output_;
    bool ok_ = false;
};

} // namespace kes::test
