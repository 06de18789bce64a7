// VrCursor: a stock cursor of the window system, or one made from pixels (at most 32 x 32),
// for example from 1-bit source and mask bitmaps.
#pragma once

#include "VrId.h"

#include <cstdint>

enum VrStockCursorShape : uint32_t {
    CursorBitmap = 0,
    CursorStockArrow = 1,
    CursorStockRightArrow = 2,
    CursorStockText = 3,
    CursorStockWait = 4,
    CursorStockCross = 5,
    CursorStockUpDown = 6,
    CursorStockLeftRight = 7,
    CursorStockMove = 8,
};

enum VrCursorOptions : uint32_t {
    CursorShapeMask = 0xFF,   // the stock cursor number
    CursorKeepPixels = 0x100, // the pixels stay after create
    CursorOwnsPixels = 0x200,
};

class VrCursor : public VrId {
    VR_DECLARE(VrCursor)

public:
    static constexpr int32_t MaxSize = 32;

    VrCursor();
    VrCursor(VrApp* application, uint32_t stockShape = CursorStockArrow);
    // From 1-bit source and mask bitmaps, rows padded to whole bytes, least significant bit
    // leftmost: where the mask is set the pixel is black (source set) or white (clear).
    VrCursor(VrApp* application, const uint8_t* source, const uint8_t* mask, int32_t w, int32_t h,
             int32_t hotX, int32_t hotY, uint32_t opts = 0);
    // From colours (red in the low byte, alpha in the high); the cursor owns them with
    // CursorOwnsPixels, else they must outlive create.
    VrCursor(VrApp* application, uint32_t* pixels, int32_t w, int32_t h, int32_t hotX, int32_t hotY,
             uint32_t opts = 0);
    ~VrCursor() override;

    // The application's cursors made from bitmaps, numbered 0 to BuiltinCount - 1 in the order
    // the application holds them after its arrow, right arrow and text cursors.
    static constexpr int BuiltinCount = 21;
    static VrCursor* makeBuiltin(VrApp* application, int which);
    // The pointers a drag shows: an arrow with a coloured badge telling what the window under
    // it would do with the drop.
    enum DragFeedback : int {
        DragFeedbackRefused = 0,  // a red no-entry sign
        DragFeedbackCopy,         // a green plus
        DragFeedbackMove,         // a blue arrow
        DragFeedbackLink,         // a purple slanted arrow
        DragFeedbackCount,
    };
    static VrCursor* makeDragFeedback(VrApp* application, int form);

    void create() override;
    void detach() override;
    void destroy() override;

    uint32_t getShape() const { return options & CursorShapeMask; }
    uint32_t getOptions() const { return options; }
    const uint32_t* getPixels() const { return pixels; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getHotX() const { return hotX; }
    int32_t getHotY() const { return hotY; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

private:
    void releasePixels();

    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    uint32_t options = CursorStockArrow;
};
