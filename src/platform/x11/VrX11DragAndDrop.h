// Drag and drop on X11 with the XDND protocol (versions 3 to 5) that other toolkits speak:
// enter, position, status, leave, drop and finished as client messages, the types in the
// messages or on the source window, the data through the XdndSelection selection.
#pragma once

#include "platform/VrDragAndDrop.h"
#include "platform/VrNativeEvent.h"

#include <X11/Xlib.h>

#include <vector>

class VrX11Display;
class VrX11Selection;

class VrX11DragAndDrop : public VrDragAndDrop {
public:
    VrX11DragAndDrop(VrX11Display& display, VrX11Selection& selection);

    void setAware(VrNativeHandle window, bool aware) override;

    void begin(VrNativeHandle source, const std::vector<VrDataType>& types) override;
    void move(int rootX, int rootY, int action) override;
    bool hasTarget() const override { return target.window != None; }
    bool awaitingStatus() const override { return target.awaitingStatus; }
    int acceptedBySource() const override { return target.accepted; }
    void drop() override;
    bool dropFinished() const override { return target.finished; }
    int performedAction() const override { return target.performed; }
    void end() override;

    const std::vector<VrDataType>& offeredTypes() const override { return remote.types; }
    int proposedAction() const override { return remote.proposed; }
    void accept(int action) override;
    int accepted() const override { return remote.accepted; }
    void answerPosition() override;
    void finishDrop(int action) override;
    void forgetRemote() override;

    // Called by the event source with every client message; true when it became an event
    // for one of our windows, false when it was not XDND or needed no event.
    bool translateMessage(const XClientMessageEvent& message, VrNativeEvent& out);
    // A destroyed window that was the source of the drag over us ends that drag; one that was
    // the target of ours leaves our drag without a target.
    bool windowDestroyed(Window window, VrNativeEvent& out);

private:
    struct Atoms {
        Atom aware, proxy, enter, position, status, leave, dropped, finished, typeList, selection;
        Atom copy, move, link, privateAction;
    };
    // The window our drag is over.
    struct Target {
        Window window = None;
        int version = 0;
        bool awaitingStatus = false;
        int accepted = DragActionRefuse;
        VrRect quiet;  // no position needed while the pointer stays inside
        bool pendingMove = false;
        int pendingX = 0, pendingY = 0, pendingAction = DragActionCopy;
        bool dropSent = false;
        bool finished = false;
        int performed = DragActionRefuse;
    };
    // The drag of another window over ours.
    struct Remote {
        Window source = None;
        Window over = None;
        int version = 0;
        std::vector<VrDataType> types;
        int proposed = DragActionCopy;
        int accepted = DragActionRefuse;
        int rootX = 0, rootY = 0;
    };

    Atom actionAtom(int action) const;
    int actionOf(Atom atom) const;
    // The XDND version a window accepts (0: none), following its proxy.
    int awareVersion(Window window, Window& messageWindow);
    // The innermost XDND-aware window under the point (None: nothing accepts drops there).
    Window awareWindowAt(int rootX, int rootY, int& version, Window& messageWindow);
    void send(Window to, Atom type, long l1, long l2, long l3, long l4);
    void sendPosition(int rootX, int rootY, int action);
    void leaveTarget();
    void watchTarget(bool watch);
    void readOfferedTypes(const XClientMessageEvent& enter);
    // The innermost window under the point inside the top-level window.
    Window innermostAt(Window top, int rootX, int rootY);

    bool onEnter(const XClientMessageEvent& message);
    bool onPosition(const XClientMessageEvent& message, VrNativeEvent& out);
    bool onStatus(const XClientMessageEvent& message, VrNativeEvent& out);
    bool onFinished(const XClientMessageEvent& message);

    VrX11Display& display;
    VrX11Selection& selection;
    Atoms atom{};
    Window source = None;
    std::vector<Atom> sourceTypes;
    Window messageTarget = None;  // where the target's messages go (its proxy, if any)
    Target target;
    Remote remote;
    Time dragTime = CurrentTime;
};
