#include "common/frmBusy.h"

#include "common/AnimationControl.h"
#include "common/BusyAnimations.h"
#include "common/CancelFlags.h"
#include "common/MsgBox.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kes {

namespace {

struct CallingTask {
    int calling;
    std::atomic<bool>* cancelFlag;
    const char* firstStatus;
};

const CallingTask* FindCallingTask(int calling) {
    static const CallingTask tasks[] = {
        {1, &SearchCancelled, "Gathering Search Criteria"},
        {2, &FolderScanCancelled, "Gathering Folder Search Criteria..."},
        {4, &OperationCancelled, "Gathering Kestrane Operation data..."},
    };
    for (const CallingTask& t : tasks)
        if (t.calling == calling) return &t;
    return nullptr;
}

const char* kCancelQuestion = "Are you sure you want to cancel this operation?";

} // namespace

frmBusy::frmBusy(QWidget* owner) : QDialog(owner) {
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraBusy = new QFrame(this);
    fraBusy->setFrameShape(QFrame::StyledPanel);
    fraBusy->setFrameShadow(QFrame::Sunken);

    picBusy = new QLabel(fraBusy);
    picBusy->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));

    aniSrch = new AnimationControl(fraBusy);

    auto* frameRow = new QHBoxLayout(fraBusy);
    frameRow->addWidget(picBusy);
    frameRow->addWidget(aniSrch, 1, Qt::AlignCenter);

    txtStatus = new QLineEdit(this);
    txtStatus->setReadOnly(true);
    txtStatus->setFocusPolicy(Qt::NoFocus);
    txtStatus->setMinimumWidth(420); // room for a long path

    prgBar = new QProgressBar(this);
    prgBar->setRange(0, 100);
    prgBar->setValue(0);
    prgBar->setTextVisible(false);

    cmdClose = new QPushButton(tr("Cancel"), this);
    cmdClose->setCursor(Qt::ArrowCursor); // clickable while the rest shows the hourglass
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &frmBusy::cmdClose_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    auto* page = new QVBoxLayout(this);
    page->addWidget(fraBusy);
    page->addWidget(txtStatus);
    page->addWidget(prgBar);
    page->addLayout(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);

    tickTimer_.setInterval(kTickMs);
    connect(&tickTimer_, &QTimer::timeout, this, &frmBusy::onTick);
}

frmBusy::~frmBusy() {
    if (worker_.joinable() && runningFlag_) {
        runningFlag_->store(true);
        runningFlag_->notify_all();
    }
    stopWorker();
}

void frmBusy::SetTask(BusyTask task, BusyTick tick) {
    task_ = std::move(task);
    tick_ = std::move(tick);
}

void frmBusy::SetAnimation(int code) {
    const BusyAnimation* ani = FindBusyAnimation(code);
    if (!ani) {
        setStatusText(QString::number(code));
        aniSrch->Close();
        return;
    }
    setWindowTitle(ani->caption);
    setStatusText(ani->caption);
    // A missing or damaged clip leaves the area empty; the task runs all the same.
    if (aniSrch->Open(FindClipFile(ani->clipFile))) aniSrch->Play();
}

void frmBusy::ChangeAni(int code) { SetAnimation(code); }

void frmBusy::setStatusText(const QString& text) {
    txtStatus->setText(text);
    txtStatus->setCursorPosition(0); // a long path shows its beginning
}

void frmBusy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // Start once the window is on screen and painted.
    QTimer::singleShot(0, this, &frmBusy::Form_Activate);
}

void frmBusy::Form_Activate() {
    SetAnimation(aniNdx);
    RunCallingTask(Calling);
}

void frmBusy::RunCallingTask(int calling) {
    setCursor(Qt::WaitCursor);
    const CallingTask* task = FindCallingTask(calling);
    if (!task || worker_.joinable()) return; // Calling 0: open until the user closes it

    runningFlag_ = task->cancelFlag;
    runningFlag_->store(false);
    setStatusText(task->firstStatus);
    context_ = std::make_unique<BusyContext>(*runningFlag_);
    context_->setTickRequest(
        [this] { QMetaObject::invokeMethod(this, &frmBusy::onTick, Qt::QueuedConnection); });
    tickTimer_.start();
    worker_ = std::thread([this, work = task_, ctx = context_.get()] {
        // A failing task ends like a finished one; nothing escapes the thread.
        try {
            if (work) work(*ctx);
        } catch (...) {
        }
        QMetaObject::invokeMethod(this, &frmBusy::onWorkerEnded, Qt::QueuedConnection);
    });
}

void frmBusy::cmdClose_Click() { reject(); }

void frmBusy::reject() {
    if (TaskDone) {
        QDialog::reject();
        return;
    }
    // While the question is up or a confirmed cancel is winding down, further
    // requests (Escape, the close box) have nothing to add.
    if (asking_ || cancelConfirmed_) return;

    asking_ = true;
    const MsgAnswer answer = ShowMessage(this, kProgramTitle, kCancelQuestion, MsgIcon::Question,
                                         MsgButtons::YesNo);
    asking_ = false;

    if (workerEnded_) {
        // The task finished while the question was up: there is nothing left to
        // cancel, so this is a normal end whatever the answer.
        finishTask(QDialog::Accepted);
        return;
    }
    if (answer != MsgAnswer::Yes) return;

    cancelConfirmed_ = true;
    if (!worker_.joinable()) { // Calling 0: nothing runs
        finishTask(QDialog::Rejected);
        return;
    }
    runningFlag_->store(true);
    runningFlag_->notify_all(); // for a task that sleeps on its flag
    // The dialog closes when the task has seen the flag and returned, so that
    // the caller never continues while the worker still runs.
    cmdClose->setEnabled(false);
}

void frmBusy::applyPending() {
    if (!context_) return;
    BusyContext::Pending p = context_->take();
    if (p.ani) SetAnimation(*p.ani);
    if (p.status) setStatusText(*p.status);
    if (p.progress) prgBar->setValue(*p.progress);
}

void frmBusy::onTick() {
    if (TaskDone) return; // a tick asked for just before the end
    applyPending();
    // A task that asks its own question after a confirmed cancel (a Kestrane
    // job asks whether to end there) clears its flag when the user goes on:
    // the cancel is withdrawn, and it may be asked for again.
    if (cancelConfirmed_ && !workerEnded_ && worker_.joinable() && runningFlag_ &&
        !runningFlag_->load()) {
        cancelConfirmed_ = false;
        cmdClose->setEnabled(true);
    }
    if (tick_) tick_();
}

void frmBusy::onWorkerEnded() {
    workerEnded_ = true;
    if (asking_) return; // finished once the question is answered
    finishTask(cancelConfirmed_ ? QDialog::Rejected : QDialog::Accepted);
}

void frmBusy::finishTask(int result) {
    tickTimer_.stop();
    stopWorker();
    onTick(); // the last status and the last batch of results
    unsetCursor();
    TaskDone = true;
    aniNdx = 0;
    Calling = 0;
    aniSrch->Stop();
    done(result);
}

void frmBusy::stopWorker() {
    if (worker_.joinable()) worker_.join();
}

} // namespace kes

#include "moc_frmBusy.cpp"
