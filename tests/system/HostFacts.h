#pragma once
// What the system's own tools say about this machine, for comparing the
// program's figures with them, and mounts made by a test.
#include <sys/mount.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kes::test {

inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Standard output of a shell command, trailing newlines removed.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

struct DfFigures {
    std::uint64_t size = 0;
    std::uint64_t used = 0;
    std::uint64_t avail = 0;
    std::uint64_t free() const { return size - used; } // df's used is blocks minus free blocks
};

// df -B1 for the file system mounted on (or holding) `path`.
inline std::optional<DfFigures> DfFor(const std::string& path) {
    std::istringstream in(
        RunCommand("df -B1 --output=size,used,avail -- " + ShellQuote(path) + " 2>/dev/null"));
    std::string header;
    std::getline(in, header);
    DfFigures f;
    if (!(in >> f.size >> f.used >> f.avail)) return std::nullopt;
    return f;
}

// A mount made for one test and taken away at its end.
class ScopedMount {
public:
    ScopedMount(const std::string& source, const std::string& target, const char* type,
                unsigned long flags, const char* data)
        : target_(target) {
        if (mount(source.c_str(), target.c_str(), type, flags, data) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~ScopedMount() {
        if (mounted_) umount2(target_.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    bool ok() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    std::string target_;
    bool mounted_ = false;
    std::string error_;
};

} // namespace kes::test
