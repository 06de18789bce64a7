// VrEventTranslator: the one place where native events become the library's messages. It
// fills the loop's event record, decides where input goes (grabs, the key window, modal
// loops), synthesises crossing messages and counts clicks.
#pragma once

#include "VrDragScroller.h"
#include "VrMessages.h"

#include <cstdint>

class VrEventLoop;
class VrObject;
class VrWindow;
struct VrNativeEvent;

class VrEventTranslator {
public:
    explicit VrEventTranslator(VrEventLoop& loop);
    VrEventTranslator(const VrEventTranslator&) = delete;
    VrEventTranslator& operator=(const VrEventTranslator&) = delete;

    void translate(VrNativeEvent& event);

    // Sets the record's type and sends the message to the window; the update pass restarts
    // when the window handled it and restart is true. Answers the handler's result.
    int32_t send(VrWindow* window, uint16_t type, bool restart = true);
    // Makes window the cursor window: MsgLeave from the old one up to the common ancestor,
    // then MsgEnter down to the new one, parents first. The screen position is the pointer's.
    void crossTo(VrWindow* window, int rootX, int rootY);
    // The pointer has left the application's windows: MsgLeave from the cursor window up to,
    // not including, the root, which becomes the cursor window.
    void leaveToRoot(int rootX, int rootY);

private:
    void key(const VrNativeEvent& event);
    void motion(const VrNativeEvent& event, bool sendMotion);
    void button(const VrNativeEvent& event);
    void wheel(const VrNativeEvent& event);
    void focus(const VrNativeEvent& event, VrWindow* window);
    void close(VrWindow* window);
    void selectionLost(const VrNativeEvent& event);
    // Another window's drag over ours: the drop target follows the pointer, and the source
    // gets the target's answer to every position and to the drop.
    void dragMotion(const VrNativeEvent& event);
    void dragLeave();
    void dragDrop(const VrNativeEvent& event);
    VrWindow* dropTargetAt(uintptr_t under) const;
    // The screen point in the window's coordinates; false when the window system cannot tell.
    bool windowPoint(const VrWindow* window, int rootX, int rootY, int32_t& winX, int32_t& winY) const;
    void setWindowPoint(const VrWindow* window);
    // The event's pointer position in the window, from the event itself when it is the window's.
    void placePointer(const VrWindow* window, const VrNativeEvent& event);
    void beep() const;
    VrObject* sender() const;

    VrEventLoop& loop;
    VrDragScroller dragScroller;
    // The last motion seen, so that repeats of the same position send nothing.
    uintptr_t lastMotionWindow = 0;
    int32_t lastMotionX = -1;
    int32_t lastMotionY = -1;
};
