#pragma once
// The busy dialog: a modal window that hosts one long task (the search, the
// folder scan, a Kestrane operation). It plays an animation for the kind of
// work, shows the status the task reports, and lets the user cancel after a
// confirmation.
//
// How a caller runs a task (on the UI thread):
//
//     frmBusy busy(mainWindow);          // a fresh dialog for every task
//     busy.aniNdx = 103;                 // animation code from the catalogue
//     busy.Calling = 1;                  // 1 search, 2 folder scan, 4 operation
//     busy.SetTask(
//         [&](BusyContext& ctx) {        // runs on a worker thread
//             ctx.setStatus("...");      // any rate; shown on the next tick
//             engine.run(options, ctx.cancelFlag(), sink); // polls the flag per item
//         },
//         [&] { model.takeBatch(sink); });  // UI thread, every kTickMs and once at the end
//     busy.exec();                       // returns once the task has ended or stopped
//     if (SearchCancelled) { ... }       // the task's own flag tells a cancel
//
// Rules for the task:
// - It must not touch widgets or the caller's models: it reports through the
//   context and leaves results in a container guarded by a mutex that the
//   tick callback drains. Status text is carried to the window by the
//   dialog's timer, never by one signal per item.
// - Between items it tests ctx.cancelled() (or the flag it was given) and
//   returns when it is set; what it did up to then is kept.
// - The dialog clears the task's cancel flag (app/CancelFlags.h) before the
//   task starts and sets it when the user confirms the cancel question.
//
// exec() returns Accepted after a normal end and Rejected after a confirmed
// cancel, always after the worker thread has been joined and the last tick
// has run. With Calling 0 no task runs: the dialog stays open until the user
// closes it (answering the cancel question with Yes).
#include "common/BusyContext.h"

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kes {

class AnimationControl;

class frmBusy : public QDialog {
    Q_OBJECT
public:
    explicit frmBusy(QWidget* owner = nullptr);
    // A task still running (the dialog destroyed early) is cancelled and joined.
    ~frmBusy() override;

    // Set by the caller before exec().
    qint16 aniNdx = 0;
    qint16 Calling = 0;

    // The work behind Calling 1, 2 or 4 and the optional UI-thread tick.
    void SetTask(BusyTask task, BusyTick tick = {});

    // Caption and status text from the catalogue and the clip played from its
    // start; any other code only puts the code into the status text and stops
    // the animation.
    void SetAnimation(int code);
    void ChangeAni(int code);

    // Starts the task named by `calling`; done by the dialog when it is first
    // shown.
    void RunCallingTask(int calling);

    // True once the task has returned (a normal end, or a stop after cancel).
    bool taskDone() const { return TaskDone; }
    // True from the start of the task until the dialog has seen it return.
    bool taskRunning() const { return worker_.joinable() && !workerEnded_; }

    // How often the status is carried to the window and the tick runs.
    static constexpr int kTickMs = 80;

    // Controls.
    AnimationControl* aniSrch = nullptr;
    QLineEdit* txtStatus = nullptr;
    QProgressBar* prgBar = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* fraBusy = nullptr;
    QLabel* picBusy = nullptr;

public slots:
    // Cancel, Escape and the close box all come here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    void cmdClose_Click();
    void setStatusText(const QString& text);
    void applyPending();
    void onTick();
    void onWorkerEnded();
    void finishTask(int result);
    void stopWorker();

    bool TaskDone = false;
    bool activated_ = false;
    bool asking_ = false;         // the cancel question is on screen
    bool cancelConfirmed_ = false;
    bool workerEnded_ = false;    // the task returned; finishing may wait for the question
    std::atomic<bool>* runningFlag_ = nullptr;

    BusyTask task_;
    BusyTick tick_;
    std::unique_ptr<BusyContext> context_;
    std::thread worker_;
    QTimer tickTimer_;
};

} // namespace kes
