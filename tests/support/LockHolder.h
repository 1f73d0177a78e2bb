#pragma once
// Another program holding the settings lock: a child process takes an
// exclusive flock on the file and keeps it until release() (or until it has
// held it for `seconds`, so that a test that goes wrong still ends).
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kes::test {

class LockHolder {
public:
    explicit LockHolder(const std::string& lockFile, unsigned seconds = 20) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            ::alarm(seconds);
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            const char c = 'L';
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            char any;
            while (::read(release[0], &any, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char c = 0;
        holding_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'L';
        ::close(ready[0]);
    }
    ~LockHolder() {
        release();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True once the child holds the lock.
    bool holding() const { return holding_; }
    // True while the child is still there holding it.
    bool stillHolding() const { return holding_ && pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // Lets go of the lock and waits for the child to end.
    void release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

} // namespace kes::test
