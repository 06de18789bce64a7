// VrWindow: a node of the window tree. It owns its children and a native window made from its
// description, keeps its geometry, state and layout hints, moves the keyboard focus, grabs the
// pointer, exchanges data through the clipboard and the selection, and reports user actions to
// its target with its own message identifier.
#pragma once

#include "VrDrawable.h"
#include "VrString.h"

#include <cstdint>
#include <memory>
#include <vector>

class VrAccelTable;
class VrCursor;
class VrImage;
class VrNativeWindow;
struct VrEventRecord;
struct VrGLConfig;
enum class VrWindowRole;

// Layout hints: the low bits of every window's options word (options AND 0xF7F).
enum VrLayoutHints : uint32_t {
    LayoutSideTop = 0x0,
    LayoutSideBottom = 0x1,
    LayoutSideLeft = 0x2,
    LayoutSideRight = 0x3,
    LayoutFillColumn = 0x1,
    LayoutFillRow = 0x2,
    LayoutLeft = 0x0,
    LayoutRight = 0x4,
    LayoutCenterX = 0x8,
    LayoutFixX = 0xC,
    LayoutTop = 0x0,
    LayoutBottom = 0x10,
    LayoutCenterY = 0x20,
    LayoutFixY = 0x30,
    LayoutFixWidth = 0x100,
    LayoutFixHeight = 0x200,
    LayoutFillX = 0x400,
    LayoutFillY = 0x800,
    LayoutExplicit = 0x33C,
    LayoutHintMask = 0xF7F,
};

class VrWindow : public VrDrawable {
    VR_DECLARE(VrWindow)

public:
    // Identifiers every window understands; a subclass numbers its own from IdLast on.
    enum : uint16_t {
        IdNone = 0,
        IdHide = 1,
        IdShow,
        IdToggleShown,
        IdLower,
        IdRaise,
        IdDeleteWindow,
        IdDisable,
        IdEnable,
        IdToggleEnabled,
        IdUncheck,
        IdCheck,
        IdUnknown,
        IdUpdate,
        IdAutoScroll,
        IdTipTimer,
        IdHScrolled,
        IdVScrolled,
        IdSetValue,
        IdSetIntValue,
        IdSetRealValue,
        IdSetStringValue,
        IdSetIconValue,
        IdSetIntRange,
        IdSetRealRange,
        IdGetIntValue,
        IdGetRealValue,
        IdGetStringValue,
        IdGetIconValue,
        IdGetIntRange,
        IdGetRealRange,
        IdSetHelpString,
        IdGetHelpString,
        IdSetTipString,
        IdGetTipString,
        IdQueryMenu,
        IdHotKey,
        IdAccel,
        IdUnpost,
        IdPost = 39,
        // The value commands of 64-bit variables; data points to an int64_t, or to a uint64_t
        // for the unsigned pair.
        IdSetLongValue = 40,
        IdGetLongValue = 41,
        IdSetULongValue = 42,
        IdGetULongValue = 43,
        // 44 to 53 are reserved.
        IdLast = 54,
    };

    // State flags.
    enum : uint32_t {
        FlagShown = 0x1,
        FlagEnabled = 0x2,
        FlagUpdate = 0x4,         // MsgUpdate is passed on to the target only while set
        FlagDropEnabled = 0x8,
        FlagFocus = 0x10,         // has the keyboard focus
        FlagDirty = 0x20,         // layout pending
        FlagConstructed = 0x40,
        FlagTip = 0x80,           // tooltip allowed
        FlagHelp = 0x100,         // status help allowed
        FlagDefault = 0x200,      // receives Return
        FlagInitial = 0x400,      // becomes the default again when no other is
        FlagShell = 0x800,        // a top-level window of the root
        FlagPressed = 0x2000,
        FlagChanged = 0x10000,
        FlagOwnsNative = 0x400000,
        FlagOwnedTopLevel = 0x800000,
    };

    // Initial states. Children start shown and enabled, so widgets can be seen and clicked
    // without each enabling itself; a shell stays hidden until it is shown.
    static constexpr uint32_t ChildState = FlagConstructed | FlagDirty | FlagUpdate | FlagShown | FlagEnabled;
    static constexpr uint32_t ShellState = FlagShell | FlagConstructed | FlagDirty | FlagUpdate;
    static constexpr uint32_t RootState = FlagConstructed | FlagDirty | FlagUpdate | FlagShown;

    // Where data is exchanged.
    enum DataKind : uint32_t {
        DataSelection = 0,
        DataClipboard = 1,
        DataDragDrop = 2,
    };

    // How long a read of another client's clipboard or selection may take.
    static constexpr int DataTimeoutMs = 2000;

    // For the class factory before load.
    VrWindow();
    // A top-level window of the root, following the owner (may be null).
    VrWindow(VrApp* application, VrWindow* owner, uint32_t opts = 0, int32_t x = 0, int32_t y = 0,
             int32_t w = 0, int32_t h = 0);
    // A child, appended after the parent's last child.
    VrWindow(VrWindow* parent, uint32_t opts = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Deletes the children first, the native window, the accelerator table, and every reference
    // the loop holds to the window.
    ~VrWindow() override;

    // The number of window objects alive in the process.
    static int32_t windowCount();

    void create() override;
    void detach() override;
    void destroy() override;
    void resize(int32_t w, int32_t h) override;

    virtual bool isPopupStyle() const;
    virtual const char* nativeClassName() const;
    // How the window manager treats the native window of a shell; a child window has no role.
    virtual VrWindowRole nativeRole() const;
    // The GL framebuffer configuration the native window must be made with (X fixes a
    // window's visual at creation); none for ordinary windows.
    virtual const VrGLConfig* nativeGLConfig() const;
    // Called once the native window exists and before MsgCreate, for subclasses that hang
    // native resources of their own on it (a GL context).
    virtual void nativeWindowCreated();
    virtual int32_t getDefaultWidth();
    virtual int32_t getDefaultHeight();
    virtual int32_t getWidthForHeight(int32_t h);
    virtual int32_t getHeightForWidth(int32_t w);
    virtual bool canFocus() const;
    virtual void setFocus();
    virtual void killFocus();
    virtual void changeFocus(VrWindow* child);
    // 0 clears the default bit, 1 sets it, 2 gives the default back to the initial window.
    virtual void setDefault(int mode);
    virtual void enable();
    virtual void disable();
    // Takes a native window made by someone else; the window does not own it.
    virtual void attach(Handle handle);
    // Limits the window to the pixels of a created image that are not white.
    virtual void setShape(VrImage* bitmap);
    // The same for pixels as the library's colours, row by row.
    virtual void setShape(const uint32_t* pixels, int32_t w, int32_t h);
    // Limits the window to a union of rectangles (x, y, width, height each).
    virtual void setShape(const std::vector<int32_t>& rectangles);
    virtual void clearShape();
    virtual void raise();
    virtual void lower();
    virtual void move(int32_t newX, int32_t newY);
    virtual void position(int32_t newX, int32_t newY, int32_t w, int32_t h);
    // Marks the window and its ancestors for layout; nothing is laid out at once.
    virtual void recalc();
    virtual void layout();
    // Moves the window into another parent, before the sibling (at the end for null).
    virtual void reparent(VrWindow* newParent, VrWindow* before = nullptr);
    virtual void show();
    virtual void hide();
    virtual bool isComposite() const;
    // (px, py) in the parent's coordinates.
    virtual bool contains(int32_t px, int32_t py) const;
    virtual void setBackColor(uint32_t colour);
    // The owner is being deleted; the window forgets it, so nothing reads through it later.
    virtual void ownerGone();
    virtual bool passesModalLoops() const;

    // Tree.
    VrWindow* getParent() const { return parent; }
    VrWindow* getOwner() const { return owner; }
    VrWindow* getFirst() const { return firstChild; }
    VrWindow* getLast() const { return lastChild; }
    VrWindow* getNext() const { return nextSibling; }
    VrWindow* getPrev() const { return prevSibling; }
    VrWindow* getFocus() const { return focusChild; }
    int32_t getKey() const { return key; }
    void setKey(int32_t k) { key = k; }
    VrWindow* getShell() const;
    VrWindow* getRoot() const;
    // The window is this one or one of its ancestors.
    bool isChildOf(const VrWindow* window) const;
    // This window is the given one or on its owner chain.
    bool isOwnerOf(const VrWindow* window) const;
    int32_t numChildren() const;
    int32_t indexOfChild(const VrWindow* child) const;
    VrWindow* childAtIndex(int32_t index) const;
    static VrWindow* commonAncestor(VrWindow* a, VrWindow* b);

    // Geometry and looks.
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    void setX(int32_t newX);
    void setY(int32_t newY);
    void setWidth(int32_t w);
    void setHeight(int32_t h);
    uint32_t getBackColor() const { return backColor; }
    const VrString& getDescription() const { return description; }
    void setDescription(const VrString& text) { description = text; }

    // State and options.
    uint32_t getState() const { return state; }
    uint32_t getOptions() const { return options; }
    void setOptions(uint32_t opts) { options = opts; }
    uint32_t getLayoutHints() const { return options & LayoutHintMask; }
    void setLayoutHints(uint32_t hints);
    bool isShown() const { return (state & FlagShown) != 0; }
    bool isEnabled() const { return (state & FlagEnabled) != 0; }
    bool hasFocus() const { return (state & FlagFocus) != 0; }
    bool isDefault() const { return (state & FlagDefault) != 0; }
    bool isInitial() const { return (state & FlagInitial) != 0; }
    bool isDropEnabled() const { return (state & FlagDropEnabled) != 0; }
    void dropEnable() { state |= FlagDropEnabled; }
    void dropDisable() { state &= ~FlagDropEnabled; }
    bool isDirty() const { return (state & FlagDirty) != 0; }
    bool isShell() const { return (state & FlagShell) != 0; }

    // Target.
    VrObject* getTarget() const { return target; }
    void setTarget(VrObject* t) { target = t; }
    uint16_t getSelector() const { return message; }
    void setSelector(uint16_t m) { message = m; }

    // Drawing requests: the paint arrives later as MsgPaint, merged with the window system's.
    void update();
    void update(int32_t rx, int32_t ry, int32_t rw, int32_t rh);
    // Paints what is pending now.
    void repaint();
    // Moves a part of the window's pixels by (dx, dy) and asks for the uncovered part.
    void scroll(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy);

    // Coordinates through the screen. When either window is not created the outputs are the
    // inputs unchanged.
    void translateCoordinatesFrom(int32_t& toX, int32_t& toY, const VrWindow* fromWindow, int32_t fromX,
                                  int32_t fromY) const;
    void translateCoordinatesTo(int32_t& toX, int32_t& toY, const VrWindow* toWindow, int32_t fromX,
                                int32_t fromY) const;
    // 1 with the pointer in window coordinates and the state bits, 0 when not created.
    int getCursorPosition(int32_t& px, int32_t& py, uint32_t& buttons) const;

    // Cursors and the pointer grab.
    VrCursor* getDefaultCursor() const { return defaultCursor; }
    VrCursor* getDragCursor() const { return dragCursor; }
    void setDefaultCursor(VrCursor* cursor);
    void setDragCursor(VrCursor* cursor);
    void grab();
    void ungrab();
    bool grabbed() const;

    // Default and initial windows within a shell.
    void setInitial(bool enable = true);
    VrWindow* findDefault();
    VrWindow* findInitial();

    // The accelerator table, owned; the window takes the given one.
    VrAccelTable* getAccelTable() const { return accelTable; }
    void setAccelTable(VrAccelTable* table);

    // Data exchange. Byte blocks are malloc'ed: setDNDData takes ownership of the bytes, and
    // getDNDData and inquireDNDTypes give their blocks to the caller to free. Kind
    // DataDragDrop reads the drag that is over the window and answers its source's requests.
    bool acquireClipboard(const uint16_t* types, uint32_t count);
    bool acquireSelection(const uint16_t* types, uint32_t count);
    bool releaseSelection();
    bool releaseClipboard();
    bool getDNDData(uint32_t kind, uint16_t type, uint8_t*& bytes, uint32_t& size) const;
    bool setDNDData(uint32_t kind, uint16_t type, uint8_t* bytes, uint32_t size) const;
    bool inquireDNDTypes(uint32_t kind, uint16_t*& types, uint32_t& count) const;
    bool offeredDNDType(uint32_t kind, uint16_t type) const;
    // Convenience for text: the bytes of type "text/plain" without the block handling.
    bool getDNDText(uint32_t kind, VrString& text) const;

    // Drag actions: what a source proposes, a target accepts and a drop performs.
    enum DragAction : uint32_t {
        DragRefuse = 0,
        DragAccept = 1,  // for acceptDrop: the action the source proposed
        DragCopy = 2,
        DragMove = 3,
        DragLink = 4,
        DragPrivate = 5,
    };
    // How long a drag source waits for its target's answers when dropping.
    static constexpr int DragAnswerTimeoutMs = 5000;
    // Drag source. A drag runs from beginDrag (false while one runs from this window) to
    // endDrag; handleDrag follows the pointer's screen position, proposing an action from
    // DragCopy to DragPrivate. The source answers MsgDndRequest (the type in the record's
    // target) with setDNDData; after a move the target asks for "DELETE". endDrag answers
    // the action the target performed (DragRefuse: none, or no drop).
    bool beginDrag(const uint16_t* types, uint32_t count);
    bool handleDrag(int32_t rootX, int32_t rootY, uint32_t action = DragCopy);
    uint32_t endDrag(bool drop);
    bool isDragging() const;
    // While this window's drag holds the pointer grab, the pointer says what the window under
    // it would do with a drop: copy, move, link or refuse.
    void showDragFeedback();
    // A window that scrolls what it shows asks to be scrolled while a drag rests within the
    // band of pixels along its edges (0: never); scrollForDrag is called at the scroll speed
    // with the drag's point and the direction of the edge (dx, dy each -1, 0 or 1), and
    // answers whether it moved, so that it is called again.
    void setDragScrollBand(int32_t pixels) { dragScrollBand = pixels > 0 ? pixels : 0; }
    int32_t getDragScrollBand() const { return dragScrollBand; }
    virtual bool scrollForDrag(int32_t x, int32_t y, int32_t dx, int32_t dy);
    // Drop target, while handling MsgDndMotion: the answer to the drag's position.
    void acceptDrop(uint32_t action = DragAccept);
    uint32_t didAccept() const;
    uint32_t inquireDragAction() const;

    // The standard data types, numbered when the first window is created.
    static uint16_t deleteType;
    static uint16_t textType;
    static uint16_t colorType;
    static uint16_t urilistType;

    // The platform's native window (null when not created); for the platform-facing code of
    // drawing and GL classes.
    VrNativeWindow* nativeWindow() const { return native.get(); }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void claimLoaded(VrLoadCheck& check) const override;
    void checkLoaded(const VrLoadCheck& check) const override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

    // Handlers of the map.
    int32_t onUpdate(VrObject* sender, VrSelector selector, void* data);
    int32_t onPaint(VrObject* sender, VrSelector selector, void* data);
    int32_t onInputPassOn(VrObject* sender, VrSelector selector, void* data);
    int32_t onPassOn(VrObject* sender, VrSelector selector, void* data);
    int32_t onUnmap(VrObject* sender, VrSelector selector, void* data);
    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onDestroy(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusIn(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusOut(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusSelf(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onUngrabbed(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryTip(VrObject* sender, VrSelector selector, void* data);
    int32_t onQueryHelp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdHide(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdShow(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdToggleShown(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdToggleShown(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdRaise(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdLower(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdEnable(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDisable(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdUpdate(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdToggleEnabled(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdToggleEnabled(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDelete(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdDelete(VrObject* sender, VrSelector selector, void* data);

protected:
    // Setters of geometry and colour fields: a change lays the window out again or repaints it.
    void setLayoutField(int32_t& field, int32_t value);
    void setPaintField(uint32_t& field, uint32_t value);
    // The root window of the application.
    VrWindow(VrApp* application, VrVisual* rootVisual);

    // Sends the message type with the window's own identifier and the data to the target;
    // 0 without one.
    int32_t passOn(VrSelector selector, void* data);
    // The native part of create and attach: checks and resources, then the handle is entered.
    void checkCreatable(const char* operation) const;
    void createResources();
    void forgetNative();
    // Gives up the keyboard grab and the pointer grab on hide and disable, telling the window
    // that it lost the pointer.
    void releaseGrabOnHide();
    void setStateBits(uint32_t bits) { state |= bits; }
    void clearStateBits(uint32_t bits) { state &= ~bits; }
    // The first window of the subtree, depth first, with all of the bits set.
    VrWindow* findWithState(uint32_t bits);
    // Enters the handle in the loop's window table for this window.
    void enterHandle(Handle handle);
    // Takes a native window that stands for this one without being entered in the table.
    void adoptNative(std::unique_ptr<VrNativeWindow> window);

    VrWindow* parent = nullptr;
    VrWindow* owner = nullptr;
    VrWindow* firstChild = nullptr;
    VrWindow* lastChild = nullptr;
    VrWindow* nextSibling = nullptr;
    VrWindow* prevSibling = nullptr;
    VrWindow* focusChild = nullptr;
    int32_t key = 1;
    VrCursor* defaultCursor = nullptr;
    VrCursor* dragCursor = nullptr;
    VrAccelTable* accelTable = nullptr;
    VrObject* target = nullptr;
    uint16_t message = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t backColor = 0;
    VrString description;
    uint32_t state = ChildState;
    uint32_t options = 0;
    int32_t dragScrollBand = 0;

private:
    void linkAfterLast(VrWindow* newParent);
    void linkBefore(VrWindow* newParent, VrWindow* before);
    void unlink();
    void applyNativeGeometry(bool moved, bool sized);
    void mapOrUnmap();
    void registerStandardTypes();
    // The top-level windows this one owns are told it goes.
    void releaseOwnedWindows();
    // Owned top-level windows that follow this one get its shell as their native owner.
    void reownTopLevels(VrWindow* root);

    std::unique_ptr<VrNativeWindow> native;
    // The types offered while the window owns the clipboard or the selection.
    std::vector<uint16_t> clipboardTypes;
    std::vector<uint16_t> selectionTypes;
};
