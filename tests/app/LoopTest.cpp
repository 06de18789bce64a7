// The event loop: timers, chores, posted messages, the update pass and the run operations.
#include "AppFixture.h"

#include "VrCursor.h"
#include "VrRootWindow.h"
#include "VrWindow.h"
#include "platform/VrPlatform.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A clock the test moves by hand, in microseconds.
std::atomic<int64_t> frozenNow{1000000};
// Handed to setClock, this makes loop time stand still until a test adds to frozenNow. The value
// is not reset between tests, so they rely on differences and not on absolute times.
int64_t frozenClock()
{
    return frozenNow.load();
}

class LoopTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next statement already uses the loop and the
        // application.
        AppTest::SetUp();
        // Pointer motion from earlier tests must not leave the hover check running.
        loop->removeTimeout(app.get(), VrApp::IdHover);
    }
    void TearDown() override
    {
        // The hand-moved clock is taken off before the base tear-down, so neither that nor the
        // next test runs on a frozen time.
        loop->setClock(nullptr);
        AppTest::TearDown();
    }
};

// Keeps arrival order and skips other message types, so one comparison with a vector checks order,
// count and identifiers together.
std::vector<uint16_t> identifiers(const Recorder& recorder, uint16_t type)
{
    std::vector<uint16_t> ids;
    for (const Recorder::Message& message : recorder.messages)
        if (vrSelectorType(message.selector) == type)
            ids.push_back(vrSelectorId(message.selector));
    return ids;
}

} // namespace

TEST_F(LoopTest, TimersDueAtTheSameMillisecondFireLastAddedFirst)
{
    loop->setClock(&frozenClock);
    Recorder target;
    // With the clock frozen, timers 1 and 2 share one due time, while timer 3 is due 5 ms later
    // and must stay out of the first pass.
    loop->addTimeout(&target, 1, 0);
    loop->addTimeout(&target, 2, 0);
    loop->addTimeout(&target, 3, 5);
    loop->fireTimers();
    EXPECT_EQ(identifiers(target, MsgTimeout), (std::vector<uint16_t>{2, 1}));
    // 5000 microseconds are exactly the 5 ms of timer 3, so a timer counts as due when the clock
    // reaches its time, not first when it has passed it.
    frozenNow += 5000;
    loop->fireTimers();
    EXPECT_EQ(identifiers(target, MsgTimeout), (std::vector<uint16_t>{2, 1, 3}));
}

TEST_F(LoopTest, AddingAQueuedTimerAgainMovesIt)
{
    loop->setClock(&frozenClock);
    Recorder target;
    int data = 0;
    loop->addTimeout(&target, 1, 50);
    // Same target and identifier as the queued timer: the due time moves from 50 to 80 ms and the
    // data pointer is replaced, with no second entry made.
    loop->addTimeout(&target, 1, 80, &data);
    EXPECT_TRUE(loop->hasTimeout(&target, 1));
    // At 60 ms the old due time of 50 has passed and the new one of 80 has not. A leftover first
    // entry would fire here.
    frozenNow += 60000;
    loop->fireTimers();
    EXPECT_EQ(target.count(MsgTimeout), 0u);
    frozenNow += 20000;
    loop->fireTimers();
    ASSERT_EQ(target.count(MsgTimeout), 1u);
    EXPECT_EQ(target.messages[0].data, &data);
    EXPECT_FALSE(loop->hasTimeout(&target, 1));
    // A fired timer has left the queue, so it is armed afresh here to show that removal works on a
    // timer that is still waiting.
    loop->addTimeout(&target, 1, 10);
    loop->removeTimeout(&target, 1);
    EXPECT_FALSE(loop->hasTimeout(&target, 1));
}

TEST_F(LoopTest, TimerReArmedForNoTimeWaitsForTheNextPass)
{
    loop->setClock(&frozenClock);
    Recorder target;
    // The clock does not move, so the re-armed timer is due again at once. A pass that picked it
    // up would never end; each fireTimers call has to deliver it once.
    target.onMessage = [&](VrSelector, void*) { loop->addTimeout(&target, 1, 0); };
    loop->addTimeout(&target, 1, 0);
    loop->fireTimers();
    loop->fireTimers();
    EXPECT_EQ(target.count(MsgTimeout), 2u);
    // The handler armed the timer again during the second pass. It must go before the local target
    // does, or the queue would keep a pointer to a dead object.
    loop->removeTimeout(&target, 1);
}

TEST_F(LoopTest, ReArmingTimerKeepsItsPeriod)
{
    // The clock is not replaced here: the periods are measured in real time by the platform's
    // monotonic clock.
    Recorder target;
    std::vector<int64_t> times;
    target.onMessage = [&](VrSelector, void*) {
        times.push_back(VrPlatform::monotonicMs());
        // The eleventh tick stops the run instead of re-arming, which gives ten intervals to check
        // and leaves no timer behind for the local target.
        if (times.size() == 11)
            loop->stop(0);
        else
            loop->addTimeout(&target, 1, 100);
    };
    loop->addTimeout(&target, 1, 100);
    EXPECT_EQ(loop->run(), 0);
    ASSERT_EQ(times.size(), 11u);
    for (size_t i = 1; i < times.size(); i++) {
        // A period may not be shorter than the 100 ms asked for. The upper bound leaves 50 ms for
        // scheduling delays.
        int64_t period = times[i] - times[i - 1];
        EXPECT_GE(period, 100) << "tick " << i;
        EXPECT_LT(period, 150) << "tick " << i;
    }
}

TEST_F(LoopTest, ChoreAddedTwiceRunsOnceAtTheLaterPlaceWithTheLaterData)
{
    Recorder first, second;
    int a = 0, b = 0, c = 0;
    // One list shared by both handlers, because the recorders' own lists cannot show the order
    // between two targets.
    std::vector<std::pair<Recorder*, void*>> order;
    first.onMessage = [&](VrSelector, void* data) { order.emplace_back(&first, data); };
    second.onMessage = [&](VrSelector, void* data) { order.emplace_back(&second, data); };
    loop->addChore(&first, 7, &a);
    loop->addChore(&second, 8, &b);
    // Repeats the target and identifier of the first chore. The entry moves behind the second
    // target's chore and carries c instead of a, so a is never delivered.
    loop->addChore(&first, 7, &c);
    pumpIdle();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], std::make_pair(&second, static_cast<void*>(&b)));
    EXPECT_EQ(order[1], std::make_pair(&first, static_cast<void*>(&c)));
    EXPECT_EQ(identifiers(first, MsgChore), (std::vector<uint16_t>{7}));
    EXPECT_FALSE(loop->hasChore(&first, 7));
}

TEST_F(LoopTest, HandledMessageSendsUpdateToEveryWindowOnceDepthFirst)
{
    // Work left from the set-up is finished first, so that an update pass already under way cannot
    // add to the recorded messages.
    pumpIdle();
    // R -> A (A1, A2), B; each window tells its target with its own identifier.
    VrWindow* root = app->getRootWindow();
    Recorder updates;
    VrWindow* a = new VrWindow(app.get(), noOwner);
    VrWindow* a1 = new VrWindow(a);
    VrWindow* a2 = new VrWindow(a);
    VrWindow* b = new VrWindow(app.get(), noOwner);
    // Identifiers are handed out in the expected visiting order, so a correct depth-first pass
    // reads 1 to 5. A breadth-first pass would give 1, 2, 5, 3, 4.
    uint16_t id = 1;
    for (VrWindow* window : {root, a, a1, a2, b}) {
        window->setTarget(&updates);
        window->setSelector(id++);
    }
    Recorder handler(1);
    loop->post(nullptr, &handler, vrSelector(MsgCommand, 1));
    pumpIdle();
    EXPECT_EQ(identifiers(updates, MsgUpdate), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    // Nothing handled since: the pass stays idle.
    updates.messages.clear();
    pumpIdle();
    EXPECT_TRUE(updates.messages.empty());
    // The root window outlives this test while the updates recorder does not, so its target is
    // cleared by hand.
    root->setTarget(nullptr);
    delete a;
    delete b;
}

TEST_F(LoopTest, RunPendingWithNothingToDoAnswersAtOnce)
{
    pumpIdle();
    int64_t start = VrPlatform::monotonicMs();
    EXPECT_TRUE(loop->runPending());
    // The bound tells an immediate answer from a call that waits for an event.
    EXPECT_LT(VrPlatform::monotonicMs() - start, 50);
}

TEST_F(LoopTest, MessagePostedFromAnotherThreadWakesABlockedLoop)
{
    pumpIdle();
    // No timer is pending, so no timeout can wake the loop in place of the posted message.
    ASSERT_EQ(loop->nextTimeoutIn(), -1);
    Recorder target;
    // Written by the posting thread and read by the test, hence atomic. handledAt needs no such
    // care, since the handler runs in the thread that called run.
    std::atomic<int64_t> postedAt{0};
    int64_t handledAt = 0;
    target.onMessage = [&](VrSelector, void*) {
        handledAt = VrPlatform::monotonicMs();
        loop->stop(3);
    };
    std::thread poster([&] {
        // Gives the main thread time to enter run and block before the message arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Taken before the post, so the measured delay covers the whole way from posting through
        // waking to handling.
        postedAt = VrPlatform::monotonicMs();
        loop->post(nullptr, &target, vrSelector(MsgCommand, 9));
    });
    EXPECT_EQ(loop->run(), 3);
    poster.join();
    ASSERT_EQ(target.count(MsgCommand), 1u);
    EXPECT_LT(handledAt - postedAt.load(), 50);
}

TEST_F(LoopTest, RunOperationsAnswerTheCodesTheyWereEndedWith)
{
    VrWindow* dialog = new VrWindow(app.get(), noOwner);
    Recorder starter;
    int modalResult = -1;
    // endModal ends the modal loop with its code; run goes on.
    starter.onMessage = [&](VrSelector selector, void*) {
        if (vrSelectorId(selector) == 1) {
            // Must be armed before runModal, which does not return until something inside the
            // nested loop ends it.
            loop->addTimeout(&starter, 2, 1);
            modalResult = loop->runModal(dialog);
            loop->addTimeout(&starter, 3, 1);
        } else if (vrSelectorId(selector) == 2) {
            EXPECT_TRUE(loop->isModalFor(dialog));
            loop->endModal(dialog, 7);
        } else {
            loop->stop(4);
        }
    };
    loop->addTimeout(&starter, 1, 1);
    EXPECT_EQ(loop->run(), 4);
    EXPECT_EQ(modalResult, 7);

    // stop inside the modal loop: the modal loop answers 0 and run the code.
    starter.onMessage = [&](VrSelector selector, void*) {
        if (vrSelectorId(selector) == 1) {
            loop->addTimeout(&starter, 2, 1);
            modalResult = loop->runModal(dialog);
        } else {
            loop->stop(5);
        }
    };
    loop->addTimeout(&starter, 1, 1);
    EXPECT_EQ(loop->run(), 5);
    EXPECT_EQ(modalResult, 0);
    EXPECT_EQ(loop->invocation(), nullptr);

    // endModal for a window no loop runs for changes nothing.
    starter.onMessage = [&](VrSelector selector, void*) {
        if (vrSelectorId(selector) == 1) {
            // No modal loop is active at this point. That timer 2 still fires and its stop code 6
            // comes back shows the plain run was not ended by the call.
            loop->endModal(dialog, 9);
            loop->addTimeout(&starter, 2, 1);
        } else {
            loop->stop(6);
        }
    };
    loop->addTimeout(&starter, 1, 1);
    EXPECT_EQ(loop->run(), 6);
    delete dialog;
}

TEST_F(LoopTest, RunWhileShownEndsWhenTheWindowIsHidden)
{
    VrWindow* dialog = new VrWindow(app.get(), noOwner);
    dialog->show();
    // The hide command is sent to the dialog by a timer, so it arrives while runWhileShown is
    // already waiting.
    loop->addTimeout(dialog, VrWindow::IdHide, 20);
    EXPECT_EQ(loop->runWhileShown(dialog), 0);
    EXPECT_FALSE(dialog->isShown());
    // A window deleted while a loop runs for it ends that loop instead of being read later.
    Recorder deleter;
    // The dialog is deleted from inside the loop that runs for it. From then on the pointer
    // dangles, so the test neither reads nor deletes it again.
    deleter.onMessage = [&](VrSelector, void*) { delete dialog; };
    dialog->show();
    loop->addTimeout(&deleter, 1, 20);
    EXPECT_EQ(loop->runModal(dialog), 0);
}

TEST_F(LoopTest, ExceptionFromAHandlerLeavesTheRunOperation)
{
    Recorder thrower;
    thrower.onMessage = [](VrSelector, void*) { throw std::runtime_error("handler failed"); };
    loop->addTimeout(&thrower, 1, 0);
    EXPECT_THROW(loop->run(), std::runtime_error);
    // The record of the running invocation has to be taken back while the exception passes
    // through, not just on a normal return.
    EXPECT_EQ(loop->invocation(), nullptr);
}

TEST_F(LoopTest, ForgottenObjectLosesItsTimersChoresAndPostedMessages)
{
    pumpIdle();
    Recorder gone, stays;
    loop->addTimeout(&gone, 1, 0);
    loop->addChore(&gone, 2);
    loop->post(nullptr, &gone, vrSelector(MsgCommand, 3));
    // Here the forgotten object is not the receiver but the first argument of the post. The
    // message is dropped as well, although its receiver lives on.
    loop->post(&gone, &stays, vrSelector(MsgCommand, 4));
    loop->addTimeout(&stays, 5, 0);
    loop->forget(&gone);
    pumpIdle();
    EXPECT_TRUE(gone.messages.empty());
    EXPECT_EQ(identifiers(stays, MsgTimeout), (std::vector<uint16_t>{5}));
    EXPECT_EQ(stays.count(MsgCommand), 0u);
}

TEST_F(LoopTest, DeletedResourceLosesItsQueuedWork)
{
    pumpIdle();
    VrCursor* cursor = new VrCursor(app.get(), CursorStockCross);
    loop->addTimeout(cursor, 1, 0);
    loop->addChore(cursor, 2);
    loop->post(nullptr, cursor, vrSelector(MsgCommand, 3));
    // No explicit forget call: the deletion itself has to take the timer, the chore and the posted
    // message out of the queues.
    delete cursor;
    EXPECT_FALSE(loop->hasIdleWork());
    // Anything still queued would be delivered to the deleted cursor during this pump.
    pumpIdle();
}

TEST_F(LoopTest, DeletedWindowLosesItsQueuedWorkAndLoopReferences)
{
    pumpIdle();
    VrWindow* shell = new VrWindow(app.get(), noOwner);
    VrWindow* child = new VrWindow(shell);
    loop->addTimeout(child, VrWindow::IdHide, 0);
    loop->addChore(child, VrWindow::IdShow);
    loop->post(nullptr, child, vrSelector(MsgCommand, VrWindow::IdToggleShown));
    // The loop's own deferred recalculation names the window as data.
    loop->addTimeout(loop, VrEventLoop::IdRecalc, 0, child);
    loop->setCursorWindow(child);
    loop->setFocusWindow(child);
    delete child;
    // The cursor window passes to the parent, while the focus window is simply cleared. Deleting
    // the shell below passes the cursor window on again, to the root.
    EXPECT_EQ(loop->cursorWindow(), shell);
    EXPECT_EQ(loop->focusWindow(), nullptr);
    EXPECT_FALSE(loop->hasTimeout(loop, VrEventLoop::IdRecalc));
    pumpIdle();
    delete shell;
    EXPECT_EQ(loop->cursorWindow(), static_cast<VrWindow*>(app->getRootWindow()));
}

TEST_F(LoopTest, SignalSlotSendsItsMessageOnTheLoop)
{
    Recorder target;
    loop->addSignal(10, &target, 42);
    loop->raiseSignal(10);
    VrNativeEvent event;
    // The recorded message appears during this turn of the loop, not inside raiseSignal.
    loop->nextEvent(event, false);
    ASSERT_EQ(target.count(MsgSignal), 1u);
    EXPECT_EQ(vrSelectorId(target.messages[0].selector), 42);
    // The signal number travels in the data pointer itself; it is not an address to read from.
    EXPECT_EQ(target.messages[0].data, reinterpret_cast<void*>(intptr_t(10)));
    loop->removeSignal(10);
}

TEST_F(LoopTest, ReadableInputPostsToItsTarget)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Recorder reader;
    // The byte is never read, so the pipe stays readable throughout. The handler therefore ends
    // the run at the first message.
    reader.onMessage = [&](VrSelector, void*) { loop->stop(1); };
    loop->addInput(fds[0], &reader, 11);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(loop->run(), 1);
    ASSERT_EQ(reader.count(MsgIoRead), 1u);
    EXPECT_EQ(vrSelectorId(reader.messages[0].selector), 11);
    EXPECT_EQ(reader.messages[0].data, reinterpret_cast<void*>(intptr_t(fds[0])));
    // The loop gives up the descriptor before it is closed, so it never watches a closed or reused
    // number.
    loop->removeInput(fds[0]);
    close(fds[0]);
    close(fds[1]);
}
