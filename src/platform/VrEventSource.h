// Where the event loop gets its native events and waits for work: window system events,
// a wake-up that any thread may trigger, and extra input handles, with a time-out.
#pragma once

#include "platform/VrNativeEvent.h"
#include "platform/VrPlatformTypes.h"

class VrEventSource {
public:
    virtual ~VrEventSource() = default;

    // True when a native event can be taken without waiting (events the window system
    // library has already read count too); it may still be one that nextEvent skips.
    virtual bool pending() = 0;
    // True when a press or release of a key or a mouse button, or a message from another client
    // (a close request of the window manager) waits: what a user waits to see answered, which a
    // long drawing may stop for. Pointer motion does not count.
    virtual bool urgentInputPending() = 0;
    // Takes and translates the next native event without waiting. Answers false when none is
    // ready. Events the library has no use for are consumed and skipped.
    virtual bool nextEvent(VrNativeEvent& event) = 0;
    // Waits until a native event is ready, wake() is called, one of the inputs is ready or
    // timeoutMs milliseconds pass (negative: no time-out). Answers at once when events are
    // already queued. A wake-up is consumed by the wait that reports it.
    virtual VrWaitResult wait(int timeoutMs, VrWaitInput* inputs, int inputCount) = 0;
    // Ends the current or the next wait. Safe from any thread and from signal handlers.
    virtual void wake() = 0;
    // Forgets a wake-up not yet seen by a wait.
    virtual void clearWake() = 0;
};
