#pragma once
// What a long task sees of the busy dialog while it runs on its worker thread:
// a place to leave its status text, progress and animation code, and its
// cancel flag. Every member may be called from any thread; the dialog picks
// the latest values up on its own timer, so a task may report per item
// without flooding the window.
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace kes {

class BusyContext {
public:
    explicit BusyContext(const std::atomic<bool>& cancelFlag) : flag_(cancelFlag) {}
    BusyContext(const BusyContext&) = delete;
    BusyContext& operator=(const BusyContext&) = delete;

    void setStatus(const QString& text);
    // Percent of the current step (the copy of one file); clamped to 0..100.
    void setProgress(int percent);
    // Switches the animation; its caption replaces any status text left before it.
    void changeAni(int code);

    // True once the user confirmed the cancel question. Poll between items.
    bool cancelled() const { return flag_.load(); }
    // The same flag, for engines that take a `const std::atomic<bool>&`.
    const std::atomic<bool>& cancelFlag() const { return flag_; }

    // Asks the dialog to run its tick now instead of at its next beat: for a
    // task that has just handed over a large part of its results and goes on
    // with other work, so that the window takes them in meanwhile. Safe from
    // any thread; does nothing without a dialog.
    void tickSoon();
    // Set by the dialog before the task starts: how to ask it for a tick.
    void setTickRequest(std::function<void()> request) { tickRequest_ = std::move(request); }

    // What changed since the last call; the dialog takes it on the UI thread.
    struct Pending {
        std::optional<int> ani;
        std::optional<QString> status;
        std::optional<int> progress;
    };
    Pending take();

private:
    const std::atomic<bool>& flag_;
    std::function<void()> tickRequest_;
    std::mutex mutex_;
    Pending pending_;
};

// The work of a busy dialog; runs on a worker thread and must not touch widgets.
using BusyTask = std::function<void(BusyContext&)>;
// Runs on the UI thread while the task runs (every few tens of milliseconds)
// and once after it has ended: the place to move batched results into a model.
using BusyTick = std::function<void()>;

} // namespace kes
