/*
 * Connects the job engine's callbacks to the busy window and to message boxes. Status, animation
 * and progress go to context_ when one is set. Questions asked from a worker thread run on the
 * owner window's thread through a blocking queued call, so the worker waits for the answer. Rows
 * the engine finishes are queued under mutex_ until TakeFinished collects them.
 */
#include "ops/BusyJobHost.h"
#include "ops/JobTextsQt.h"

#include "common/mShellExecute.h"
#include "ops/JobTexts.h"

#include <QFile>
#include <QMetaObject>
#include <QThread>

namespace kes::ops {
void BusyJobHost::SetStatus(std::string_view text) {
    if (context_) context_->setStatus(ShownPath(text));
}

void BusyJobHost::SetAnimation(int clip) {
    if (context_) context_->changeAni(clip);
}

void BusyJobHost::SetProgress(int percent) {
    // Negative percentages become 0; for example, -1 shows 0. Values above 100 pass unchanged.
    if (context_) context_->setProgress(percent < 0 ? 0 : percent);
}

MsgAnswer BusyJobHost::Ask(const QString& title, const QString& text, MsgIcon icon,
                           MsgButtons buttons) {
    QWidget* owner = owner_.data();
    const auto ask = [&] {
        if (beforeQuestion_) beforeQuestion_();
        return ShowMessage(owner, title, text, icon, buttons);
    };
    // With no owner, or already on the owner's thread, the message shows directly: a blocking
    // queued call to the same thread would deadlock.
    if (!owner || QThread::currentThread() == owner->thread()) return ask();
    // The engine waits here until the user has answered on the window's thread.
    MsgAnswer answer = MsgAnswer::Cancel;
    QMetaObject::invokeMethod(owner, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

bool BusyJobHost::ConfirmCancel(const std::string& title, const std::string& text) {
    return Ask(ShownPath(title), ShownPath(text), MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

void BusyJobHost::UnableToDelete(const std::string& path) {
    Ask(QString::fromUtf8(JobTexts::kUnableToDeleteTitle.data(),
                          qsizetype(JobTexts::kUnableToDeleteTitle.size())),
        ShownPath(JobTexts::UnableToDeleteText(path)), MsgIcon::Critical, MsgButtons::Ok);
}

void BusyJobHost::RowFinished(std::size_t row, RowState state) {
    const std::lock_guard lock(mutex_);
    finished_.emplace_back(row, state);
}

std::vector<std::pair<std::size_t, RowState>> BusyJobHost::TakeFinished() {
    const std::lock_guard lock(mutex_);
    // The exchange hands each collected row out once and leaves an empty list behind.
    return std::exchange(finished_, {});
}

void BusyJobHost::LogWritten(const std::string& path, bool ask) {
    if (!ask) return;
    const MsgAnswer answer = Ask(ShownPath(JobTexts::kOpenLogTitle), ShownPath(JobTexts::kOpenLogText),
                                 MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) return;
    const QByteArray file = QByteArray::fromStdString(path);
    QWidget* owner = owner_.data();
    // Opening the log follows the same thread rule as Ask, running on the owner window's thread.
    if (!owner || QThread::currentThread() == owner->thread()) {
        mShellExecute::OpenWithShell(file);
        return;
    }
    QMetaObject::invokeMethod(
        owner, [file] { mShellExecute::OpenWithShell(file); }, Qt::BlockingQueuedConnection);
}

void BusyJobHost::LogNotWritten(const mJobHTML::LogWriteResult& result) {
    Ask(ShownPath(JobTexts::kLogNotWrittenTitle),
        ShownPath(JobTexts::LogNotWrittenText(result.path, result.errorText)), MsgIcon::Critical,
        MsgButtons::Ok);
}

} // namespace kes::ops
