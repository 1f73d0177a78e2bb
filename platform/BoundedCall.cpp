#include "platform/BoundedCall.h"

#include <mutex>
#include <set>

namespace kes::platform {
namespace {

// Both deliberately leaked: an abandoned thread may still release its key
// while the program exits, after static destructors would have run.
std::mutex& keyMutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::set<std::string>& runningKeys() {
    static auto* keys = new std::set<std::string>;
    return *keys;
}

} // namespace

namespace detail {

bool ClaimKey(const std::string& key) {
    std::lock_guard lock(keyMutex());
    return runningKeys().insert(key).second;
}

void ReleaseKey(const std::string& key) {
    std::lock_guard lock(keyMutex());
    runningKeys().erase(key);
}

} // namespace detail

bool IsCallRunning(const std::string& key) {
    std::lock_guard lock(keyMutex());
    return runningKeys().count(key) != 0;
}

} // namespace kes::platform
