#pragma once
// The desktop's side of a running job: the engine runs on the busy dialog's
// worker thread and reports here. Status, progress and clip go to the busy
// dialog's context (picked up by its timer); finished rows wait in a queue
// that the dialog's tick hands to the job list; every question and message is
// shown on the user-interface thread while the engine waits for the answer.
#include "common/BusyContext.h"
#include "common/MsgBox.h"
#include "ops/mKestraneAction.h"

#include <QPointer>
#include <QWidget>

#include <mutex>
#include <functional>
#include <utility>
#include <vector>

namespace kes::ops {

class BusyJobHost final : public JobHost {
public:
    // `owner` lives on the user-interface thread and owns the message boxes
    // (the busy dialog while it runs).
    explicit BusyJobHost(QWidget* owner) : owner_(owner) {}

    // The context of the busy dialog; set before the engine starts.
    void SetContext(BusyContext* context) { context_ = context; }
    // Runs on the owner's thread before each question, so that what the run
    // has done so far (the rows' colours) shows while the user decides.
    void SetBeforeQuestion(std::function<void()> before) { beforeQuestion_ = std::move(before); }

    void SetStatus(std::string_view text) override;
    void SetAnimation(int clip) override;
    void SetProgress(int percent) override;
    bool ConfirmCancel(const std::string& title, const std::string& text) override;
    void UnableToDelete(const std::string& path) override;
    void RowFinished(std::size_t row, RowState state) override;
    void LogWritten(const std::string& path, bool ask) override;
    void LogNotWritten(const mJobHTML::LogWriteResult& result) override;

    // The rows finished since the last call, in the order they finished.
    [[nodiscard]] std::vector<std::pair<std::size_t, RowState>> TakeFinished();

private:
    // Shows a message box on the owner's thread and waits for the answer.
    MsgAnswer Ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons);

    QPointer<QWidget> owner_;
    BusyContext* context_ = nullptr;
    std::function<void()> beforeQuestion_;
    std::mutex mutex_;
    std::vector<std::pair<std::size_t, RowState>> finished_;
};

} // namespace kes::ops
