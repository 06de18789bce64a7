// Drag and drop with other windows and programs: the source half (announcing the types,
// following the pointer, dropping) and the target half (what the drag offers, the answers
// to its positions and its drop). The data itself travels as the drag-and-drop selection.
#pragma once

#include "platform/VrPlatformTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The library's drag actions.
enum VrDragAction : int {
    DragActionRefuse = 0,
    DragActionAcceptProposed = 1,  // only as an answer: accept what the source proposed
    DragActionCopy = 2,
    DragActionMove = 3,
    DragActionLink = 4,
    DragActionPrivate = 5,
};

class VrDragAndDrop {
public:
    // At most this many types are taken from a drag of another program.
    static constexpr size_t MaxOfferedTypes = 256;

    virtual ~VrDragAndDrop() = default;

    // Marks a top-level window as accepting drags (or no longer).
    virtual void setAware(VrNativeHandle window, bool aware) = 0;

    // Source side. The data is served by the owner of the drag-and-drop selection, taken
    // beforehand; begin announces the types from the window.
    virtual void begin(VrNativeHandle source, const std::vector<VrDataType>& types) = 0;
    // The pointer is at the screen point, proposing the action: leave and enter messages
    // when the window under it changes, a position when the target wants one.
    virtual void move(int rootX, int rootY, int action) = 0;
    virtual bool hasTarget() const = 0;
    // A position was sent and its status has not come back.
    virtual bool awaitingStatus() const = 0;
    // The action the target last accepted (DragActionRefuse when it refused).
    virtual int acceptedBySource() const = 0;
    virtual void drop() = 0;
    virtual bool dropFinished() const = 0;
    // The action the target performed, once the drop has finished.
    virtual int performedAction() const = 0;
    // Tells the target the drag left, when it has one, and forgets the drag.
    virtual void end() = 0;

    // Target side: the drag of another window that is over one of ours.
    virtual const std::vector<VrDataType>& offeredTypes() const = 0;
    virtual int proposedAction() const = 0;
    // The answer to the current position: an action or DragActionRefuse.
    virtual void accept(int action) = 0;
    virtual int accepted() const = 0;
    // Sends the status of the position just handled.
    virtual void answerPosition() = 0;
    // Tells the source the drop is done with the action performed (DragActionRefuse: none).
    virtual void finishDrop(int action) = 0;
    // The drag is over for our side (a leave, or a source that went away).
    virtual void forgetRemote() = 0;
};
