/*
 * Tests frmBusy, the modal dialog that runs a task on a worker through a BusyContext while a tick
 * callback runs on the UI thread. SteppedTask parks the worker at chosen items and actAtPauses
 * runs one UI action per park before letting it go on, so cancels land at known items without any
 * timing. ScriptedMessages answers the cancel question, and the three global cancel flags are
 * shared by every test, so init clears them first. Calling picks which flag a cancel sets and the
 * first status; aniNdx picks the caption and clip.
 */
#include "common/AnimationControl.h"
#include "common/BusyAnimations.h"
#include "common/CancelFlags.h"
#include "common/frmBusy.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace kes;

namespace {

// Every confirmation box the dialog raises must carry the program title as its caption.
const QString kTitle = kProgramTitle;
const QString kQuestion = "Are you sure you want to cancel this operation?";

// A task of many items that stops at chosen items until the UI side lets it go
// on, so that a test acts at a known point of the task without timing.
struct SteppedTask {
    // Large enough that the task cannot finish before its pauses at 1500 and 4200; the destruction
    // test raises it so that the task never ends on its own.
    int items = 200000;
    // Must be ascending: next only moves on when i equals pauseAt[next], so an earlier item listed
    // later would never be reached and no later pause would happen either.
    std::vector<int> pauseAt;
    // The last item fully handled; stays -1 if the task is cancelled before item 0.
    std::atomic<int> lastDone{-1};
    std::atomic<int> stoppedAt{-1}; // the item at which it saw its cancel flag
    // The item of the latest pause; the tick compares it with pauseAt[done] to know the worker is
    // parked there.
    std::atomic<int> pausedAt{-1};
    // Counts releases: the k-th pause waits until this is at least k + 1.
    std::atomic<int> released{0};
    // Set only after the loop, so it proves run() returned, whether it was cancelled or finished.
    std::atomic<bool> returned{false};

    // Checks the cancel flag before each item, so a cancel seen at item i leaves lastDone at i -
    // 1; a Yes given while parked at 4200 gives lastDone 4200 and stoppedAt 4201.
    void run(BusyContext& ctx) {
        int next = 0;
        for (int i = 0; i < items; ++i) {
            if (ctx.cancelled()) {
                stoppedAt = i;
                break;
            }
            lastDone = i;
            if (i % 997 == 0) ctx.setStatus(QString("Item %1").arg(i));
            if (next < int(pauseAt.size()) && i == pauseAt[next]) {
                // Reported again at the pause so that the window reads exactly this item while
                // parked; 1500 and 4200 are not multiples of 997.
                ctx.setStatus(QString("Item %1").arg(i));
                pausedAt = i;
                // atomic wait returns when the value differs from seen, and may also return
                // spuriously, hence the loop; at pause index 0 it waits until released reaches 1.
                for (int seen = released.load(); seen <= next; seen = released.load())
                    released.wait(seen);
                ++next;
            }
        }
        returned = true;
    }
    // Called from the UI thread after each action; notify_all wakes the worker blocked in run().
    void release() {
        released.fetch_add(1);
        released.notify_all();
    }
};

// Runs `actions[k]` on the UI thread while the task waits at pauseAt[k].
BusyTick actAtPauses(SteppedTask& task, std::vector<std::function<void()>> actions) {
    // mutable because done counts actions already run; the task is held by reference and must
    // outlive every tick of the dialog.
    return [&task, actions = std::move(actions), done = size_t(0)]() mutable {
        // Acts only while the worker is parked at the pause that belongs to the next action, so
        // each action runs once, in order, and the worker goes on only after it, including any
        // question it raised, has finished.
        if (done < actions.size() && task.pausedAt.load() == task.pauseAt[done]) {
            actions[done++]();
            task.release();
        }
    };
}

// The flags are globals that outlive each test; init() resets them so one test's cancel does not
// leak into the next.
void resetFlags(bool value) {
    SearchCancelled = value;
    FolderScanCancelled = value;
    OperationCancelled = value;
}

// The ways a user asks to stop: the Cancel button, the close box, Escape.
enum class CancelBy { Button, CloseBox, Escape };

// The three routes must all lead to the same question, as the data rows of the cancel test check.
void requestCancel(frmBusy& busy, CancelBy how) {
    switch (how) {
    case CancelBy::Button: QTest::mouseClick(busy.cmdClose, Qt::LeftButton); break;
    case CancelBy::CloseBox: busy.close(); break;
    case CancelBy::Escape: QTest::keyClick(&busy, Qt::Key_Escape); break;
    }
}

// Calls `action` once the dialog has been activated (its caption is set).
void whenActivated(frmBusy& busy, const QString& caption, std::function<void()> action) {
    // Parented to the dialog so it is deleted with it; it polls every 5 ms and stops before
    // acting, so the action runs only once.
    auto* poll = new QTimer(&busy);
    QObject::connect(poll, &QTimer::timeout, &busy, [&busy, caption, action, poll] {
        if (!busy.isVisible() || busy.windowTitle() != caption) return;
        poll->stop();
        action();
    });
    poll->start(5);
}

} // namespace

class frmBusyTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function.
    void init() { resetFlags(false); }

    void cancelAnsweredNoGoesOnAndYesStopsAtTheNextItem_data() {
        QTest::addColumn<CancelBy>("how");
        QTest::newRow("Cancel button") << CancelBy::Button;
        QTest::newRow("close box") << CancelBy::CloseBox;
        QTest::newRow("Escape") << CancelBy::Escape;
    }
    // The first cancel is answered No, the second Yes; the scripted answers are used in the order
    // they were queued.
    void cancelAnsweredNoGoesOnAndYesStopsAtTheNextItem() {
        QFETCH(CancelBy, how);
        test::ScriptedMessages script;
        script.expect(kTitle, MsgAnswer::No, kQuestion);
        script.expect(kTitle, MsgAnswer::Yes, kQuestion);

        SteppedTask task;
        // Two pauses: the first carries the No, the second the Yes.
        task.pauseAt = {1500, 4200};
        frmBusy busy;
        busy.aniNdx = 103;
        busy.Calling = 1;
        QStringList statusAtPause;
        bool stillOpenAfterNo = false;
        busy.SetTask([&](BusyContext& ctx) { task.run(ctx); },
                     actAtPauses(task, {[&] {
                                            statusAtPause << busy.txtStatus->text();
                                            requestCancel(busy, how);
                                            // After No the dialog must stay up, keep Cancel usable
                                            // and leave the search flag clear.
                                            stillOpenAfterNo = busy.isVisible() &&
                                                               busy.cmdClose->isEnabled() &&
                                                               !SearchCancelled;
                                        },
                                        [&] {
                                            statusAtPause << busy.txtStatus->text();
                                            requestCancel(busy, how);
                                        }}));
        const int result = busy.exec();

        QVERIFY(task.returned); // the worker has ended before exec() returned
        QVERIFY(!busy.isVisible());
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(stillOpenAfterNo);
        QCOMPARE(statusAtPause, (QStringList{"Item 1500", "Item 4200"}));
        // No let it run on past the first question; Yes stopped it at its next item.
        QCOMPARE(task.lastDone.load(), 4200);
        // The release after the second action lets the worker move to item 4201, where it sees the
        // flag the Yes set.
        QCOMPARE(task.stoppedAt.load(), 4201);
        // Calling 1 owns SearchCancelled; the other two flags must stay untouched.
        QVERIFY(SearchCancelled);
        QVERIFY(!FolderScanCancelled && !OperationCancelled);
        QVERIFY(busy.taskDone());
        // After the task ends, the dialog puts Calling and aniNdx back to zero.
        QCOMPARE(busy.Calling, qint16(0));
        QCOMPARE(busy.aniNdx, qint16(0));

        QVERIFY(script.allShown());
        QCOMPARE(script.unexpected(), 0);
        // Exactly the two questions, one per cancel request; the first is checked field by field
        // below.
        QCOMPARE(script.shown().size(), size_t(2));
        const MsgRequest& q = script.shown().front();
        QCOMPARE(q.title, kTitle);
        QCOMPARE(q.text, kQuestion);
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
    }

    // A job asks its own question after the dialog's cancel; when the user goes
    // on, the task clears its flag and the dialog takes a later cancel again.
    void aTaskThatGoesOnAfterACancelCanBeCancelledAgain() {
        test::ScriptedMessages script;
        script.expect(kTitle, MsgAnswer::Yes, kQuestion);
        script.expect(kTitle, MsgAnswer::Yes, kQuestion);
        std::atomic<bool> started{false};
        std::atomic<int> cancelsSeen{0};
        std::atomic<bool> goOn{false};
        frmBusy busy;
        busy.aniNdx = 101;
        busy.Calling = 4;
        // Advanced only by ticks on the UI thread, so the steps run strictly one after another.
        enum class Step { Start, FirstCancel, WentOn, SecondCancel } step = Step::Start;
        bool disabledWhileCancelling = false;
        int ticksWaiting = 0;
        busy.SetTask(
            [&](BusyContext& ctx) {
                started = true;
                // The first cancel is withdrawn by the task itself; the second ends it.
                while (cancelsSeen.load() < 2) {
                    // fetch_add returns the old count, so only the first cancel seen parks the
                    // worker; the second raises the count to 2 and ends the loop.
                    if (ctx.cancelled() && cancelsSeen.fetch_add(1) == 0) {
                        // Holds the worker at the first cancel so that the tick can see the
                        // dialog's state while that cancel is pending.
                        goOn.wait(false);
                        // Calling 4 owns OperationCancelled; clearing it is how the task withdraws
                        // the cancel and goes on.
                        OperationCancelled = false;
                    }
                    std::this_thread::yield();
                }
            },
            [&] {
                switch (step) {
                case Step::Start:
                    if (!started.load()) return;
                    step = Step::FirstCancel;
                    requestCancel(busy, CancelBy::Button);
                    return;
                case Step::FirstCancel:
                    // Waits until the worker has registered the first cancel before looking at the
                    // button.
                    if (cancelsSeen.load() != 1) return;
                    // Cancel must be disabled while the first cancel is still pending.
                    disabledWhileCancelling = !busy.cmdClose->isEnabled();
                    step = Step::WentOn;
                    goOn = true;
                    goOn.notify_all();
                    return;
                case Step::WentOn:
                    // Waits for the dialog to enable Cancel again now that the flag has been
                    // cleared.
                    if (!busy.cmdClose->isEnabled()) {
                        // Never back: end the task so that the test fails instead of hanging.
                        if (++ticksWaiting == 500) cancelsSeen = 2;
                        return;
                    }
                    step = Step::SecondCancel;
                    requestCancel(busy, CancelBy::Button);
                    return;
                case Step::SecondCancel:
                    return;
                }
            });
        QCOMPARE(busy.exec(), int(QDialog::Rejected));
        QVERIFY(disabledWhileCancelling);
        // Reached only if Cancel was enabled again and clicked a second time.
        QVERIFY(step == Step::SecondCancel); // Cancel came back after the task went on
        QCOMPARE(cancelsSeen.load(), 2);
        QVERIFY(script.allShown());
        QCOMPARE(script.unexpected(), 0);
    }

    void normalEndAsksNothingAndDeliversEveryBatchedRow() {
        test::ScriptedMessages script; // any box would be unexpected
        constexpr int kRows = 30000;
        std::mutex m;
        // pending is shared with the worker under m; model is touched only by the tick, on the UI
        // thread.
        std::vector<int> pending, model;
        bool modalWhileRunning = false;

        frmBusy busy;
        busy.aniNdx = 103;
        busy.Calling = 2;
        busy.SetTask(
            [&](BusyContext& ctx) {
                for (int i = 0; i < kRows && !ctx.cancelled(); ++i) {
                    std::lock_guard lock(m);
                    pending.push_back(i);
                }
                ctx.setStatus("Done");
            },
            [&] {
                // Remembers whether the dialog was the active modal widget during any tick.
                modalWhileRunning = modalWhileRunning || QApplication::activeModalWidget() == &busy;
                std::lock_guard lock(m);
                // Moves the whole batch under the lock so that no row is taken twice or lost.
                model.insert(model.end(), pending.begin(), pending.end());
                pending.clear();
            });
        QCOMPARE(busy.exec(), int(QDialog::Accepted));

        QVERIFY(script.shown().empty());
        QVERIFY(!busy.isVisible());
        QVERIFY(busy.taskDone());
        QVERIFY(!FolderScanCancelled);
        QVERIFY(modalWhileRunning);
        // All rows arrive only if a tick runs after the worker ends; otherwise the last batch
        // would stay in pending.
        QCOMPARE(int(model.size()), kRows); // the tick after the end took the last batch
        QCOMPARE(model.back(), kRows - 1);
        QCOMPARE(busy.txtStatus->text(), QString("Done"));
        // The caption comes from aniNdx 103, as in the Calling 0 test; Calling does not change it.
        QCOMPARE(busy.windowTitle(), QString("Search..."));
    }

    void aTaskAskingForATickGetsOneWhileItRuns() {
        // The task hands over a result, asks for a tick and waits until the
        // tick took it, twenty times: asked ticks come at once, so the twenty
        // take far less than the twenty beats the dialog's timer would need.
        test::ScriptedMessages script;
        constexpr int kRounds = 20;
        std::atomic<int> handedOver{0}, taken{0};
        qint64 tookMs = -1;
        frmBusy busy;
        busy.aniNdx = 103;
        busy.Calling = 2;
        busy.SetTask(
            [&](BusyContext& ctx) {
                QElapsedTimer clock;
                clock.start();
                for (int round = 1; round <= kRounds; ++round) {
                    handedOver = round;
                    ctx.tickSoon();
                    // Polls every 200 µs until the tick has taken this round; the 10 s cap keeps a
                    // lost tick from hanging the test.
                    while (taken < round && clock.elapsed() < 10000)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                tookMs = clock.elapsed();
            },
            [&] { taken = handedOver.load(); });
        QCOMPARE(busy.exec(), int(QDialog::Accepted));
        QCOMPARE(taken.load(), kRounds);
        // The bound is half of twenty timer beats, so ticks that came only on the dialog's timer
        // could not meet it.
        QVERIFY2(tookMs < kRounds * frmBusy::kTickMs / 2, qPrintable(QString::number(tookMs)));
        QVERIFY(script.shown().empty());
    }

    void eachCallingShowsItsFirstStatusAndOwnsItsFlag_data() {
        QTest::addColumn<int>("calling");
        QTest::addColumn<QString>("firstStatus");
        QTest::newRow("search") << 1 << "Gathering Search Criteria";
        QTest::newRow("folder scan") << 2 << "Gathering Folder Search Criteria...";
        QTest::newRow("operation") << 4 << "Gathering Kestrane Operation data...";
    }
    void eachCallingShowsItsFirstStatusAndOwnsItsFlag() {
        QFETCH(int, calling);
        QFETCH(QString, firstStatus);
        // Maps Calling 1, 2 and 4 to its own flag; the dialog must clear that flag before starting
        // the task.
        std::atomic<bool>* flags[] = {&SearchCancelled, &FolderScanCancelled, &OperationCancelled};
        std::atomic<bool>* own = calling == 1 ? flags[0] : calling == 2 ? flags[1] : flags[2];
        *own = true; // left over from an earlier cancel: the dialog clears it

        test::ScriptedMessages script;
        script.expect(kTitle, MsgAnswer::Yes, kQuestion);
        std::atomic<bool> started{false}, startedUncancelled{false};
        QString shownFirst;
        frmBusy busy;
        busy.aniNdx = 101;
        busy.Calling = qint16(calling);
        busy.SetTask(
            [&](BusyContext& ctx) {
                // Proves the stale flag was cleared before the task began, not merely afterwards.
                startedUncancelled = !ctx.cancelled();
                started = true;
                // Blocks until the context's cancel flag turns true, so the task ends only through
                // the cancel.
                ctx.cancelFlag().wait(false); // until the cancel below
            },
            [&, asked = false]() mutable {
                if (asked || !started) return;
                asked = true;
                shownFirst = busy.txtStatus->text();
                busy.cmdClose->click();
            });
        QCOMPARE(busy.exec(), int(QDialog::Rejected));
        QVERIFY(startedUncancelled);
        QCOMPARE(shownFirst, firstStatus);
        // The caption comes from aniNdx 101 whatever Calling is.
        QCOMPARE(busy.windowTitle(), QString("Find..."));
        // Only the flag owned by this Calling ends true.
        for (std::atomic<bool>* f : flags) QCOMPARE(f->load(), f == own);
    }

    void animationCodes() {
        frmBusy busy;
        // Code 110 sets both caption and status to "Writing..." and starts its clip.
        busy.ChangeAni(110);
        QCOMPARE(busy.windowTitle(), QString("Writing..."));
        QCOMPARE(busy.txtStatus->text(), QString("Writing..."));
        QVERIFY2(busy.aniSrch->hasClip(), "logwrite_ex.AVI should be beside the test program");
        QVERIFY(busy.aniSrch->isPlaying());

        // The same code again starts the clip from its first frame.
        QTRY_VERIFY(busy.aniSrch->currentFrame() > 0);
        // Asking for the playing code again restarts the clip from frame 0 instead of being
        // ignored.
        busy.ChangeAni(110);
        QCOMPARE(busy.aniSrch->currentFrame(), 0);
        QVERIFY(busy.aniSrch->isPlaying());

        // A code outside the catalogue: the code as status, caption kept, no clip.
        busy.ChangeAni(4711);
        QCOMPARE(busy.txtStatus->text(), QString("4711"));
        QCOMPARE(busy.windowTitle(), QString("Writing..."));
        QVERIFY(!busy.aniSrch->hasClip());

        // Each code from 101 to 110 must find its clip file.
        for (int code = 101; code <= 110; ++code) {
            busy.SetAnimation(code);
            QVERIFY2(busy.aniSrch->hasClip(), qPrintable(QString::number(code)));
        }
    }

    void aDamagedOrMissingClipShowsNothing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile shipped(FindClipFile("SEARCH.AVI"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray good = shipped.readAll();
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write("GOOD.AVI", good));
        // Half of a good file, to stand for a damaged clip.
        QVERIFY(write("CUT.AVI", good.left(good.size() / 2)));

        AnimationControl ani;
        QVERIFY(ani.Open(dir.filePath("GOOD.AVI")));
        ani.Play();
        QVERIFY(ani.isPlaying());
        // Three ways to fail: a truncated file, a missing file and an empty path; each failed Open
        // must drop the clip so that Play does nothing.
        for (const QString& bad : {dir.filePath("CUT.AVI"), dir.filePath("MISSING.AVI"), QString()}) {
            QVERIFY(!ani.Open(bad));
            QVERIFY(!ani.hasClip());
            ani.Play();
            QVERIFY(!ani.isPlaying());
            // Opening the good file again after each failure must work.
            QVERIFY(ani.Open(dir.filePath("GOOD.AVI"))); // and it recovers
        }
    }

    // Reports from the worker reach the window in the order they were made.
    void taskReportsReachTheWindow() {
        struct Case {
            std::function<void(BusyContext&)> report;
            QString title, status;
            int progress;
        };
        const Case cases[] = {
            {[](BusyContext& c) {
                 c.setStatus("Copying a");
                 // The clip change after the status overwrites it with "Writing..."; in the next
                 // case the status after the change wins, so reports take effect in the order
                 // made.
                 c.changeAni(110);
                 c.setProgress(150);
             },
             "Writing...", "Writing...", 100},
            {[](BusyContext& c) {
                 c.changeAni(104);
                 c.setStatus("Moving b");
                 c.setProgress(-3);
             },
             "Move...", "Moving b", 0},
            {[](BusyContext& c) {
                 c.setProgress(42);
                 // An unknown code: the status shows 999 and the caption stays "Find..." from
                 // aniNdx 101.
                 c.changeAni(999);
             },
             "Find...", "999", 42},
        };
        for (const Case& c : cases) {
            test::ScriptedMessages script;
            frmBusy busy;
            busy.aniNdx = 101;
            busy.Calling = 4;
            // No tick callback: the reports must still reach the window after the task ends.
            busy.SetTask(c.report);
            QCOMPARE(busy.exec(), int(QDialog::Accepted));
            QCOMPARE(busy.windowTitle(), c.title);
            QCOMPARE(busy.txtStatus->text(), c.status);
            QCOMPARE(busy.prgBar->value(), c.progress);
        }
    }

    // With Calling 0 no task runs: the dialog stays open until closed, asks first, and a No keeps
    // it open.
    void callingZeroStaysOpenUntilClosedAndAsks() {
        test::ScriptedMessages script;
        script.expect(kTitle, MsgAnswer::No, kQuestion);
        script.expect(kTitle, MsgAnswer::Yes, kQuestion);
        frmBusy busy;
        busy.aniNdx = 103;
        busy.Calling = 0;
        bool ranTask = false;
        bool openAfterNo = false;
        busy.SetTask([&](BusyContext&) { ranTask = true; });
        // Waits for the caption so that the closes come after the dialog has been set up.
        whenActivated(busy, "Search...", [&] {
            busy.close();
            openAfterNo = busy.isVisible();
            busy.close();
        });
        QCOMPARE(busy.exec(), int(QDialog::Rejected));
        QVERIFY(openAfterNo);
        QVERIFY(!ranTask);
        QVERIFY(script.allShown());
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(!SearchCancelled && !FolderScanCancelled && !OperationCancelled);
    }

    void aTaskEndingWhileTheQuestionIsUpEndsNormally() {
        std::atomic<bool> finishNow{false};
        bool endedDuringQuestion = false;
        bool openDuringQuestion = false;
        frmBusy busy;
        busy.aniNdx = 103;
        busy.Calling = 1;
        // Replaces the script with a handler of its own; the previous one is put back after
        // exec().
        const MsgHandler previous = SetMessageHandler([&](QWidget*, const MsgRequest&) {
            // The user hesitates: the task ends before the answer comes.
            finishNow = true;
            finishNow.notify_all();
            // qWaitFor keeps the event loop turning while the question is up, so the dialog can
            // notice that the task ended.
            endedDuringQuestion = QTest::qWaitFor([&] { return !busy.taskRunning(); });
            openDuringQuestion = busy.isVisible();
            return MsgAnswer::Yes;
        });
        busy.SetTask([&](BusyContext&) { finishNow.wait(false); },
                     [&, asked = false]() mutable {
                         if (asked) return;
                         asked = true;
                         busy.cmdClose->click();
                     });
        const int result = busy.exec();
        SetMessageHandler(previous);

        QVERIFY(endedDuringQuestion);
        QVERIFY(openDuringQuestion);
        // Nothing was left to cancel: a normal end, and the flag stays clear.
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(!SearchCancelled);
        QVERIFY(!busy.isVisible());
    }

    // An exception from the task ends the dialog as Accepted, and no box is shown for it.
    void aFailingTaskEndsTheDialogLikeAFinishedOne() {
        test::ScriptedMessages script;
        frmBusy busy;
        busy.aniNdx = 103;
        busy.Calling = 1;
        busy.SetTask([](BusyContext&) { throw std::runtime_error("disk gone"); });
        QCOMPARE(busy.exec(), int(QDialog::Accepted));
        QVERIFY(busy.taskDone());
        QVERIFY(script.shown().empty());
    }

    void destroyingTheDialogStopsARunningTask() {
        SteppedTask task;
        // Never ends on its own, so only the dialog's destruction can stop it.
        task.items = 1 << 30;
        {
            frmBusy busy;
            busy.aniNdx = 103;
            busy.Calling = 2;
            busy.SetTask([&](BusyContext& ctx) { task.run(ctx); });
            busy.show();
            // Waits until the worker is well under way before the scope ends and destroys the
            // dialog.
            QTRY_VERIFY(task.lastDone.load() > 1000);
        }
        QVERIFY(task.returned);
        QVERIFY(task.stoppedAt.load() > 1000);
        // Calling 2 owns FolderScanCancelled; destroying the dialog sets it, which is how the task
        // stopped.
        QVERIFY(FolderScanCancelled);
    }
};

QTEST_MAIN(frmBusyTest)
#include "frmBusy_qtest.moc"
