// VrEventLoop: timers, chores and posted messages, the update pass, the running invocations
// and the wait. Queues change only under the loop's mutex and no handler runs with it held.
#include "VrEventLoop.h"

#include "MutexHold.h"
#include "QMutex.h"
#include "VrApp.h"
#include "VrEventTranslator.h"
#include "VrOutput.h"
#include "VrWindow.h"
#include "platform/VrEventSource.h"
#include "platform/VrNativeEvent.h"
#include "platform/VrOSClock.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <climits>

// Runs the program in turns: nextEvent() delivers posted messages, signals and due timers, then
// takes a native event or else paints, does one idle step and waits. runInvocation() repeats this
// for plain, modal and while-shown loops, which stack up on invocationTop; stop() and endModal()
// mark entries done, and the loops see it at their next test. Timers, chores and posted messages
// are linked lists with spare records, and their mutex is released before a handler runs. Since
// handlers may delete objects, forget() and forgetWindow() take a dying object out of the queues,
// watches and window pointers.
VR_MESSAGE_MAP(VrEventLoop) = {
    VR_MAP(MsgTimeout, VrEventLoop::IdRecalc, &VrEventLoop::onRecalc),
};

VR_IMPLEMENT_MAP(VrEventLoop, VrObject, VrClassRecord::Singleton)

namespace {

// The next pointer is read before the record is deleted, as it is gone afterwards.
template <typename Record>
void freeChain(Record* record)
{
    while (record) {
        Record* next = record->next;
        delete record;
        record = next;
    }
}

} // namespace

VrEventLoop::VrEventLoop(VrApp* application)
    : app(application),
      mutex(std::make_unique<QMutex>()),
      headless(VrPlatform::createHeadlessEventSource()),
      source(headless.get()),
      translation(std::make_unique<VrEventTranslator>(*this)),
      clock(&VrOSClock::monotonicMicroseconds)
{
}

VrEventLoop::~VrEventLoop()
{
    // The root deletes every window, and each window clears itself out of the loop.
    delete root;
    // The lists are freed only after the windows, because each window's departure still searches
    // them through forgetWindow().
    root = nullptr;
    freeChain(timers);
    freeChain(spareTimers);
    freeChain(chores);
    freeChain(spareChores);
    freeChain(posted);
    freeChain(sparePosted);
}

void VrEventLoop::lock()
{
    mutex->lock();
}

void VrEventLoop::unlock()
{
    mutex->unlock();
}

// While an event is translated dispatchingNative is set, which makes invalidate() put new paints
// first. The old value is restored rather than cleared, since a handler may run a nested loop that
// dispatches too, and the destructor does it even when an exception passes.
void VrEventLoop::dispatchMessage(VrNativeEvent& event)
{
    struct Restore {
        bool& flag;
        bool outer;
        ~Restore() { flag = outer; }
    } restore{dispatchingNative, dispatchingNative};
    dispatchingNative = true;
    translation->translate(event);
}

void VrEventLoop::wake()
{
    source->wake();
}

void VrEventLoop::clearWake()
{
    source->clearWake();
}

// Without blocking this takes only a native event that is already there. With blocking it may
// still answer false, when a timer, an input or a wake ended the wait; event is then not to be
// used.
bool VrEventLoop::waitEvent(VrNativeEvent& event, bool blocking)
{
    if (!blocking)
        return source->pending() && source->nextEvent(event);
    return waitForWork(event);
}

bool VrEventLoop::messagePending()
{
    return source->pending();
}

// The caller owns the cell and gives it back through freeCell().
intptr_t* VrEventLoop::makeCell(intptr_t value)
{
    return new intptr_t(value);
}

void VrEventLoop::freeCell(intptr_t* cell)
{
    delete cell;
}

intptr_t VrEventLoop::readCell(const intptr_t* cell) const
{
    return *cell;
}

void VrEventLoop::writeCell(intptr_t* cell, intptr_t value)
{
    *cell = value;
}

int64_t VrEventLoop::zeroQuery() const
{
    return 0;
}

void VrEventLoop::setEventSource(VrEventSource* eventSource)
{
    // Posting threads wake whichever source is current, under the same lock.
    MutexHold hold(*mutex);
    source = eventSource ? eventSource : headless.get();
}

// The clock counts microseconds. Timers already queued keep the due time they got from the
// previous clock, so the two should run on the same scale.
void VrEventLoop::setClock(Clock newClock)
{
    clock = newClock ? newClock : &VrOSClock::monotonicMicroseconds;
}

// The loop takes ownership: its destructor deletes this window. A root replaced here is not
// deleted.
void VrEventLoop::setRootWindow(VrWindow* window)
{
    root = window;
}

// The window to lay out travels as the timer's data, with the loop itself as target. purgeLocked()
// therefore has to look at the data of these timers when a window goes.
int32_t VrEventLoop::onRecalc(VrObject*, VrSelector, void* data)
{
    if (data)
        static_cast<VrWindow*>(data)->recalc();
    return 1;
}

// A handler that answers non-zero may have changed what windows show, so a new update pass is
// started. Must be called without the mutex.
void VrEventLoop::sendGuarded(VrObject* target, VrObject* sender, VrSelector selector, void* data)
{
    if (target->handleGuarded(sender, selector, data))
        refresh();
}

// Timers ----------------------------------------------------------------------------------

void VrEventLoop::unlinkTimer(VrTimer* timer)
{
    for (VrTimer** link = &timers; *link; link = &(*link)->next)
        if (*link == timer) {
            *link = timer->next;
            timer->next = nullptr;
            return;
        }
}

// The mutex must be held. All fields are cleared, so anything still needed from the record has to
// be copied out first, and a pointer to it may later stand for a different timer.
void VrEventLoop::recycleTimer(VrTimer* timer)
{
    *timer = VrTimer{};
    timer->next = spareTimers;
    spareTimers = timer;
}

// A target has at most one timer for each message: adding it again takes the old record out and
// queues it anew with the new time and data. The list stays sorted by due time, which lets
// nextTimeoutIn() and fireTimers() look only at its head.
VrTimer* VrEventLoop::addTimeout(VrObject* target, uint16_t message, uint32_t milliseconds, void* data)
{
    MutexHold hold(*mutex);
    VrTimer* timer = nullptr;
    for (VrTimer** link = &timers; *link; link = &(*link)->next)
        if ((*link)->target == target && (*link)->message == message) {
            timer = *link;
            *link = timer->next;
            break;
        }
    if (!timer && spareTimers) {
        timer = spareTimers;
        spareTimers = timer->next;
    }
    if (!timer)
        timer = new VrTimer;
    timer->target = target;
    timer->message = message;
    timer->data = data;
    timer->due = clock() + int64_t(milliseconds) * 1000;
    // The serial grows with each call, also for a reused record; fireTimers() tells by it which
    // timers were armed during its own pass.
    timer->serial = ++timerSerial;
    // Before the first one due at the same time or later: the last added fires first.
    VrTimer** link = &timers;
    // With timers due at 5000 and 8000, a new one for 8000 stops before the second, giving 5000,
    // new 8000, old 8000.
    while (*link && (*link)->due < timer->due)
        link = &(*link)->next;
    timer->next = *link;
    *link = timer;
    return timer;
}

void VrEventLoop::removeTimeout(VrObject* target, uint16_t message)
{
    MutexHold hold(*mutex);
    for (VrTimer** link = &timers; *link; link = &(*link)->next)
        if ((*link)->target == target && (*link)->message == message) {
            VrTimer* timer = *link;
            *link = timer->next;
            recycleTimer(timer);
            return;
        }
}

bool VrEventLoop::hasTimeout(VrObject* target, uint16_t message) const
{
    MutexHold hold(*mutex);
    for (const VrTimer* timer = timers; timer; timer = timer->next)
        if (timer->target == target && timer->message == message)
            return true;
    return false;
}

// Answers milliseconds until the first timer, 0 if it is due and -1 if there is none.
int64_t VrEventLoop::nextTimeoutIn() const
{
    MutexHold hold(*mutex);
    if (!timers)
        return -1;
    // Rounded up: with 1 microsecond left the answer is 1, not 0, so the wait does not end just
    // before the timer is due and send the loop round for nothing. Overdue timers give a negative
    // value, which becomes 0.
    return std::max<int64_t>(0, (timers->due - clock() + 999) / 1000);
}

void VrEventLoop::fireTimers()
{
    // The time is read once, so a timer that falls due while handlers run is left for the next
    // pass.
    int64_t current = clock();
    // A handler that re-arms its timer for 0 ms must wait for the next pass, or a frozen
    // clock would keep this one going for ever.
    uint64_t armedBefore = timerSerial;
    for (;;) {
        MutexHold hold(*mutex);
        VrTimer* timer = timers;
        if (!timer || timer->due > current || timer->serial > armedBefore)
            return;
        timers = timer->next;
        VrObject* target = timer->target;
        VrSelector selector = vrSelector(MsgTimeout, timer->message);
        void* data = timer->data;
        // Everything was copied out above because recycling clears the record. It is done before
        // the handler runs, so the handler can add the same timer again without finding the old
        // one.
        recycleTimer(timer);
        hold.unlock();
        if (target)
            sendGuarded(target, this, selector, data);
    }
}

// Chores ----------------------------------------------------------------------------------

void VrEventLoop::recycleChore(VrChore* chore)
{
    *chore = VrChore{};
    chore->next = spareChores;
    spareChores = chore;
}

// Adding a chore that is already queued moves it to the end with the new data: with A, B, C
// waiting, adding A again gives B, C, A. Chores thus run once however often they are asked for
// between two idle steps.
VrChore* VrEventLoop::addChore(VrObject* target, uint16_t message, void* data)
{
    MutexHold hold(*mutex);
    VrChore* chore = nullptr;
    VrChore* before = nullptr;
    for (VrChore* each = chores; each; before = each, each = each->next)
        if (each->target == target && each->message == message) {
            chore = each;
            (before ? before->next : chores) = each->next;
            // The tail pointer must step back when the last record is taken out, or the next chore
            // would be linked to a record no longer in the list. For a list of one, before is
            // null, which marks the list empty.
            if (lastChore == each)
                lastChore = before;
            break;
        }
    if (!chore && spareChores) {
        chore = spareChores;
        spareChores = chore->next;
    }
    if (!chore)
        chore = new VrChore;
    chore->target = target;
    chore->message = message;
    chore->data = data;
    chore->next = nullptr;
    (lastChore ? lastChore->next : chores) = chore;
    lastChore = chore;
    return chore;
}

void VrEventLoop::removeChore(VrObject* target, uint16_t message)
{
    MutexHold hold(*mutex);
    VrChore* before = nullptr;
    for (VrChore* each = chores; each; before = each, each = each->next)
        if (each->target == target && each->message == message) {
            (before ? before->next : chores) = each->next;
            if (lastChore == each)
                lastChore = before;
            recycleChore(each);
            return;
        }
}

bool VrEventLoop::hasChore(VrObject* target, uint16_t message) const
{
    MutexHold hold(*mutex);
    for (const VrChore* chore = chores; chore; chore = chore->next)
        if (chore->target == target && chore->message == message)
            return true;
    return false;
}

// Posted messages -------------------------------------------------------------------------

void VrEventLoop::post(VrObject* sender, VrObject* target, VrSelector selector, void* data)
{
    MutexHold hold(*mutex);
    VrPostedMessage* message = sparePosted;
    if (message)
        sparePosted = message->next;
    else
        message = new VrPostedMessage;
    message->next = nullptr;
    message->sender = sender;
    message->target = target;
    message->selector = selector;
    message->data = data;
    (lastPosted ? lastPosted->next : posted) = message;
    lastPosted = message;
    // Waking under the mutex keeps setEventSource() from changing the source between queueing the
    // message and waking the wait.
    source->wake();
}

// Runs until the queue is empty, so messages posted by the handlers are delivered in the same
// call. The head is read afresh each time round, as a handler may post, forget objects or run a
// nested loop that empties the queue.
void VrEventLoop::processPosted()
{
    MutexHold hold(*mutex);
    while (VrPostedMessage* message = posted) {
        posted = message->next;
        if (!posted)
            lastPosted = nullptr;
        VrObject* sender = message->sender;
        VrObject* target = message->target;
        VrSelector selector = message->selector;
        void* data = message->data;
        *message = VrPostedMessage{};
        message->next = sparePosted;
        sparePosted = message;
        hold.unlock();
        if (target)
            sendGuarded(target, sender, selector, data);
        hold.relock();
    }
    // Still under the mutex: a thread posting now has to wait, so its wake comes after this one is
    // cleared and is not lost.
    source->clearWake();
}

// Forgetting objects ----------------------------------------------------------------------

void VrEventLoop::purgeLocked(VrObject* object)
{
    for (VrTimer** link = &timers; *link;) {
        VrTimer* timer = *link;
        bool recalcOfObject = timer->target == this && timer->message == IdRecalc && timer->data == object;
        if (timer->target == object || recalcOfObject) {
            *link = timer->next;
            recycleTimer(timer);
        } else {
            link = &timer->next;
        }
    }
    VrChore* before = nullptr;
    for (VrChore* chore = chores; chore;) {
        VrChore* next = chore->next;
        if (chore->target == object) {
            (before ? before->next : chores) = next;
            if (lastChore == chore)
                lastChore = before;
            recycleChore(chore);
        } else {
            before = chore;
        }
        chore = next;
    }
    VrPostedMessage* previous = nullptr;
    for (VrPostedMessage* message = posted; message;) {
        VrPostedMessage* next = message->next;
        // Messages sent by the object go as well as those sent to it, since the receiver is handed
        // the sender's pointer.
        if (message->target == object || message->sender == object) {
            (previous ? previous->next : posted) = next;
            if (lastPosted == message)
                lastPosted = previous;
            *message = VrPostedMessage{};
            message->next = sparePosted;
            sparePosted = message;
        } else {
            previous = message;
        }
        message = next;
    }
    for (Signal& signal : signals)
        if (signal.target == object)
            signal.target = nullptr;
    for (Input& input : inputs) {
        if (input.readTarget == object)
            input.readTarget = nullptr;
        if (input.writeTarget == object)
            input.writeTarget = nullptr;
        if (input.exceptionTarget == object)
            input.exceptionTarget = nullptr;
    }
}

void VrEventLoop::clearWatches(VrObject* object)
{
    for (Watch* watch = watches; watch; watch = watch->next)
        if (watch->watched == object)
            watch->watched = nullptr;
}

// To be called before the object's memory is released; afterwards no queue, paint or watch points
// to it. Watches are cleared rather than removed, because each belongs to the code that created
// it.
void VrEventLoop::forget(VrObject* object)
{
    if (!object)
        return;
    {
        MutexHold hold(*mutex);
        purgeLocked(object);
    }
    std::erase_if(paints, [object](const Paint& paint) { return paint.window == object; });
    clearWatches(object);
}

void VrEventLoop::forgetWindow(VrWindow* window, VrWindow* parent)
{
    if (!window)
        return;
    for (VrWindow** pointer : {&focus, &mouseGrab, &keyboardGrab, &keyTarget, &selectionHolder, &clipboardHolder,
                               &dropWindow, &dragWindow, &popupHead})
        if (*pointer == window)
            *pointer = nullptr;
    // These move to the parent instead of becoming null. An update pass that stands at the deleted
    // window, or is to stop there, then goes on from the parent.
    for (VrWindow** pointer : {&cursor, &refresherWindow, &refresherStopWindow})
        if (*pointer == window)
            *pointer = parent;
    if (root == window)
        root = nullptr;
    // A loop running for a window that is gone has nothing left to wait for.
    for (VrInvocation* each = invocationTop; each; each = each->below)
        if (each->window == window) {
            each->window = nullptr;
            each->done = true;
            each->code = 0;
        }
    forget(window);
}

// A watch lives in the scope that created it and links itself into the loop's list. Code that
// calls a handler keeps one on an object and can tell afterwards whether the object was forgotten
// meanwhile.
VrEventLoop::Watch::Watch(VrEventLoop& loop, VrObject* object) : owner(loop), watched(object), next(loop.watches)
{
    loop.watches = this;
}

VrEventLoop::Watch::~Watch()
{
    // The list is searched because a watch need not be the newest one when it ends.
    for (Watch** link = &owner.watches; *link; link = &(*link)->next)
        if (*link == this) {
            *link = next;
            return;
        }
}

// Signals and inputs ----------------------------------------------------------------------

void VrEventLoop::addSignal(int slot, VrObject* target, uint16_t message)
{
    if (slot < 0 || slot >= SignalSlots)
        fatalError("%s::addSignal: signal slot %d out of range.\n", className(), slot);
    MutexHold hold(*mutex);
    if (!signals[slot].registered)
        signalCount++;
    signals[slot] = Signal{target, message, true};
}

void VrEventLoop::removeSignal(int slot)
{
    if (slot < 0 || slot >= SignalSlots)
        return;
    MutexHold hold(*mutex);
    if (signals[slot].registered)
        signalCount--;
    signals[slot] = Signal{};
    signalPending[slot] = false;
}

void VrEventLoop::raiseSignal(int slot)
{
    if (slot < 0 || slot >= SignalSlots)
        return;
    // The slot is marked before the common flag. dispatchSignals() clears the common flag first
    // and then reads the slots, so in the other order it could find the slot still unmarked and
    // leave the signal lying until another one came. No mutex is taken here.
    signalPending[slot] = true;
    anySignalPending = true;
    source->wake();
}

// Delivers at most one handled signal per call and answers true for it, which ends the turn so
// that the loop can test whether it was stopped. A slot without a target, or whose handler answers
// 0, loses its mark and the search goes on.
bool VrEventLoop::dispatchSignals()
{
    if (!anySignalPending.exchange(false))
        return false;
    for (int slot = 0; slot < SignalSlots; slot++) {
        if (!signalPending[slot].exchange(false))
            continue;
        VrObject* target = signals[slot].target;
        if (!signals[slot].registered || !target)
            continue;
        if (target->handleGuarded(this, vrSelector(MsgSignal, signals[slot].message),
                                  reinterpret_cast<void*>(intptr_t(slot)))) {
            refresh();
            // Slots not yet looked at stay pending for the next turn.
            for (int rest = slot + 1; rest < SignalSlots; rest++)
                if (signalPending[rest])
                    anySignalPending = true;
            return true;
        }
    }
    return false;
}

// There is one entry for each handle, and a second call replaces it whole: to watch reading and
// writing on the same handle, both targets must be given together.
void VrEventLoop::addInput(intptr_t handle, VrObject* readTarget, uint16_t readMessage, VrObject* writeTarget,
                           uint16_t writeMessage, VrObject* exceptionTarget, uint16_t exceptionMessage)
{
    Input input{handle, readTarget, readMessage, writeTarget, writeMessage, exceptionTarget, exceptionMessage};
    for (Input& each : inputs)
        if (each.handle == handle) {
            each = input;
            return;
        }
    inputs.push_back(input);
}

void VrEventLoop::removeInput(intptr_t handle)
{
    std::erase_if(inputs, [handle](const Input& input) { return input.handle == handle; });
}

// Readiness is turned into posted messages instead of direct calls, so no handler can change the
// inputs while they are searched. waitForWork() delivers them right afterwards through
// processPosted().
void VrEventLoop::postInputs(const std::vector<VrWaitInput>& ready)
{
    for (const VrWaitInput& waited : ready) {
        auto entry = std::find_if(inputs.begin(), inputs.end(),
                                  [&](const Input& input) { return input.handle == waited.handle; });
        if (entry == inputs.end())
            continue;
        void* data = reinterpret_cast<void*>(waited.handle);
        if ((waited.ready & WaitRead) && entry->readTarget)
            post(this, entry->readTarget, vrSelector(MsgIoRead, entry->readMessage), data);
        if ((waited.ready & WaitWrite) && entry->writeTarget)
            post(this, entry->writeTarget, vrSelector(MsgIoWrite, entry->writeMessage), data);
        if ((waited.ready & WaitException) && entry->exceptionTarget)
            post(this, entry->exceptionTarget, vrSelector(MsgIoException, entry->exceptionMessage), data);
    }
}

// The update pass and idle work -----------------------------------------------------------

void VrEventLoop::refresh()
{
    if (!refresherWindow)
        refresherWindow = root;
    // The stop mark moves to wherever the pass stands now, so it goes once round the whole tree
    // from here. Windows already visited get another update, since the change may concern them.
    refresherStopWindow = refresherWindow;
}

// Walks the tree parent first and wraps round at the root: with children A and B, and A1 below A,
// the order is root, A, A1, B and root again. A root without children stays where it is, which
// ends the pass at once.
void VrEventLoop::advanceRefresher()
{
    VrWindow* window = refresherWindow;
    if (!window)
        return;
    if (window->getFirst()) {
        refresherWindow = window->getFirst();
        return;
    }
    if (!window->getParent())
        return;
    for (;;) {
        if (window->getNext()) {
            window = window->getNext();
            break;
        }
        window = window->getParent();
        if (!window->getParent())
            break;
    }
    refresherWindow = window;
}

// Does at most one chore and updates one window, so a large tree is spread over many turns with
// events handled in between. Answers true when no update pass is left; further chores are not part
// of the answer, and nextEvent() looks at them itself.
bool VrEventLoop::runIdleStep()
{
    MutexHold hold(*mutex);
    if (VrChore* chore = chores) {
        chores = chore->next;
        if (!chores)
            lastChore = nullptr;
        VrObject* target = chore->target;
        VrSelector selector = vrSelector(MsgChore, chore->message);
        void* data = chore->data;
        recycleChore(chore);
        hold.unlock();
        if (target)
            sendGuarded(target, this, selector, data);
    } else {
        hold.unlock();
    }
    if (!refresherWindow)
        return true;
    refresherWindow->handle(this, vrSelector(MsgUpdate, 0), nullptr);
    // The handler may have deleted the window; deletion moved the refresher to its parent.
    advanceRefresher();
    if (refresherWindow == refresherStopWindow) {
        refresherWindow = nullptr;
        refresherStopWindow = nullptr;
        return true;
    }
    return false;
}

bool VrEventLoop::hasIdleWork() const
{
    MutexHold hold(*mutex);
    return chores || refresherWindow || posted || !paints.empty();
}

// Each window has at most one waiting paint, the box around all it asked for. (0, 0, 10, 10) and
// then (20, 5, 10, 10) give x from 0 to 30 and y from 0 to 15, including space neither call named.
// An empty area asks for nothing.
void VrEventLoop::invalidate(VrWindow* window, int x, int y, int width, int height)
{
    if (!window || width <= 0 || height <= 0)
        return;
    for (Paint& paint : paints)
        if (paint.window == window) {
            paint.x = std::min(paint.x, x);
            paint.y = std::min(paint.y, y);
            paint.right = std::max(paint.right, x + width);
            paint.bottom = std::max(paint.bottom, y + height);
            return;
        }
    const Paint paint{window, x, y, x + width, y + height};
    // A paint asked for while a native event is handled goes ahead of those from timers or chores,
    // so the answer to the user's input shows first.
    if (dispatchingNative)
        paints.insert(paints.begin(), paint);
    else
        paints.push_back(paint);
}

bool VrEventLoop::urgentInputPending()
{
    return source->urgentInputPending();
}

bool VrEventLoop::paintPending(const VrWindow* window) const
{
    return std::any_of(paints.begin(), paints.end(), [window](const Paint& paint) { return paint.window == window; });
}

namespace {

// A window whose own or an ancestor's state is hidden cannot be seen; showing it maps it, and the
// exposure that follows asks for its paint.
bool shownOnScreen(const VrWindow* window)
{
    for (; window; window = window->getParent())
        if (!window->isShown())
            return false;
    return true;
}

} // namespace

bool VrEventLoop::flushPaints()
{
    bool any = false;
    while (!paints.empty()) {
        Paint paint = paints.front();
        // Copied and removed before the handler runs, because the handler may invalidate again and
        // change the vector. Such a request becomes a new entry.
        paints.erase(paints.begin());
        if (!shownOnScreen(paint.window))
            continue;
        auto clampShort = [](int value) { return int16_t(std::clamp(value, int(INT16_MIN), int(INT16_MAX))); };
        record.synthetic = true;
        record.rect = VrEventRecord::Rect{clampShort(paint.x), clampShort(paint.y), clampShort(paint.right - paint.x),
                                          clampShort(paint.bottom - paint.y)};
        translation->send(paint.window, MsgPaint, false);
        record.synthetic = false;
        any = true;
        // Input that came during a slow frame goes before the next one.
        if (source->pending())
            break;
    }
    return any;
}

// Data the window system asks for --------------------------------------------------------

bool VrEventLoop::requestData(VrWindow* owner, bool clipboard, uint16_t type, std::string& data)
{
    return askOwner(owner, clipboard ? MsgClipboardRequest : MsgSelectionRequest, type, data);
}

bool VrEventLoop::requestDragData(VrWindow* source, uint16_t type, std::string& data)
{
    return askOwner(source, MsgDndRequest, type, data);
}

// The owner answers by calling supplyData() while its handler runs. The outer request is set aside
// and put back, because answering may itself ask another window for data. Without an answer data
// is left as it was.
bool VrEventLoop::askOwner(VrWindow* owner, uint16_t message, uint16_t type, std::string& data)
{
    if (!owner)
        return false;
    std::string answer;
    std::string* outer = supplied;
    bool outerAny = suppliedAny;
    supplied = &answer;
    suppliedAny = false;
    record.target = type;
    translation->send(owner, message, false);
    bool answered = suppliedAny;
    supplied = outer;
    suppliedAny = outerAny;
    if (answered)
        data = std::move(answer);
    return answered;
}

void VrEventLoop::supplyData(const void* bytes, size_t size)
{
    if (!supplied)
        return;
    supplied->assign(static_cast<const char*>(bytes), size);
    // The flag is kept apart from the string, so an empty answer still counts as one. If the
    // handler supplies data twice, the last call holds.
    suppliedAny = true;
}

// Takes and dispatches native events but does not itself run timers, chores, paints or posted
// messages. The condition is tested before the time, so one that already holds answers true even
// with a timeout of 0.
bool VrEventLoop::pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    int64_t deadline = clock() + int64_t(timeoutMs) * 1000;
    VrNativeEvent event;
    while (!done()) {
        int64_t left = deadline - clock();
        if (left <= 0)
            return false;
        if (source->pending() && source->nextEvent(event)) {
            dispatchMessage(event);
            continue;
        }
        // Short waits, so that a clock put in by a test is looked at often.
        source->wait(int(std::min<int64_t>(10, (left + 999) / 1000)), nullptr, 0);
    }
    return true;
}

// Turns of the loop -----------------------------------------------------------------------

bool VrEventLoop::waitForWork(VrNativeEvent& event)
{
    if (source->pending() && source->nextEvent(event)) {
        processPosted();
        return true;
    }
    int64_t timeout = nextTimeoutIn();
    // A timer is already due: going back lets the next turn fire it.
    if (timeout == 0) {
        processPosted();
        return false;
    }
    std::vector<VrWaitInput> waits;
    waits.reserve(inputs.size());
    for (const Input& input : inputs) {
        unsigned watch = (input.readTarget ? WaitRead : 0u) | (input.writeTarget ? WaitWrite : 0u) |
                         (input.exceptionTarget ? WaitException : 0u);
        // An input whose targets have all been forgotten is not watched; nobody would handle it,
        // and its readiness would end each wait at once.
        if (watch)
            waits.push_back(VrWaitInput{input.handle, watch, 0});
    }
    // The -1 of an empty timer list passes through the limit unchanged.
    VrWaitResult result = source->wait(int(std::min<int64_t>(timeout, INT_MAX)), waits.data(), int(waits.size()));
    bool took = false;
    if (result == VrWaitResult::Input) {
        std::erase_if(waits, [](const VrWaitInput& input) { return input.ready == 0; });
        postInputs(waits);
    } else if (result == VrWaitResult::NativeEvent) {
        took = source->nextEvent(event);
    }
    processPosted();
    return took;
}

bool VrEventLoop::nextEvent(VrNativeEvent& event, bool blocking)
{
    // Every pass, or busy timers and paints would hold a queued quit back until an event came.
    // Before the signals: a wake cleared here belongs to a signal seen just below.
    processPosted();
    if (signalCount > 0 && dispatchSignals())
        return false;
    fireTimers();
    // A handler that ended the running loop must not leave it waiting for the next event.
    if (invocationTop && invocationTop->done)
        return false;
    if (source->pending() && source->nextEvent(event))
        return true;
    // Paints wait until the window system has nothing more queued, so exposures merge.
    const bool painted = flushPaints();
    // One idle step in every turn, painted or not: a tick whose frames outlast its period is due
    // again at every turn, and would otherwise hold the layout and the update pass back for good.
    bool finished = runIdleStep();
    // The wait is reached only when nothing was painted, the update pass is over, no chore waits
    // and the running loop has not been ended. Anything else must come back for another turn
    // instead of sleeping on it.
    if (painted || !finished || chores || !blocking || (invocationTop && invocationTop->done)) {
        // Without waiting, posted messages would otherwise sit until a native event came.
        if (!blocking)
            processPosted();
        return false;
    }
    return waitForWork(event);
}

// Blocking, answers the invocation's code. Without blocking, answers 1 when nothing was left
// to do and -1 when the invocation was ended.
int VrEventLoop::runInvocation(VrWindow* window, bool modal, bool blocking, bool whileShown)
{
    VrInvocation invocation;
    invocation.below = invocationTop;
    invocation.window = window;
    invocation.modal = modal;
    invocation.whileShown = whileShown;
    invocationTop = &invocation;
    // The loop catches nothing: an exception pops the invocation and travels on.
    struct Pop {
        VrEventLoop& loop;
        VrInvocation& invocation;
        ~Pop() { loop.invocationTop = invocation.below; }
    } pop{*this, invocation};
    VrNativeEvent event;
    while (!invocation.done) {
        // forgetWindow() clears the window when it is deleted, so the null test comes before
        // asking whether it is shown.
        if (invocation.whileShown && (!invocation.window || !invocation.window->isShown()))
            return 0;
        if (nextEvent(event, blocking))
            dispatchMessage(event);
        else if (!blocking)
            return invocation.done ? -1 : 1;
    }
    return blocking ? invocation.code : -1;
}

int VrEventLoop::run()
{
    return runInvocation(nullptr, false, true, false);
}

// Answers false when the invocation was ended from within, true otherwise.
bool VrEventLoop::runPending()
{
    return runInvocation(nullptr, false, false, false) == 1;
}

int VrEventLoop::runModal(VrWindow* window)
{
    return runInvocation(window, true, true, false);
}

int VrEventLoop::runWhileShown(VrWindow* window)
{
    return runInvocation(window, true, true, true);
}

// Ends all running loops, but only the outermost gets the code. With a modal loop inside run(),
// stop(3) makes runModal() answer 0 and run() answer 3. The loops end once their current handlers
// return.
void VrEventLoop::stop(int code)
{
    for (VrInvocation* each = invocationTop; each; each = each->below) {
        each->done = true;
        each->code = each->below ? 0 : code;
    }
}

// Ends the innermost modal loop of this window. Loops started on top of it must finish first, so
// they are ended too, with code 0; those below go on. Without such a loop nothing happens.
void VrEventLoop::endModal(VrWindow* window, int code)
{
    VrInvocation* found = invocationTop;
    while (found && !(found->modal && found->window == window))
        found = found->below;
    if (!found)
        return;
    for (VrInvocation* each = invocationTop; each != found; each = each->below) {
        each->done = true;
        each->code = 0;
    }
    found->done = true;
    found->code = code;
}

bool VrEventLoop::isModalFor(const VrWindow* window) const
{
    for (const VrInvocation* each = invocationTop; each; each = each->below)
        if (each->modal && each->window == window)
            return true;
    return false;
}

// Only the top loop decides: when it is not modal all input passes, even if a modal loop runs
// below. Otherwise the window must be the modal one or be reached from it through owners, so a
// dialog's own popups and child dialogs keep working.
bool VrEventLoop::inputAllowed(const VrWindow* window, bool popupsPass) const
{
    const VrInvocation* top = invocationTop;
    if (!top || !top->modal)
        return true;
    if (!window)
        return false;
    if (top->window)
        for (const VrWindow* each = window; each; each = each->getOwner())
            if (each == top->window)
                return true;
    // Reached also when the modal loop has no window; then only shells that pass modal loops get
    // input, and only if the caller allows it.
    return popupsPass && window->getShell()->passesModalLoops();
}
