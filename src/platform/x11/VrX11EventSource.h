// The X11 event source: the one place where X events become the platform's event records,
// and the wait over the X connection, the wake-up and the caller's inputs.
#pragma once

#include "platform/VrEventSource.h"
#include "platform/posix/VrPosixWaiter.h"

#include <X11/Xlib.h>

class VrX11Display;
class VrX11DragAndDrop;
class VrX11Keyboard;
class VrX11Selection;

class VrX11EventSource : public VrEventSource {
public:
    // Without a display it only waits for wake-ups, inputs and time-outs.
    VrX11EventSource(VrX11Display* display, VrX11Keyboard* keyboard, VrX11Selection* selection,
                     VrX11DragAndDrop* dragAndDrop);

    bool pending() override;
    bool urgentInputPending() override;
    bool nextEvent(VrNativeEvent& event) override;
    VrWaitResult wait(int timeoutMs, VrWaitInput* inputs, int inputCount) override;
    void wake() override { waiter.wake(); }
    void clearWake() override { waiter.clearWake(); }

private:
    // Answers false for events that the library has no use for or that the backend handled.
    bool translate(XEvent& xEvent, VrNativeEvent& out);
    bool translateKey(XEvent& xEvent, VrNativeEvent& out);
    bool translateButton(const XButtonEvent& button, bool press, VrNativeEvent& out);
    bool translateClientMessage(const XClientMessageEvent& message, VrNativeEvent& out);
    bool translateFocus(const XFocusChangeEvent& focus, VrNativeEvent& out);
    void translateConfigure(const XConfigureEvent& configure, VrNativeEvent& out);
    // Skips to the newest of a run of queued motion events of the same window.
    void compressMotion(XEvent& xEvent);

    VrX11Display* display = nullptr;
    VrX11Keyboard* keyboard = nullptr;
    VrX11Selection* selection = nullptr;
    VrX11DragAndDrop* dragAndDrop = nullptr;
    VrPosixWaiter waiter;
};
