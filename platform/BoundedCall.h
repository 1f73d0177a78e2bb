#pragma once
// Calls into the OS that may never come back (a file system whose server has
// gone away) run on a worker thread with a deadline. A call that misses its
// deadline is abandoned: its thread ends on its own whenever the kernel lets
// it go, and the caller carries on as if the call had failed. While such a
// call is still stuck, further calls with the same key fail at once instead
// of stacking up more stuck threads.
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace kes::platform {

// How long a volume query may take before its volume counts as not answering.
inline constexpr std::chrono::milliseconds kVolumeQueryTimeout{2000};

namespace detail {
// Claims `key` for one call; false while an earlier call with it is running.
bool ClaimKey(const std::string& key);
void ReleaseKey(const std::string& key);
} // namespace detail

// True while a call with this key has been started and has not returned.
bool IsCallRunning(const std::string& key);

// A started call whose result can be awaited up to a deadline.
template <class T> class PendingCall {
public:
    PendingCall() = default; // a call that could not be started
    explicit PendingCall(std::future<T> f) : future_(std::move(f)) {}

    // The result, or nothing when the call was refused or is not done by
    // `deadline`. Call at most once.
    std::optional<T> WaitUntil(std::chrono::steady_clock::time_point deadline) {
        if (!future_.valid()) return std::nullopt;
        if (future_.wait_until(deadline) != std::future_status::ready) return std::nullopt;
        return future_.get();
    }

private:
    std::future<T> future_;
};

// Starts fn() on its own thread under `key`. fn must own everything it uses
// (capture by value): the caller may be gone before it returns.
template <class F>
auto StartCall(const std::string& key, F fn) -> PendingCall<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    if (!detail::ClaimKey(key)) return {};
    std::packaged_task<R()> task([key, fn = std::move(fn)]() mutable {
        struct Release {
            const std::string& k;
            ~Release() { detail::ReleaseKey(k); }
        } release{key};
        return fn();
    });
    auto future = task.get_future();
    try {
        std::thread(std::move(task)).detach();
    } catch (const std::system_error&) {
        detail::ReleaseKey(key);
        return {};
    }
    return PendingCall<R>(std::move(future));
}

// fn()'s result, or nothing when it did not return within `timeout` or an
// earlier call with the same key is still stuck.
template <class F>
auto CallWithDeadline(const std::string& key, F fn,
                      std::chrono::milliseconds timeout = kVolumeQueryTimeout)
    -> std::optional<std::invoke_result_t<F>> {
    return StartCall(key, std::move(fn)).WaitUntil(std::chrono::steady_clock::now() + timeout);
}

} // namespace kes::platform
