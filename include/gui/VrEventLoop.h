// VrEventLoop: the one loop of the process. It holds the timers, chores and posted messages,
// the update pass, the modal invocations and the window table, waits for the window system
// and hands its events to the translation that turns them into messages.
#pragma once

#include "VrEventRecord.h"
#include "VrHash.h"
#include "VrLockable.h"
#include "VrObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMutex;
class VrApp;
class VrEventSource;
class VrEventTranslator;
class VrWindow;
struct VrNativeEvent;

struct VrTimer {
    VrTimer* next = nullptr;
    VrObject* target = nullptr;
    uint16_t message = 0;
    void* data = nullptr;
    int64_t due = 0;       // monotonic microseconds
    uint64_t serial = 0;   // when it was armed, so one firing pass never fires a re-armed timer again
};

struct VrChore {
    VrChore* next = nullptr;
    VrObject* target = nullptr;
    uint16_t message = 0;
    void* data = nullptr;
};

struct VrPostedMessage {
    VrPostedMessage* next = nullptr;
    VrObject* sender = nullptr;
    VrObject* target = nullptr;
    VrSelector selector = 0;
    void* data = nullptr;
};

// One running loop (run, runModal, ...), kept on the stack of the thread that runs it.
struct VrInvocation {
    VrInvocation* below = nullptr;
    VrWindow* window = nullptr;  // the window it is modal for, or null
    bool modal = false;
    bool whileShown = false;     // ends when the window is hidden
    int code = 0;
    bool done = false;
};

class VrEventLoop : public VrLockable, public VrObject {
    VR_DECLARE(VrEventLoop)

public:
    static constexpr int SignalSlots = 64;
    // Identifier of the loop's own timer that recalculates the window given as data.
    static constexpr uint16_t IdRecalc = 1;

    explicit VrEventLoop(VrApp* application = nullptr);
    ~VrEventLoop() override;
    VrEventLoop(const VrEventLoop&) = delete;
    VrEventLoop& operator=(const VrEventLoop&) = delete;

    // Excludes other threads: posting happens from any thread.
    void lock() override;
    void unlock() override;

    // Native events: hands one to the translation.
    virtual void dispatchMessage(VrNativeEvent& event);
    // Ends the current or next wait; safe from any thread and from signal handlers.
    virtual void wake();
    virtual void clearWake();
    // Takes a native event, waiting for one (or another reason to wake) when blocking.
    virtual bool waitEvent(VrNativeEvent& event, bool blocking);
    virtual bool messagePending();
    // A one-word cell with make, free, read and write.
    virtual intptr_t* makeCell(intptr_t value);
    virtual void freeCell(intptr_t* cell);
    virtual intptr_t readCell(const intptr_t* cell) const;
    virtual void writeCell(intptr_t* cell, intptr_t value);
    virtual int64_t zeroQuery() const;

    VrApp* application() const { return app; }
    // Where native events come from: the platform's, or one that only waits when the
    // application has no display.
    void setEventSource(VrEventSource* source);
    VrEventSource* eventSource() const { return source; }

    // Timers. The same target and message are re-armed instead of added twice; among timers
    // due at the same millisecond the one added last fires first.
    VrTimer* addTimeout(VrObject* target, uint16_t message, uint32_t milliseconds, void* data = nullptr);
    void removeTimeout(VrObject* target, uint16_t message);
    bool hasTimeout(VrObject* target, uint16_t message) const;
    // Milliseconds until the first timer is due, rounded up (0 when due), -1 without timers.
    int64_t nextTimeoutIn() const;

    // Chores run one per idle step, first in first out; adding an existing one moves it to the
    // end with the new data.
    VrChore* addChore(VrObject* target, uint16_t message, void* data = nullptr);
    void removeChore(VrObject* target, uint16_t message);
    bool hasChore(VrObject* target, uint16_t message) const;

    // Queues a message for the loop's thread and wakes the loop. Safe from any thread.
    void post(VrObject* sender, VrObject* target, VrSelector selector, void* data = nullptr);

    // An object going away: its timers, chores, posted messages, signal and input
    // registrations go, and so do the loop's references to it. Windows are also cleared from
    // the loop's window pointers (focus, grabs, owners: null; cursor window and the update
    // pass: the parent).
    void forget(VrObject* object);
    void forgetWindow(VrWindow* window, VrWindow* parent);

    // Signal slots: raiseSignal only sets a flag and wakes the loop, so a signal handler may
    // call it; the loop then sends MsgSignal with the slot's message and the slot as data.
    void addSignal(int slot, VrObject* target, uint16_t message);
    void removeSignal(int slot);
    void raiseSignal(int slot);

    // Input handles (file descriptors): readiness posts MsgIoRead, MsgIoWrite or MsgIoException
    // with the registered message and the handle as data to the targets that are set.
    void addInput(intptr_t handle, VrObject* readTarget, uint16_t readMessage, VrObject* writeTarget = nullptr,
                  uint16_t writeMessage = 0, VrObject* exceptionTarget = nullptr, uint16_t exceptionMessage = 0);
    void removeInput(intptr_t handle);

    // The update pass: MsgUpdate to one window per idle step, depth first, once round the tree.
    void refresh();
    // One idle step: a chore, then one window of the update pass. True when no update work is left.
    bool runIdleStep();
    void fireTimers();
    void processPosted();
    // Pending signals, due timers, one native event or idle work, and the wait. True when a
    // native event was taken into event.
    bool nextEvent(VrNativeEvent& event, bool blocking);

    int run();
    // Runs without waiting until nothing is left to do: true then, false when stop ended it.
    bool runPending();
    int runModal(VrWindow* window);
    int runWhileShown(VrWindow* window);
    void stop(int code);
    void endModal(VrWindow* window, int code);
    VrInvocation* invocation() const { return invocationTop; }
    bool isModalFor(const VrWindow* window) const;

    // Input allowed for the window under the running modal invocation: none, not modal, the
    // window or its owner chain is the modal one, or (when popups pass) its shell lets
    // modal loops pass.
    bool inputAllowed(const VrWindow* window, bool popupsPass = true) const;

    // Paints from the window system, merged per window and sent when the loop is idle.
    void invalidate(VrWindow* window, int x, int y, int width, int height);
    // Sends the merged paints now; true when any was sent.
    bool flushPaints();
    // A paint of the window is waiting: idle work that would draw it can leave that to the paint.
    bool paintPending(const VrWindow* window) const;
    // A key or mouse button press or release, or a close request, waits in the window system's
    // queue.
    bool urgentInputPending();
    // Chores, the update pass, paints or posted messages are waiting.
    bool hasIdleWork() const;

    // Data the window system asks of an owner of the clipboard (or the primary selection):
    // the owner is sent MsgClipboardRequest (or MsgSelectionRequest) with the type in the event
    // record and answers by supplyData. True when it did.
    bool requestData(VrWindow* owner, bool clipboard, uint16_t type, std::string& data);
    // The same for the source of a drag, sent MsgDndRequest.
    bool requestDragData(VrWindow* source, uint16_t type, std::string& data);
    void supplyData(const void* bytes, size_t size);
    // Handles native events until done answers true or timeoutMs of the loop's clock pass;
    // answers done's last word. For the waits of a drag on the answers of its target.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs);

    // The clock the timers use: monotonic microseconds, so that a timer never fires before
    // its milliseconds have passed. Tests may put their own in.
    using Clock = int64_t (*)();
    void setClock(Clock clock);
    int64_t now() const { return clock(); }

    VrHash& windowTable() { return windows; }
    VrWindow* findWindow(uintptr_t handle) const { return static_cast<VrWindow*>(windows.find(handle)); }
    VrEventRecord& eventRecord() { return record; }
    VrEventTranslator& translator() { return *translation; }

    VrWindow* rootWindow() const { return root; }
    // Takes the root window (owned from then on).
    void setRootWindow(VrWindow* window);

    VrWindow* focusWindow() const { return focus; }
    VrWindow* cursorWindow() const { return cursor; }
    VrWindow* mouseGrabWindow() const { return mouseGrab; }
    VrWindow* keyboardGrabWindow() const { return keyboardGrab; }
    VrWindow* keyWindow() const { return keyTarget; }
    VrWindow* selectionOwner() const { return selectionHolder; }
    VrWindow* clipboardOwner() const { return clipboardHolder; }
    VrWindow* dropTarget() const { return dropWindow; }
    VrWindow* dragSource() const { return dragWindow; }
    VrWindow* refresher() const { return refresherWindow; }
    VrWindow* refresherStop() const { return refresherStopWindow; }
    VrWindow* activePopup() const { return popupHead; }
    void setFocusWindow(VrWindow* window) { focus = window; }
    void setCursorWindow(VrWindow* window) { cursor = window; }
    void setMouseGrabWindow(VrWindow* window) { mouseGrab = window; }
    void setKeyboardGrabWindow(VrWindow* window) { keyboardGrab = window; }
    void setKeyWindow(VrWindow* window) { keyTarget = window; }
    void setSelectionOwner(VrWindow* window) { selectionHolder = window; }
    void setClipboardOwner(VrWindow* window) { clipboardHolder = window; }
    void setDropTarget(VrWindow* window) { dropWindow = window; }
    void setDragSource(VrWindow* window) { dragWindow = window; }
    void setActivePopup(VrWindow* window) { popupHead = window; }

    // Keeps a pointer that the loop's code holds across a handler call valid: forget clears
    // it when the object it points to goes away.
    class Watch {
    public:
        Watch(VrEventLoop& loop, VrObject* object);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        VrObject* get() const { return watched; }
        void reset(VrObject* object) { watched = object; }
        bool alive() const { return watched != nullptr; }

    private:
        friend class VrEventLoop;
        VrEventLoop& owner;
        VrObject* watched = nullptr;
        Watch* next = nullptr;
    };

private:
    struct Signal {
        VrObject* target = nullptr;
        uint16_t message = 0;
        bool registered = false;
    };
    struct Input {
        intptr_t handle = -1;
        VrObject* readTarget = nullptr;
        uint16_t readMessage = 0;
        VrObject* writeTarget = nullptr;
        uint16_t writeMessage = 0;
        VrObject* exceptionTarget = nullptr;
        uint16_t exceptionMessage = 0;
    };
    struct Paint {
        VrWindow* window = nullptr;
        int x = 0, y = 0, right = 0, bottom = 0;
    };

    int32_t onRecalc(VrObject* sender, VrSelector selector, void* data);

    int runInvocation(VrWindow* window, bool modal, bool blocking, bool whileShown);
    bool dispatchSignals();
    bool askOwner(VrWindow* owner, uint16_t message, uint16_t type, std::string& data);
    bool waitForWork(VrNativeEvent& event);
    void postInputs(const std::vector<struct VrWaitInput>& ready);
    void sendGuarded(VrObject* target, VrObject* sender, VrSelector selector, void* data);
    void advanceRefresher();
    void unlinkTimer(VrTimer* timer);
    void recycleTimer(VrTimer* timer);
    void recycleChore(VrChore* chore);
    void purgeLocked(VrObject* object);
    void clearWatches(VrObject* object);

    VrApp* app = nullptr;
    VrHash windows;
    VrWindow* focus = nullptr;
    VrWindow* cursor = nullptr;
    VrWindow* mouseGrab = nullptr;
    VrWindow* keyboardGrab = nullptr;
    VrWindow* keyTarget = nullptr;
    VrWindow* selectionHolder = nullptr;
    VrWindow* clipboardHolder = nullptr;
    VrWindow* dropWindow = nullptr;
    VrWindow* dragWindow = nullptr;
    VrWindow* refresherWindow = nullptr;
    VrWindow* refresherStopWindow = nullptr;
    VrWindow* popupHead = nullptr;
    VrWindow* root = nullptr;

    VrTimer* timers = nullptr;
    VrTimer* spareTimers = nullptr;
    uint64_t timerSerial = 0;
    VrChore* chores = nullptr;
    VrChore* lastChore = nullptr;
    VrChore* spareChores = nullptr;
    VrInvocation* invocationTop = nullptr;

    Signal signals[SignalSlots];
    std::atomic<bool> signalPending[SignalSlots] = {};
    std::atomic<bool> anySignalPending = false;
    int signalCount = 0;

    std::vector<Input> inputs;
    std::vector<Paint> paints;
    // Set while a native event is dispatched: the paints it asks for go before those of ticks, so
    // that what the user did shows before the next slow frame.
    bool dispatchingNative = false;

    VrPostedMessage* posted = nullptr;
    VrPostedMessage* lastPosted = nullptr;
    VrPostedMessage* sparePosted = nullptr;

    VrEventRecord record;
    std::unique_ptr<QMutex> mutex;
    std::unique_ptr<VrEventSource> headless;
    VrEventSource* source = nullptr;
    std::unique_ptr<VrEventTranslator> translation;
    Watch* watches = nullptr;
    std::string* supplied = nullptr;
    bool suppliedAny = false;
    Clock clock;
};
