// VrGLViewer, the interaction modes: mouse, keys, wheel, tooltips, drag and drop and the
// clipboard.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrGLObject.h"
#include "VrGLViewerSupport.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrGLContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// Turns input events into one current interaction mode and lets that mode decide what pointer
// motion does to the camera, the selection or the rubber band. Button and key handlers offer the
// event to passOn first and choose a mode through setMode when it answers zero; onMotion then
// applies the mode step by step, and a release ends it or switches to the mode of the buttons
// still held. Picks and lassos are reported as messages to the viewer itself. The handlers share
// mode, band, bandShown and drawingTurbo, while dropObject carries the object found by a drag
// motion over to the drop.
void VrGLViewer::beginWaitCursor()
{
    if (app)
        app->beginWaitCursor();
}

void VrGLViewer::endWaitCursor()
{
    if (app)
        app->endWaitCursor();
}

// Because rgba is a reference to an array, sizeof gives the full 8 bytes of four 16-bit channels,
// not a pointer's size. A longer block is accepted and its tail ignored.
bool VrGLViewer::droppedColour(uint16_t (&rgba)[4])
{
    if (!nativeWindow() || !offeredDNDType(DataDragDrop, colorType))
        return false;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!getDNDData(DataDragDrop, colorType, bytes, size))
        return false;
    // Another program sends the block: it must hold the four channels.
    bool enough = bytes && size >= sizeof(rgba);
    if (enough)
        std::memcpy(rgba, bytes, sizeof(rgba));
    // The block is ours once getDNDData succeeds, so it is freed on the too-short path as well.
    std::free(bytes);
    return enough;
}

void VrGLViewer::setCursorNumber(int which, bool drag)
{
    if (!app)
        return;
    if (drag)
        setDragCursor(app->getCursor(which));
    else
        setDefaultCursor(app->getCursor(which));
}

// Asking for the current mode changes nothing, so the cursor is not set again and refinement is
// not rescheduled. Callers may therefore repeat a mode freely.
void VrGLViewer::setMode(uint8_t m)
{
    if (m == mode)
        return;
    switch (m) {
    case ModeIdle:
        setCursorNumber(VrGLViewerSupport::CursorViewer, false);
        // Only the camera and drag modes copy turbo into drawingTurbo, so a plain click goes back
        // to idle without a repaint, while a turbo drag asks for one.
        if (drawingTurbo)
            update();
        drawingTurbo = false;
        break;
    case ModePicking:
    case ModePosting:
        setCursorNumber(VrGLViewerSupport::CursorViewer, false);
        break;
    case ModeRotating:
    case ModeGyrating:
        setCursorNumber(VrApp::CursorRotate, false);
        drawingTurbo = turbo;
        break;
    case ModeTranslating:
    case ModeDragging:
        setCursorNumber(VrApp::CursorMove, false);
        drawingTurbo = turbo;
        break;
    case ModeZooming:
    case ModeViewAngle:
    case ModeTrucking:
        setCursorNumber(VrApp::CursorZoom, false);
        drawingTurbo = turbo;
        break;
    case ModeLassoSelectArmed:
        // Here mode still holds the old value. Re-arming straight from the running lasso leaves
        // the drag cursor as it is.
        if (mode != ModeLassoSelect)
            setCursorNumber(VrApp::CursorCornerTL, true);
        break;
    case ModeLassoZoomArmed:
        if (mode != ModeLassoZoom)
            setCursorNumber(VrApp::CursorCornerTL, true);
        break;
    case ModeLassoSelect:
    case ModeLassoZoom:
        setCursorNumber(VrGLViewerSupport::CursorViewer, true);
        setCursorNumber(VrApp::CursorCornerTL, false);
        break;
    default:
        break;
    }
    // Assigned after the switch because the armed cases compare against the mode being left.
    mode = m;
    // A camera come to rest goes on refining its antialiased picture.
    scheduleRefinement();
}

// The inner max matters for an empty window: std::clamp needs its upper bound not below its lower
// one. With width 400, 450 becomes 399; with width 0, everything becomes 0.
void VrGLViewer::clampIntoWindow(int32_t& px, int32_t& py) const
{
    px = std::clamp(px, 0, std::max(width - 1, 0));
    py = std::clamp(py, 0, std::max(height - 1, 0));
}

// Compares the point with the place of the click; equal coordinates count as right and below. With
// a click at (100, 100) and the pointer at (80, 130) the cursor is the bottom left corner. Without
// a loop the point is compared with itself, giving bottom right.
void VrGLViewer::cornerCursorFor(int32_t px, int32_t py)
{
    const VrEventRecord* event = loop ? &loop->eventRecord() : nullptr;
    int32_t fromX = event ? event->clickX : px;
    int32_t fromY = event ? event->clickY : py;
    bool right = px >= fromX;
    bool below = py >= fromY;
    int which = right ? (below ? VrApp::CursorCornerBR : VrApp::CursorCornerTR)
                      : (below ? VrApp::CursorCornerBL : VrApp::CursorCornerTL);
    setCursorNumber(which, false);
}

// A disabled viewer still handles the focus message but takes no grab. The grab precedes passOn,
// so it is held even when the event is consumed there; the matching release ungrabs before its own
// passOn.
int32_t VrGLViewer::onLeftButtonPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    clearStateBits(FlagTip);
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled() || !event)
        return 1;
    grab();
    if (passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateRightButton) {
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    } else if (st & StateMiddleButton) {
        setMode(ModeRotating);
    } else if (mode != ModeLassoSelectArmed && mode != ModeLassoZoomArmed) {
        // Picking is a provisional mode: a release makes it a click, and motion makes it a
        // rotation, or a lasso if Shift or Control is down. Dragging needs the press to land on
        // the current draggable selection, and objectAt, a whole GL selection pass, runs only when
        // there is one.
        if (st & (StateShift | StateControl))
            setMode(ModePicking);
        else if (selection && selection->isDraggable() && objectAt(event->winX, event->winY) == selection)
            setMode(ModeDragging);
        else
            setMode(ModePicking);
    } else if (event->winX < 0 || event->winY < 0 || event->winX >= width || event->winY >= height) {
        // No band starts outside the window. The mode stays armed until the release puts it back
        // to idle.
        if (app)
            app->beep();
    } else {
        uint8_t next = mode == ModeLassoZoomArmed ? ModeLassoZoom : ModeLassoSelect;
        std::fill(band, band + 4, 0);
        // The first two entries of band are the fixed corner and the last two the moving one, so
        // the band starts as a single point.
        band[0] = band[2] = event->winX;
        band[1] = band[3] = event->winY;
        bandShown = true;
        paintNow();
        setMode(next);
    }
    return 1;
}

// The grab is dropped first and taken again at the end if another button is still down. In that
// case the remaining buttons choose the next mode and no pick, lasso or drag is completed.
int32_t VrGLViewer::onLeftButtonRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    ungrab();
    if (!event || passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    bool otherHeld = (st & (StateRightButton | StateMiddleButton)) != 0;
    if (st & StateRightButton) {
        setMode((st & StateShift) ? ModeGyrating : (st & StateControl) ? ModeViewAngle : ModeTranslating);
    } else if (st & StateMiddleButton) {
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    } else if (mode == ModeLassoZoom) {
        int32_t px = event->winX, py = event->winY;
        clampIntoWindow(px, py);
        bandShown = false;
        int32_t x0 = std::min(event->clickX, px), x1 = std::max(event->clickX, px);
        int32_t y0 = std::min(event->clickY, py), y1 = std::max(event->clickY, py);
        // A band without width or height leaves the camera alone, which also keeps the division
        // below from dividing by zero.
        if (x0 < x1 && y0 < y1) {
            // This is the way from the band's middle to the window's middle. In a window 400 wide,
            // a band from 100 to 200 gives (400 - 200 - 100) / 2 = 50 pixels, and the zoom grows
            // by 400 / 100 = 4. The band's width alone sets the factor. The shift is measured
            // before setZoom, while the scale is still the one the band was drawn at.
            VrVector3 shift = worldVector(0, 0, (width - x1 - x0) / 2, (height - y1 - y0) / 2);
            moveCentre(-shift.x, -shift.y, -shift.z);
            setZoom(width * zoom / (x1 - x0));
        }
        update();
        setMode(ModeIdle);
    } else if (mode == ModeLassoSelect) {
        bandShown = false;
        update();
        // Sent before the mode goes idle, unlike MsgPicked below, so a handler still sees
        // ModeLassoSelect.
        handle(this, vrSelector(MsgLassoed, 0), data);
        setMode(ModeIdle);
    } else if (mode == ModePicking) {
        setMode(ModeIdle);
        // A nonzero answer to MsgPicked replaces the default pick. Otherwise the object under the
        // click point, not the release point, becomes the data of MsgChanged, and that may be
        // null.
        if (!handle(this, vrSelector(MsgPicked, 0), data)) {
            VrGLObject* object = objectAt(event->clickX, event->clickY);
            handle(this, vrSelector(MsgChanged, 0), object);
            // Selection messages carry a null-terminated list. When nothing was hit the first
            // entry is already null, so the list is empty.
            VrGLObject* list[2] = {object, nullptr};
            handle(this, vrSelector(MsgSelected, 0), list);
        }
    } else if (mode == ModeDragging) {
        // The target hears of a drag once, at the release; the steps in between go to the object
        // through dragBy.
        if (target)
            target->handleGuarded(this, vrSelector(MsgDragged, message), selection);
        setMode(ModeIdle);
    } else {
        setMode(ModeIdle);
    }
    static constexpr uint16_t clickMessages[3] = {MsgClicked, MsgDoubleClicked, MsgTripleClicked};
    // The count indexes the table from one, so 2 sends MsgDoubleClicked; 0 or more than 3 sends
    // nothing. The data is selection as it stands after the pick above.
    if (event->clickCount >= 1 && event->clickCount <= 3)
        handle(this, vrSelector(clickMessages[event->clickCount - 1], 0), selection);
    if (otherHeld)
        grab();
    return 1;
}

// Unlike the left and right presses, this one ignores which other buttons are down: Shift alone
// decides between trucking and zooming.
int32_t VrGLViewer::onMiddleButtonPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    clearStateBits(FlagTip);
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled() || !event)
        return 1;
    grab();
    if (passOn(selector, data))
        return 1;
    setMode((event->state & StateShift) ? ModeTrucking : ModeZooming);
    return 1;
}

// With left still held the view goes on rotating, even if the left press began as a pick. With
// right held the modifiers choose as they do for a right press. The grab is renewed for either.
int32_t VrGLViewer::onMiddleButtonRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    ungrab();
    if (!event || passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateLeftButton)
        setMode(ModeRotating);
    else if (st & StateRightButton)
        setMode((st & StateShift) ? ModeGyrating : (st & StateControl) ? ModeViewAngle : ModeTranslating);
    else
        setMode(ModeIdle);
    if (st & (StateLeftButton | StateRightButton))
        grab();
    return 1;
}

// A right button alone starts in ModePosting, which stays undecided: motion turns it into a
// translation, and a release without motion asks for a menu. Control or Shift, or the middle
// button, skips that stage and goes straight to a camera mode.
int32_t VrGLViewer::onRightButtonPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    clearStateBits(FlagTip);
    handle(this, vrSelector(MsgFocusSelf, 0), data);
    if (!isEnabled() || !event)
        return 1;
    grab();
    if (passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateLeftButton)
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    else if ((st & StateMiddleButton) || (st & StateShift))
        setMode((st & StateShift) ? ModeGyrating : (st & StateControl) ? ModeViewAngle : ModeTranslating);
    else
        setMode((st & StateControl) ? ModeViewAngle : ModePosting);
    return 1;
}

int32_t VrGLViewer::onRightButtonRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    ungrab();
    if (!event || passOn(selector, data))
        return 1;
    uint32_t st = event->state;
    if (st & StateLeftButton) {
        setMode(ModeRotating);
    } else if (st & StateMiddleButton) {
        setMode((st & StateShift) ? ModeTrucking : ModeZooming);
    } else {
        // Still posting means that the pointer did not move far enough for onMotion to start
        // translating. The object under the click is asked for the menu first, and the target only
        // if there is no object or it answers zero.
        if (mode == ModePosting) {
            setMode(ModeIdle);
            VrGLObject* object = objectAt(event->clickX, event->clickY);
            VrSelector menu = vrSelector(MsgCommand, IdQueryMenu);
            if ((!object || !object->handleGuarded(this, menu, data)) && target)
                target->handleGuarded(this, menu, data);
        }
        setMode(ModeIdle);
    }
    if (st & (StateLeftButton | StateMiddleButton))
        grab();
    return 1;
}

// Lets Shift and Control change the camera mode in the middle of a drag. Their keys are answered
// with 1 even when no mode changes; other keys get 0 so that the caller can go on with them.
int32_t VrGLViewer::onKeyPress(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 0;
    if (passOn(selector, data))
        return 1;
    if (!isEnabled())
        return 0;
    uint32_t code = uint32_t(event->code);
    uint32_t st = event->state;
    if (code == VrKey::Control_L || code == VrKey::Control_R) {
        if (mode != ModeIdle && (st & StateRightButton))
            setMode(ModeViewAngle);
        return 1;
    }
    if (code == VrKey::Shift_L || code == VrKey::Shift_R) {
        if (mode != ModeIdle) {
            // Left and right together count as the middle button, matching the modes that the
            // button handlers choose.
            if ((st & StateMiddleButton) || ((st & StateLeftButton) && (st & StateRightButton)))
                setMode(ModeTrucking);
            else if (st & StateRightButton)
                setMode(ModeGyrating);
        }
        return 1;
    }
    return 0;
}

// Undoes what onKeyPress did for the buttons held: trucking returns to zooming, and gyrating or
// view angle to translating.
int32_t VrGLViewer::onKeyRelease(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 0;
    if (passOn(selector, data))
        return 1;
    if (!isEnabled())
        return 0;
    uint32_t code = uint32_t(event->code);
    uint32_t st = event->state;
    if (code == VrKey::Control_L || code == VrKey::Control_R) {
        if (st & StateRightButton)
            setMode(ModeTranslating);
        return 1;
    }
    if (code == VrKey::Shift_L || code == VrKey::Shift_R) {
        if ((st & StateMiddleButton) || ((st & StateLeftButton) && (st & StateRightButton)))
            setMode(ModeZooming);
        else if (st & StateRightButton)
            setMode(ModeTranslating);
        return 1;
    }
    return 0;
}

int32_t VrGLViewer::onMotion(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    clearStateBits(FlagTip);
    if (!isEnabled() || !event)
        return 0;
    if (passOn(selector, data))
        return 1;
    // The timer is removed on motion in every mode and restarted in ModeIdle alone, so a tip needs
    // a pointer that rests for the whole pause with no drag going on.
    if (app)
        app->removeTimeout(this, IdTipTimer);
    int32_t lx = event->lastX, ly = event->lastY, wx = event->winX, wy = event->winY;
    switch (mode) {
    case ModeIdle:
        if (app)
            app->addTimeout(this, IdTipTimer, app->getTipPause());
        return 1;
    case ModePicking:
        // Until the event counts as moved, the press can still end as a click.
        if (!event->moved)
            return 1;
        if (!(event->state & (StateShift | StateControl))) {
            setMode(ModeRotating);
            // The turn from this same event is applied at once, so the motion that started the
            // rotation is not lost. Rotations do not commute: the new turn goes on the left of the
            // one so far.
            setRotation(trackballTurn(lx, ly, wx, wy) * rotation);
        } else {
            band[0] = event->clickX;
            band[1] = event->clickY;
            band[2] = wx;
            band[3] = wy;
            clampIntoWindow(band[2], band[3]);
            bandShown = true;
            paintNow();
            setMode(ModeLassoSelect);
        }
        return 1;
    case ModeRotating:
        setRotation(trackballTurn(lx, ly, wx, wy) * rotation);
        return 1;
    case ModePosting:
        if (!event->moved)
            return 1;
        // From here the motion is a translation, and the fall through applies this first step too.
        setMode(ModeTranslating);
        [[fallthrough]];
    case ModeTranslating: {
        // The centre moves against the pointer, which makes the picture follow it.
        VrVector3 shift = worldVector(lx, ly, wx, wy);
        moveCentre(-shift.x, -shift.y, -shift.z);
        return 1;
    }
    case ModeZooming:
        // Equal steps multiply the zoom by equal factors: 200 pixels down doubles it and 200 up
        // halves it, so dragging back to the start restores the old zoom.
        setZoom(zoom * std::pow(2.0, (wy - ly) * 0.005));
        return 1;
    case ModeViewAngle:
        // A drag over the full viewport height changes the angle by 90; at height 600, 20 pixels
        // change it by 3. The max keeps an empty viewport from dividing by zero.
        setViewAngle(viewAngle + (wy - ly) * 90.0 / std::max(viewport.height, 1));
        return 1;
    case ModeDragging:
        if (selection && selection->dragBy(*this, lx, ly, wx, wy))
            update();
        return 1;
    case ModeTrucking: {
        // Elements 8 to 10 of the inverse transform are the eye's z axis in world space. GL looks
        // along negative z, so the negated, normalised axis is the viewing direction, and dragging
        // down moves the centre forward along it.
        const float* m = inverseTransform.m;
        VrVector3 axis = VrVector3{-m[8], -m[9], -m[10]}.normalised() * float((wy - ly) * worldPixel);
        moveCentre(axis.x, axis.y, axis.z);
        return 1;
    }
    case ModeGyrating: {
        // The points are given in the opposite order from ModeRotating, which reverses the turn.
        VrRotation q = trackballTurn(wx, wy, lx, ly);
        VrTransform4 about;
        // Shifting by distance along z, turning and shifting back keeps a point that far away
        // fixed, so the centre swings around it. In ModeRotating the centre stays where it is.
        about.translate({0.0f, 0.0f, float(-distance)}).rotate(q).translate({0.0f, 0.0f, float(distance)});
        centre = about.transformPoint(centre);
        recomputeTransform();
        setRotation(q * rotation);
        update();
        return 1;
    }
    case ModeLassoSelect:
    case ModeLassoZoom:
        // The band and its corner cursor stop at the window's edge even when the grabbed pointer
        // travels beyond it.
        clampIntoWindow(wx, wy);
        band[0] = event->clickX;
        band[1] = event->clickY;
        band[2] = wx;
        band[3] = wy;
        bandShown = true;
        paintNow();
        cornerCursorFor(wx, wy);
        return 1;
    default:
        return 0;
    }
}

// The exponent is scaled so that a code of 120 multiplies the zoom by about 2 to the power -0.1,
// or 0.93. Ten such steps halve it, and ten of the opposite sign bring it back.
int32_t VrGLViewer::onMouseWheel(VrObject*, VrSelector selector, void* data)
{
    const VrEventRecord* event = vrEventOf(data);
    if (!isEnabled() || !event)
        return 0;
    if (passOn(selector, data))
        return 1;
    setZoom(zoom * std::pow(2.0, -event->code * 0.000833333));
    return 1;
}

// Abandons the interaction when the grab is lost: no pick, lasso or drag message goes out. The
// mode is set directly instead of through setMode, so no refinement is scheduled here.
int32_t VrGLViewer::onUngrabbed(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onUngrabbed(sender, selector, data);
    clearStateBits(FlagPressed | FlagChanged);
    setStateBits(FlagUpdate);
    if (mode != ModeIdle) {
        setCursorNumber(VrGLViewerSupport::CursorViewer, false);
        if (drawingTurbo)
            update();
        mode = ModeIdle;
    }
    // Checked apart from the mode, so that a band on screen is erased whatever the mode was.
    if (bandShown) {
        bandShown = false;
        update();
    }
    drawingTurbo = false;
    return 1;
}

int32_t VrGLViewer::onEnter(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onEnter(sender, selector, data);
    if (isEnabled() && app)
        app->addTimeout(this, IdTipTimer, app->getTipPause());
    return 1;
}

int32_t VrGLViewer::onLeave(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onLeave(sender, selector, data);
    if (isEnabled() && app)
        app->removeTimeout(this, IdTipTimer);
    return 1;
}

// The base class handles the focus first, then the selection gets the same message; the viewer
// repaints only if the selection answers it.
int32_t VrGLViewer::onFocusChange(VrObject* sender, VrSelector selector, void* data)
{
    if (vrSelectorType(selector) == MsgFocusIn)
        VrWindow::onFocusIn(sender, selector, data);
    else
        VrWindow::onFocusOut(sender, selector, data);
    if (selection && selection->handleGuarded(this, selector, data))
        update();
    return 1;
}

// Nothing is shown from here. The flag merely allows onQueryTip to answer, until a motion or a
// button press clears it.
int32_t VrGLViewer::onTipTimer(VrObject*, VrSelector, void*)
{
    setStateBits(FlagTip);
    return 1;
}

// The base class answers first, then the object under the pointer, then the viewer's own tip. The
// object is given the original sender, so it can reply to it directly.
int32_t VrGLViewer::onQueryTip(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onQueryTip(sender, selector, data))
        return 1;
    if (!(state & FlagTip) || !sender)
        return 0;
    int32_t px = 0, py = 0;
    if (loop) {
        px = loop->eventRecord().winX;
        py = loop->eventRecord().winY;
    }
    if (VrGLObject* object = objectAt(px, py))
        if (object->handleGuarded(sender, selector, data))
            return 1;
    if (tip.isEmpty())
        return 0;
    sender->handleGuarded(this, vrSelector(MsgCommand, IdSetStringValue), &tip);
    return 1;
}

int32_t VrGLViewer::onQueryHelp(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onQueryHelp(sender, selector, data))
        return 1;
    if (!(state & FlagHelp) || help.isEmpty() || !sender)
        return 0;
    sender->handleGuarded(this, vrSelector(MsgCommand, IdSetStringValue), &help);
    return 1;
}

// Null data is valid and clears the selection. The message is passed on even when the selection
// stays the same, but the repaint is skipped.
int32_t VrGLViewer::onChanged(VrObject*, VrSelector selector, void* data)
{
    auto* object = static_cast<VrGLObject*>(data);
    if (object != selection) {
        selection = object;
        update();
    }
    passOn(selector, data);
    return 1;
}

// The target gets the click itself first. If that is not answered, it gets a command carrying the
// clicked object, but none when nothing is selected.
int32_t VrGLViewer::onClicked(VrObject*, VrSelector selector, void* data)
{
    if (passOn(selector, data))
        return 1;
    if (data && target)
        target->handleGuarded(this, vrSelector(MsgCommand, message), data);
    return 1;
}

int32_t VrGLViewer::onForward(VrObject*, VrSelector selector, void* data)
{
    int32_t answer = passOn(selector, data);
    // The target may free what it was told was deleted.
    if (vrSelectorType(selector) == MsgDeleted)
        dropObject = nullptr;
    return answer;
}

int32_t VrGLViewer::onLassoed(VrObject*, VrSelector selector, void* data)
{
    if (passOn(selector, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    if (!event)
        return 0;
    int32_t x0 = std::min(event->clickX, event->winX), x1 = std::max(event->clickX, event->winX);
    int32_t y0 = std::min(event->clickY, event->winY), y1 = std::max(event->clickY, event->winY);
    // Both corners belong to the rectangle, hence the added one: from 10 to 19 is 10 pixels. A
    // click without motion still covers one pixel.
    std::vector<VrGLObject*> objects = objectsInRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    // Terminates the list for the messages below, and keeps data() from being null when nothing
    // was hit. The receiver may use the list only during the call, as it dies with this function.
    objects.push_back(nullptr);
    if (event->state & StateShift)
        handle(this, vrSelector(MsgSelected, 0), objects.data());
    else if (event->state & StateControl)
        handle(this, vrSelector(MsgDeselected, 0), objects.data());
    return 1;
}

// Entering and leaving both forget the object of an earlier drag, unless the message was handled
// by the base class.
int32_t VrGLViewer::onDndEnterLeave(VrObject* sender, VrSelector selector, void* data)
{
    if (!VrWindow::onPassOn(sender, selector, data))
        dropObject = nullptr;
    return 1;
}

int32_t VrGLViewer::onDndMotion(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onPassOn(sender, selector, data))
        return 1;
    const VrEventRecord* event = vrEventOf(data);
    dropObject = event ? objectAt(event->winX, event->winY) : nullptr;
    if (dropObject) {
        // An object that refuses ends the matter: the drop is not offered to the background behind
        // it. Over empty space, only a colour is accepted.
        if (!dropObject->handleGuarded(this, selector, data)) {
            dropObject = nullptr;
            return 0;
        }
    } else if (!offeredDNDType(DataDragDrop, colorType)) {
        return 0;
    }
    acceptDrop(DragCopy);
    return 1;
}

int32_t VrGLViewer::onDndDrop(VrObject* sender, VrSelector selector, void* data)
{
    if (VrWindow::onPassOn(sender, selector, data))
        return 1;
    // Uses the object that accepted the last motion instead of picking again at the drop point.
    if (dropObject) {
        if (!dropObject->handleGuarded(this, selector, data))
            return 0;
    } else {
        uint16_t rgba[4];
        if (!droppedColour(rgba))
            return 0;
        // Every background entry gets the same colour, with 65535 mapped to 1.0. The dropped alpha
        // is ignored and the background stays opaque.
        for (VrFloatColour& colour : background)
            colour = {rgba[0] / 65535.0f, rgba[1] / 65535.0f, rgba[2] / 65535.0f, 1.0f};
    }
    update();
    return 1;
}

int32_t VrGLViewer::onClipboard(VrObject* sender, VrSelector selector, void* data)
{
    VrWindow::onPassOn(sender, selector, data);
    return 1;
}

// With a selection, its answer is final: the base class is not asked even if that answer is zero.
int32_t VrGLViewer::handleDefault(VrObject* sender, VrSelector selector, void* data)
{
    if (selection)
        return selection->handleGuarded(sender, selector, data);
    return VrGLCanvas::handleDefault(sender, selector, data);
}
