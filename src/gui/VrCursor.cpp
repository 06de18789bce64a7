// VrCursor: stock cursors and cursors from pixels, made by the platform; and the pictures of
// the application's own cursors, drawn here as black lines with a white rim.
#include "VrCursor.h"

#include "VrApp.h"
#include "VrIOException.h"
#include "VrImageException.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Keeps a cursor as a stock shape or as 32-bit pixels with a hot spot, and turns it into a
// platform handle only in create(). The constructors and load() merely fill in that description,
// while CursorOwnsPixels records whether releasePixels() has to free the pixel block. The drawn
// cursors start on a CursorCanvas, whose pixels() yields a fresh block that makeBuiltin and
// makeDragFeedback hand over to a new VrCursor together with that flag.
VR_IMPLEMENT(VrCursor, VrId)

namespace {

// The top byte is alpha, so both colours are opaque, while a pixel left at 0 is transparent.
constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;

// Zeroed memory, hence all transparent. At least one element is requested, because calloc may
// answer null for a size of zero and that would pass for a failure here. The block has to be
// released with std::free.
uint32_t* allocatePixels(int32_t w, int32_t h)
{
    size_t count = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    uint32_t* pixels = static_cast<uint32_t*>(std::calloc(std::max<size_t>(count, 1), sizeof(uint32_t)));
    if (!pixels)
        throw std::bad_alloc();
    return pixels;
}

}

VrCursor::VrCursor() = default;

VrCursor::VrCursor(VrApp* application, uint32_t stockShape)
    : VrId(application), options(stockShape & CursorShapeMask)
{
}

// Reads two bitmaps whose rows fill whole bytes, with the least significant bit leftmost. A clear
// mask bit leaves the pixel transparent; under a set one, the source bit chooses black or white. A
// null mask gives a fully transparent cursor, a null source a white one.
VrCursor::VrCursor(VrApp* application, const uint8_t* source, const uint8_t* mask, int32_t w, int32_t h,
                   int32_t hx, int32_t hy, uint32_t opts)
    : VrId(application), width(std::max(w, 0)), height(std::max(h, 0)),
      options((opts & ~uint32_t(CursorShapeMask)) | CursorOwnsPixels)
{
    pixels = allocatePixels(width, height);
    // Rounds up to whole bytes: width 10 gives 2 bytes a row, and pixel x = 9 is bit 1 of the
    // second.
    int32_t stride = (width + 7) / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            size_t at = size_t(y) * size_t(stride) + size_t(x / 8);
            uint8_t bit = uint8_t(1 << (x % 8));
            if (mask && (mask[at] & bit))
                pixels[size_t(y) * size_t(width) + size_t(x)] = source && (source[at] & bit) ? Black : White;
        }
    // Keeps the hot spot inside the picture: hx 20 at width 16 becomes 15, and an empty picture
    // gets 0.
    hotX = std::clamp(hx, 0, std::max(width - 1, 0));
    hotY = std::clamp(hy, 0, std::max(height - 1, 0));
}

// Uses the caller's array itself, without a copy. With CursorOwnsPixels in opts the cursor frees
// it with std::free, so it must come from the malloc family; without the flag it must stay valid
// as long as the cursor may read it.
VrCursor::VrCursor(VrApp* application, uint32_t* colours, int32_t w, int32_t h, int32_t hx, int32_t hy,
                   uint32_t opts)
    : VrId(application), pixels(colours), width(std::max(w, 0)), height(std::max(h, 0)),
      options(opts & ~uint32_t(CursorShapeMask))
{
    hotX = std::clamp(hx, 0, std::max(width - 1, 0));
    hotY = std::clamp(hy, 0, std::max(height - 1, 0));
}

VrCursor::~VrCursor()
{
    destroy();
    releasePixels();
}

// Forgets the pixels in either case but frees them only when owned. Clearing the flag with the
// pointer keeps the two in agreement for the next call.
void VrCursor::releasePixels()
{
    if (options & CursorOwnsPixels)
        std::free(pixels);
    pixels = nullptr;
    options &= ~uint32_t(CursorOwnsPixels);
}

// Does nothing when a handle exists already or no display is open, so a cursor can be described
// early and created later.
void VrCursor::create()
{
    if (nativeHandle || !app || !app->isDisplayOpen() || !app->platform())
        return;
    VrPlatform& platform = *app->platform();
    uint32_t shape = getShape();
    if (shape != CursorBitmap) {
        // Relies on the stock shapes being numbered without gaps from CursorStockArrow to
        // CursorStockMove; a number outside that range shows the arrow.
        bool known = shape >= CursorStockArrow && shape <= CursorStockMove;
        nativeHandle = Handle(platform.createStockCursor(VrStockCursor(known ? shape : uint32_t(CursorStockArrow))));
        return;
    }
    if (!pixels)
        fatalError("%s::create: cursor needs pixel data.\n", className());
    if (width > MaxSize || height > MaxSize)
        fatalError("%s::create: cursor exceeds maximum size of 32x32 pixels\n", className());
    if (width <= 0 || height <= 0)
        throw VrImageException("unable to create cursor");
    nativeHandle = Handle(platform.createCursor(pixels, width, height, hotX, hotY));
    if (!nativeHandle)
        throw VrImageException("unable to create cursor");
    // The platform has its own cursor by now. A cursor meant to be saved with its picture, or
    // created again after destroy(), needs CursorKeepPixels, because both read this array.
    if (!(options & CursorKeepPixels))
        releasePixels();
}

// Drops the handle without telling the platform; destroy() is the one that gives it back.
void VrCursor::detach()
{
    nativeHandle = 0;
}

void VrCursor::destroy()
{
    if (nativeHandle && app && app->isDisplayOpen() && app->platform())
        app->platform()->destroyCursor(VrNativeCursor(nativeHandle));
    nativeHandle = 0;
}

// load() reads the fields in exactly this order. The flag byte tells it whether width * height
// pixels follow, which they don't once create() has released them.
void VrCursor::save(VrStream& stream) const
{
    VrId::save(stream);
    stream << width << height << hotX << hotY << options << uint8_t(pixels ? 1 : 0);
    if (pixels)
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            stream << pixels[i];
}

void VrCursor::load(VrStream& stream)
{
    VrId::load(stream);
    // Must come before the read: releasePixels() consults options, which the stream is about to
    // overwrite.
    releasePixels();
    uint8_t hasPixels = 0;
    int32_t w = 0, h = 0;
    stream >> w >> h >> hotX >> hotY >> options >> hasPixels;
    // Sizes from outside are checked before they size an allocation.
    if (w < 0 || h < 0 || w > MaxSize || h > MaxSize)
        throw VrIOException(__FILE__, __LINE__, "VrCursor::load: corrupt cursor size");
    width = w;
    height = h;
    // The saved flag spoke of the memory of the cursor that was saved. Ownership is set again
    // below only for the block allocated here.
    options &= ~uint32_t(CursorOwnsPixels);
    hotX = std::clamp(hotX, 0, std::max(width - 1, 0));
    hotY = std::clamp(hotY, 0, std::max(height - 1, 0));
    if (hasPixels) {
        pixels = allocatePixels(width, height);
        options |= CursorOwnsPixels;
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            stream >> pixels[i];
    }
}

namespace {

// A small canvas on which the built-in cursors are drawn with lines of black pixels; the rim
// is every transparent pixel next to a black one.
class CursorCanvas {
public:
    explicit CursorCanvas(int32_t size) : side(size), ink(size_t(size) * size_t(size), 0) {}

    // Ignores points outside the canvas, so the shapes may run over its edge.
    void dot(int32_t x, int32_t y)
    {
        if (x >= 0 && y >= 0 && x < side && y < side)
            ink[size_t(y) * size_t(side) + size_t(x)] = 1;
    }
    // Takes one step per pixel along the longer axis and draws both ends: (2,3) to (12,3) is 10
    // steps and 11 dots. A line of zero length has no steps to divide by and becomes one dot.
    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= steps; ++i)
            dot(x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0));
    }
    // An arrow head with its tip at (x, y) pointing along (dx, dy), each -1, 0 or 1: two
    // barbs running back at 45 degrees to the shaft.
    void head(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t length)
    {
        // On a diagonal the sums below reach 2 instead of 1, so the length is halved, rounding up.
        // Direction (1,1) with length 4 gives 2, and barbs that run 4 pixels straight up and 4
        // straight left from the tip.
        if (dx && dy)
            length = (length + 1) / 2;
        line(x, y, x + (dy - dx) * length, y + (-dy - dx) * length);
        line(x, y, x + (-dx - dy) * length, y + (dx - dy) * length);
    }
    // Angles advance in quarter degrees, so 90 degrees is a = 360, or half of pi. Subtracting the
    // sine makes them run anticlockwise from the right, as y grows downwards.
    void circle(int32_t cx, int32_t cy, int32_t r, int32_t fromDegrees = 0, int32_t toDegrees = 360)
    {
        for (int32_t a = fromDegrees * 4; a <= toDegrees * 4; ++a) {
            double angle = a * M_PI / 720.0;
            dot(cx + int32_t(std::lround(r * std::cos(angle))), cy - int32_t(std::lround(r * std::sin(angle))));
        }
    }
    // Both ends of a side are drawn, so the box covers w + 1 by h + 1 pixels.
    void box(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        line(x, y, x + w, y);
        line(x, y + h, x + w, y + h);
        line(x, y, x, y + h);
        line(x + w, y, x + w, y + h);
    }
    // The classic pointer with its tip at (x, y).
    void pointer(int32_t x = 0, int32_t y = 0)
    {
        // The rows widen up to row 10 and then narrow again: row 12 extends 8 pixels to the right
        // of x, row 15 only 5.
        for (int32_t row = 0; row < 16; ++row)
            line(x, y + row, x + std::min(row, 10 - std::max(0, row - 10)), y + row);
        line(x + 4, y + 13, x + 8, y + 21);
        line(x + 5, y + 13, x + 9, y + 21);
    }

    // Returns a new block that the caller must free or hand to an owning cursor. Neighbours off
    // the canvas count as not inked, so the rim needs no special case at the border.
    uint32_t* pixels() const
    {
        uint32_t* out = allocatePixels(side, side);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) {
                if (inked(x, y)) {
                    out[size_t(y) * size_t(side) + size_t(x)] = Black;
                    continue;
                }
                for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                    for (int32_t nx = x - 1; nx <= x + 1; ++nx)
                        if (inked(nx, ny))
                            out[size_t(y) * size_t(side) + size_t(x)] = White;
            }
        return out;
    }

private:
    bool inked(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < side && y < side && ink[size_t(y) * size_t(side) + size_t(x)];
    }

    int32_t side = 0;
    std::vector<uint8_t> ink;
};

// Recipe for one built-in cursor: the side of its square canvas, the hot spot, and a function that
// inks the lines.
struct Builtin {
    int32_t size;
    int32_t hotX;
    int32_t hotY;
    void (*draw)(CursorCanvas& c);
};

void doubleArrow(CursorCanvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The sign of each difference gives the direction: (18,5) to (4,19) yields (-1,1). The far
    // head points that way and the near one the opposite way, so both point outwards.
    int32_t dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    c.line(x0, y0, x1, y1);
    c.head(x1, y1, dx, dy, 4);
    c.head(x0, y0, -dx, -dy, 4);
}

// "horizontal" tells how the arrow runs; the bars then stand upright at x 10 and 12, with the hot
// spot at 11 between them.
void splitter(CursorCanvas& c, bool horizontal)
{
    // Two bars with arrows pointing away from them.
    if (horizontal) {
        c.line(10, 3, 10, 19);
        c.line(12, 3, 12, 19);
        doubleArrow(c, 2, 11, 20, 11);
    } else {
        c.line(3, 10, 19, 10);
        c.line(3, 12, 19, 12);
        doubleArrow(c, 11, 2, 11, 20);
    }
}

// The position in this table is the number makeBuiltin takes, so inserting or reordering entries
// changes which cursor a caller gets.
const Builtin builtins[VrCursor::BuiltinCount] = {
    {32, 11, 11, [](CursorCanvas& c) { splitter(c, true); }},
    {32, 11, 11, [](CursorCanvas& c) { splitter(c, false); }},
    {32, 11, 11, [](CursorCanvas& c) { splitter(c, true); c.line(3, 10, 19, 10); c.line(3, 12, 19, 12); }},
    {32, 5, 5, [](CursorCanvas& c) { doubleArrow(c, 5, 5, 5, 20); doubleArrow(c, 5, 5, 20, 5); c.box(10, 10, 12, 12); }},
    {32, 13, 13, [](CursorCanvas& c) { doubleArrow(c, 3, 13, 23, 13); doubleArrow(c, 13, 3, 13, 23); }},
    {32, 12, 11, [](CursorCanvas& c) { c.circle(12, 11, 7); c.line(17, 16, 24, 23); c.line(18, 16, 25, 23); c.line(9, 11, 15, 11); c.line(12, 8, 12, 14); }},
    {32, 12, 12, [](CursorCanvas& c) { doubleArrow(c, 3, 12, 21, 12); }},
    {32, 11, 12, [](CursorCanvas& c) { doubleArrow(c, 11, 3, 11, 21); }},
    {32, 12, 12, [](CursorCanvas& c) { doubleArrow(c, 5, 5, 19, 19); }},
    {32, 11, 12, [](CursorCanvas& c) { doubleArrow(c, 18, 5, 4, 19); }},
    {32, 3, 2, [](CursorCanvas& c) { c.pointer(3, 2); c.box(14, 18, 10, 10); c.line(19, 20, 19, 26); c.line(16, 23, 22, 23); }},
    {32, 3, 2, [](CursorCanvas& c) { c.pointer(3, 2); c.box(14, 18, 10, 10); }},
    {32, 3, 2, [](CursorCanvas& c) { c.pointer(3, 2); c.box(14, 18, 10, 10); c.line(17, 25, 22, 20); c.head(22, 20, 1, -1, 2); }},
    {32, 15, 15, [](CursorCanvas& c) { c.line(15, 2, 15, 28); c.line(2, 15, 28, 15); }},
    {16, 12, 3, [](CursorCanvas& c) { c.line(2, 3, 12, 3); c.line(12, 3, 12, 13); }},
    {16, 3, 3, [](CursorCanvas& c) { c.line(3, 3, 13, 3); c.line(3, 3, 3, 13); }},
    {16, 12, 12, [](CursorCanvas& c) { c.line(2, 12, 12, 12); c.line(12, 2, 12, 12); }},
    {16, 3, 12, [](CursorCanvas& c) { c.line(3, 12, 13, 12); c.line(3, 2, 3, 12); }},
    {32, 0, 0, [](CursorCanvas& c) { c.pointer(); c.circle(20, 8, 4, -90, 180); c.line(20, 12, 20, 15); c.dot(20, 18); }},
    {32, 6, 1, [](CursorCanvas& c) { c.box(5, 1, 2, 14); c.box(8, 7, 2, 8); c.box(11, 8, 2, 7); c.box(14, 9, 2, 6); c.line(5, 15, 6, 22); c.line(16, 15, 15, 22); c.line(6, 22, 15, 22); }},
    {32, 9, 9, [](CursorCanvas& c) { c.circle(9, 9, 7, 30, 330); c.head(15, 5, 0, -1, 3); }},
};

}

// A number outside the table is clamped to the first or last entry. The canvas ends with the call,
// but its pixel block lives on in the cursor.
VrCursor* VrCursor::makeBuiltin(VrApp* application, int which)
{
    const Builtin& builtin = builtins[std::clamp(which, 0, BuiltinCount - 1)];
    CursorCanvas canvas(builtin.size);
    builtin.draw(canvas);
    return new VrCursor(application, canvas.pixels(), builtin.size, builtin.size, builtin.hotX, builtin.hotY,
                        CursorOwnsPixels);
}

namespace {

// Colours of the drag badges (red in the low byte).
constexpr uint32_t RefusedRed = 0xFF2020D0u;
// Read from the top, the bytes are alpha, blue, green and red: here FF, 3C, A0 and 2E.
constexpr uint32_t CopyGreen = 0xFF3CA02Eu;
constexpr uint32_t MoveBlue = 0xFFD06028u;
constexpr uint32_t LinkPurple = 0xFFC83C96u;

// A disc with a white rim and a white sign on it, laid over the arrow's lower right.
void drawBadge(uint32_t* pixels, int32_t side, uint32_t colour, int form)
{
    // The rim ends 8 pixels from the centre, so the badge spans 15 to 31 and just fits a side of
    // 32.
    constexpr int32_t cx = 23, cy = 23, radius = 7;
    auto put = [&](int32_t x, int32_t y, uint32_t value) {
        if (x >= 0 && y >= 0 && x < side && y < side)
            pixels[size_t(y) * size_t(side) + size_t(x)] = value;
    };
    for (int32_t y = cy - radius - 1; y <= cy + radius + 1; ++y)
        for (int32_t x = cx - radius - 1; x <= cx + radius + 1; ++x) {
            // Compares squared distances and needs no root: up to 49 is disc, up to 64 rim. Beyond
            // that, as in the corners with 128, the arrow stays visible.
            int32_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d <= radius * radius)
                put(x, y, colour);
            else if (d <= (radius + 1) * (radius + 1))
                put(x, y, White);
        }
    auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= steps; ++i)
            put(x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0), White);
    };
    switch (form) {
    case VrCursor::DragFeedbackCopy:
        // Drawn at offsets -1 and 0, which makes the strokes of the plus two pixels thick.
        for (int32_t t = -1; t <= 0; ++t) {
            line(cx - 4, cy + t, cx + 4, cy + t);
            line(cx + t, cy - 4, cx + t, cy + 4);
        }
        break;
    case VrCursor::DragFeedbackMove:
        line(cx - 4, cy, cx + 4, cy);
        line(cx + 4, cy, cx + 1, cy - 3);
        line(cx + 4, cy, cx + 1, cy + 3);
        break;
    case VrCursor::DragFeedbackLink:
        line(cx - 3, cy + 3, cx + 3, cy - 3);
        line(cx + 3, cy - 3, cx, cy - 3);
        line(cx + 3, cy - 3, cx + 3, cy);
        break;
    default:
        // A plain bar, for the refused form and for values the other cases don't name.
        for (int32_t t = -1; t <= 0; ++t)
            line(cx - 4, cy + t, cx + 4, cy + t);
        break;
    }
}

} // namespace

VrCursor* VrCursor::makeDragFeedback(VrApp* application, int form)
{
    // Indexed by form, so the order must match the DragFeedback values that drawBadge switches on.
    static constexpr uint32_t colours[DragFeedbackCount] = {RefusedRed, CopyGreen, MoveBlue, LinkPurple};
    form = std::clamp(form, 0, DragFeedbackCount - 1);
    constexpr int32_t side = 32;
    CursorCanvas canvas(side);
    canvas.pointer(3, 2);
    uint32_t* pixels = canvas.pixels();
    // Painted after the canvas has become pixels; drawn on the canvas, the badge would turn black
    // and gain a second rim.
    drawBadge(pixels, side, colours[form], form);
    return new VrCursor(application, pixels, side, side, 3, 2, CursorOwnsPixels);
}
