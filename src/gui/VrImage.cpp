// VrImage: the pixel operations on the client-side buffer, in integer and 16.16 fixed-point
// arithmetic only, and the transfers to and from the pixmap through the platform's pictures.
#include "VrImage.h"

#include "VrApp.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrMemoryException.h"
#include "VrStream.h"
#include "VrVisual.h"
#include "QIODevice.h"
#include "QTrans.h"
#include "platform/VrGraphics.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Keeps an image in two places, a client-side pixel buffer and a pixmap at the platform. render
// writes the buffer out and restore reads it back; create renders and then drops the buffer unless
// ImageKeep is set. The ImageOwned bit says whether the buffer is freed here. Operations that
// change the shape set the old pixels aside, call resize, compute into the buffer and render;
// without a buffer they change at most the size. fade, blend, fill and the gradients change the
// buffer alone, so a render must follow before the pixmap shows them.
uint32_t channel(VrColour c, int i) { return (c >> (8 * i)) & 0xFF; }

// Linear steps between two colours in 16.16 fixed point, the byte being the value >> 16.
class ColourRamp {
public:
    // The added 0x8000 is one half, so current rounds to nearest. From 0 to 255 with n = 4 the
    // step is 85, giving 0, 85, 170 and 255. Dividing by n - 1 puts the end colour on the last
    // value; n = 1 has no step and would divide by zero.
    ColourRamp(VrColour from, VrColour to, int64_t n)
    {
        for (int i = 0; i < 4; i++) {
            value[i] = (int64_t(channel(from, i)) << 16) + 0x8000;
            step[i] = n > 1 ? (int64_t(channel(to, i)) - int64_t(channel(from, i))) * 65536 / (n - 1) : 0;
        }
    }
    VrColour current() const
    {
        VrColour c = 0;
        for (int i = 0; i < 4; i++)
            c |= uint32_t((value[i] >> 16) & 0xFF) << (8 * i);
        return c;
    }
    void advance()
    {
        for (int i = 0; i < 4; i++)
            value[i] += step[i];
    }

private:
    int64_t value[4] = {};
    int64_t step[4] = {};
};

// Resamples a line of n source pixels to m target pixels with a box filter: each source pixel
// covers m units, each target pixel n units, and a target channel is the overlap-weighted sum of
// the source channels divided by n.
void boxLine(const VrColour* source, int64_t sourceStep, int64_t n, VrColour* target, int64_t targetStep, int64_t m)
{
    // With n = 3 and m = 2, a source pixel covers 2 units and a target pixel 3. The first target
    // pixel takes 2 units of source 0 and 1 of source 1, the second takes 1 unit of source 1 and 2
    // of source 2. No fractions arise, so no rounding error builds up along the line.
    int64_t i = 0;
    int64_t sourceEnd = m;  // end of source pixel i, in units
    for (int64_t j = 0; j < m; j++) {
        int64_t position = j * n;
        const int64_t targetEnd = position + n;
        int64_t sum[4] = {};
        while (position < targetEnd) {
            const int64_t overlap = std::min(sourceEnd, targetEnd) - position;
            const VrColour c = source[i * sourceStep];
            for (int k = 0; k < 4; k++)
                sum[k] += overlap * channel(c, k);
            position += overlap;
            // The last source pixel is not stepped past, which keeps i inside the line when both
            // ends meet at n * m.
            if (position == sourceEnd && i + 1 < n) {
                i++;
                sourceEnd += m;
            }
        }
        VrColour c = 0;
        // The overlaps of a target pixel add up to n, so the sum is at most 255 * n and the
        // quotient fits in a byte.
        for (int k = 0; k < 4; k++)
            c |= uint32_t(sum[k] / n) << (8 * k);
        target[j * targetStep] = c;
    }
}

// Shifts each of lines lines of length source pixels right by an amount in 1/256 pixel that runs
// linearly over the lines, into lines of targetLength pixels filled with colour around it.
void shearLines(const VrColour* source, int64_t sourceLineStep, int64_t sourcePixelStep, VrColour* target,
                int64_t targetLineStep, int64_t targetPixelStep, int64_t lines, int64_t length,
                int64_t targetLength, int32_t shear, VrColour colour)
{
    const int64_t magnitude = shear < 0 ? -int64_t(shear) : int64_t(shear);
    const int64_t span = lines - 1;
    // A positive shear moves the first line furthest and leaves the last in place; a negative one
    // does the reverse. With shear 256 and 3 lines, g runs 511, 255, -1 and the amounts are 255,
    // 127 and 0. The -1 keeps the shift just below the full shear, so the partly covered pixel at
    // the end of a line still fits in the width the callers add.
    int64_t g = shear > 0 ? magnitude * span - 1 : -1;
    const int64_t change = shear > 0 ? -magnitude : magnitude;
    for (int64_t line = 0; line < lines; line++, g += change) {
        // One line alone has no slope to follow: it stays where it is.
        const int64_t amount = span > 0 ? std::max<int64_t>(0, g / span) : 0;
        const int64_t whole = amount >> 8;
        const uint32_t f = uint32_t(amount & 255);
        const VrColour* in = source + line * sourceLineStep;
        VrColour* out = target + line * targetLineStep;
        for (int64_t x = 0; x < targetLength; x++) {
            const int64_t i = x - whole;  // source pixel whose left part this pixel holds
            if (i < 0 || i > length) {
                out[x * targetPixelStep] = colour;
                continue;
            }
            // Beyond either end of the line the neighbour is the fill colour, so the slanted edges
            // are blended. With f = 64 the result is a quarter of before and three quarters of
            // after.
            const VrColour before = i > 0 ? in[(i - 1) * sourcePixelStep] : colour;
            const VrColour after = i < length ? in[i * sourcePixelStep] : colour;
            VrColour c = 0;
            for (int k = 0; k < 4; k++)
                c |= ((channel(before, k) * f + channel(after, k) * (256 - f)) >> 8) << (8 * k);
            out[x * targetPixelStep] = c;
        }
    }
}

// Callers take this copy before resize, which may free the buffer, replace it or keep it, and then
// read the copy while they write to data.
std::unique_ptr<VrColour[]> copyOrFail(const VrColour* pixels, int64_t count, const char* failure)
{
    std::unique_ptr<VrColour[]> copy(new (std::nothrow) VrColour[size_t(count)]);
    if (!copy)
        vrThrow(VrMemoryException(failure));
    std::memcpy(copy.get(), pixels, size_t(count) * sizeof(VrColour));
    return copy;
}

} // namespace

VR_IMPLEMENT(VrImage, VrDrawable)

VrImage::VrImage() = default;

VrImage::VrImage(VrApp* application, VrColour* pixels, uint32_t options, int32_t width, int32_t height)
    : VrDrawable(application, application ? application->getDefaultVisual() : nullptr, width, height),
      data(pixels), options(options)
{
    // A null buffer with ImageOwned asks for a zeroed one of the image's size. The size is read
    // from the members, as the base class has set them, not from the parameters of the same name.
    if (data == nullptr && (options & ImageOwned)) {
        data = allocatePixels(this->width, this->height, true);
        if (data == nullptr)
            vrThrow(VrMemoryException("unable to construct image"));
    }
    // Without a buffer there is nothing to own, so the bit is cleared and set again when a buffer
    // is made or handed over.
    if (data == nullptr)
        this->options &= ~ImageOwned;
}

VrImage::~VrImage()
{
    VrImage::destroy();
    dropData();
}

// Answers null for a size that is not positive, a byte count that does not fit size_t, or a failed
// allocation; the caller decides what to throw. The product is taken in 64 bits because two 32-bit
// sides can exceed 32 bits.
VrColour* VrImage::allocatePixels(int64_t w, int64_t h, bool zeroed)
{
    if (w <= 0 || h <= 0)
        return nullptr;
    const uint64_t count = uint64_t(w) * uint64_t(h);
    if (count > SIZE_MAX / sizeof(VrColour))
        return nullptr;
    return zeroed ? new (std::nothrow) VrColour[size_t(count)]() : new (std::nothrow) VrColour[size_t(count)];
}

void VrImage::dropData()
{
    if (options & ImageOwned)
        delete[] data;
    data = nullptr;
    // Left set, the bit would make a borrowed buffer given to setData later be deleted as if it
    // were owned.
    options &= ~ImageOwned;
}

// Answers null when there is no open display to draw with; callers then skip the platform part of
// their work.
VrGraphics* VrImage::graphics() const
{
    if (app == nullptr || !app->isDisplayOpen() || app->platform() == nullptr)
        return nullptr;
    return &app->platform()->graphics();
}

void VrImage::create()
{
    if (nativeHandle != 0)
        return;
    VrGraphics* screen = graphics();
    if (screen == nullptr)
        return;
    if (visual != nullptr)
        visual->create();
    // The platform reports a refused pixmap itself.
    nativeHandle = screen->createPixmap(std::max(1, width), std::max(1, height));
    render();
    // From here on the pixels are held by the pixmap alone, and restore must be called before they
    // can be worked on again.
    if (!(options & ImageKeep))
        release();
}

void VrImage::detach()
{
    if (visual != nullptr)
        visual->detach();
    // The handle is forgotten without freeing the pixmap, unlike in destroy.
    nativeHandle = 0;
}

void VrImage::destroy()
{
    if (nativeHandle == 0)
        return;
    if (VrGraphics* screen = graphics())
        screen->destroyPixmap(nativeHandle);
    // Cleared even when the display is closed and no pixmap could be freed, so a later create
    // starts afresh.
    nativeHandle = 0;
}

void VrImage::render()
{
    if (nativeHandle == 0 || data == nullptr || width <= 0 || height <= 0)
        return;
    if (VrGraphics* screen = graphics())
        screen->writePixels(nativeHandle, data, width, height);
}

void VrImage::restore()
{
    VrGraphics* screen = nativeHandle != 0 ? graphics() : nullptr;
    if (screen == nullptr)
        return;
    if (width <= 0 || height <= 0)
        fatalError("%s::restore: illegal image size %dx%d.\n", className(), width, height);
    // An existing buffer, borrowed or owned, is read into directly and must hold width * height
    // pixels. A new one is owned by the image.
    if (data == nullptr) {
        data = allocatePixels(width, height, false);
        if (data == nullptr)
            vrThrow(VrMemoryException("unable to restore image"));
        options |= ImageOwned;
    }
    screen->readPixels(nativeHandle, data, 0, 0, width, height);
}

void VrImage::release()
{
    dropData();
}

// Of opts, just the ownership bit is used. The pixels must fit the current size, and nothing is
// rendered.
void VrImage::setData(VrColour* pixels, uint32_t opts)
{
    dropData();
    data = pixels;
    if (pixels != nullptr && (opts & ImageOwned))
        options |= ImageOwned;
}

void VrImage::setData(VrColour* pixels, uint32_t opts, int32_t w, int32_t h)
{
    // Dropped first so that resize finds no buffer and changes the size and the pixmap without
    // allocating pixels that would be replaced at once.
    dropData();
    resize(w, h);
    setData(pixels, opts);
}

// Sides below 1 become 1. A pixmap of another size is made anew with no picture written to it, so
// callers render afterwards.
void VrImage::resize(int32_t w, int32_t h)
{
    w = std::max(1, w);
    h = std::max(1, h);
    const bool sizeChanges = w != width || h != height;
    VrGraphics* screen = sizeChanges && nativeHandle != 0 ? graphics() : nullptr;
    if (screen != nullptr) {
        screen->destroyPixmap(nativeHandle);
        nativeHandle = 0;
        nativeHandle = screen->createPixmap(w, h);
    }
    if (data != nullptr) {
        const int64_t newCount = int64_t(w) * int64_t(h);
        // A borrowed buffer is not written to or freed: an owned, zeroed one takes its place, even
        // at the same size. An owned buffer with the same pixel count is kept, as when 4 by 2
        // becomes 2 by 4.
        if (!(options & ImageOwned) || newCount != pixelCount()) {
            VrColour* made = allocatePixels(w, h, true);
            if (made == nullptr)
                vrThrow(VrMemoryException("unable to resize image"));
            if (options & ImageOwned) {
                // Pixels are carried over in memory order, not row by row, so a change of width
                // shifts the picture. The operations below therefore work from pixels set aside
                // beforehand.
                std::memcpy(made, data, size_t(std::min(newCount, pixelCount())) * sizeof(VrColour));
                delete[] data;
            }
            data = made;
            options |= ImageOwned;
        }
    }
    width = w;
    height = h;
}

// Quality 0 picks the nearest source pixel; other values average with boxLine, first along the
// rows and then down the columns. Without a buffer just the size changes.
void VrImage::scale(int32_t w, int32_t h, int32_t quality)
{
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == width && h == height)
        return;
    if (data == nullptr) {
        resize(w, h);
        return;
    }
    const int64_t oldWidth = width;
    const int64_t oldHeight = height;
    if (quality == 0) {
        std::unique_ptr<VrColour[]> old = copyOrFail(data, pixelCount(), "unable to scale image");
        resize(w, h);
        const int64_t dx = oldWidth * 65536 / w;
        const int64_t dy = oldHeight * 65536 / h;
        // Starting half a step in samples the middle of the area a target pixel covers. From 4
        // columns to 2, dx is 131072 and sx runs 65536, 196608, which picks columns 1 and 3. The
        // truncated step keeps the last index inside the source.
        int64_t sy = dy / 2;
        for (int64_t y = 0; y < h; y++, sy += dy) {
            const VrColour* row = old.get() + (sy >> 16) * oldWidth;
            VrColour* out = data + y * w;
            int64_t sx = dx / 2;
            for (int64_t x = 0; x < w; x++, sx += dx)
                out[x] = row[sx >> 16];
        }
    } else {
        // Holds the picture between the two passes: already w wide, still oldHeight high. It is
        // filled before resize, while data still has the old pixels.
        std::unique_ptr<VrColour[]> rows(allocatePixels(w, oldHeight, false));
        if (!rows)
            vrThrow(VrMemoryException("unable to scale image"));
        for (int64_t y = 0; y < oldHeight; y++)
            boxLine(data + y * oldWidth, 1, oldWidth, rows.get() + y * w, 1, w);
        resize(w, h);
        // One column at a time, so the step from pixel to pixel is the row width w on both sides.
        for (int64_t x = 0; x < w; x++)
            boxLine(rows.get() + x, w, oldHeight, data + x, w, h);
    }
    render();
}

void VrImage::mirror(bool horizontal, bool vertical)
{
    if (!horizontal && !vertical)
        return;
    if (data != nullptr) {
        // Rows are swapped in pairs from the outside in; with an odd height the middle row stays
        // where it is.
        if (vertical && height > 1)
            for (int64_t top = 0, bottom = height - 1; top < bottom; top++, bottom--)
                std::swap_ranges(data + top * width, data + (top + 1) * width, data + bottom * width);
        if (horizontal && width > 1)
            for (int64_t y = 0; y < height; y++)
                std::reverse(data + y * width, data + (y + 1) * width);
    }
    render();
}

void VrImage::rotate(int32_t degrees)
{
    // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90.
    const int32_t d = (degrees % 360 + 360) % 360;
    if (d == 0)
        return;
    if (d != 90 && d != 180 && d != 270) {
        printWarning("%s::rotate: rotation by %d degrees not implemented.\n", className(), d);
        return;
    }
    if (data == nullptr) {
        // A half turn keeps the size, so without pixels there is nothing to do for it.
        if (d != 180)
            resize(height, width);
        return;
    }
    const int64_t w = width;
    const int64_t h = height;
    std::unique_ptr<VrColour[]> old = copyOrFail(data, pixelCount(), "unable to rotate image");
    if (d != 180)
        resize(int32_t(h), int32_t(w));
    const int64_t newWidth = width;
    for (int64_t y = 0; y < height; y++) {
        VrColour* out = data + y * newWidth;
        for (int64_t x = 0; x < newWidth; x++) {
            // 90 turns counterclockwise: the top row of the result is the old rightmost column
            // read downwards. A row A B becomes a column with B above A. 270 turns the other way,
            // giving A above B.
            if (d == 90)
                out[x] = old[x * w + (w - 1 - y)];
            else if (d == 180)
                out[x] = old[(h - 1 - y) * w + (w - 1 - x)];
            else
                out[x] = old[(h - 1 - x) * w + y];
        }
    }
    render();
}

// The rectangle may reach outside the image on any side, and the parts outside get the colour. It
// must overlap the image by at least one pixel; the sums are taken in 64 bits so that a large x
// and w do not overflow.
void VrImage::crop(int32_t x, int32_t y, int32_t w, int32_t h, VrColour colour)
{
    w = std::max(1, w);
    h = std::max(1, h);
    if (x >= width || y >= height || int64_t(x) + w <= 0 || int64_t(y) + h <= 0)
        fatalError("%s::crop: bad arguments.\n", className());
    if (data == nullptr) {
        resize(w, h);
        return;
    }
    const int64_t oldWidth = width;
    const int64_t oldHeight = height;
    std::unique_ptr<VrColour[]> old = copyOrFail(data, pixelCount(), "unable to crop image");
    resize(w, h);
    // The whole buffer is painted first, and the overlap is then copied over it.
    fill(colour);
    // With an old width of 10, x = -2 and w = 6, the old columns 0 to 3 are copied to columns 2 to
    // 5, and columns 0 and 1 keep the colour.
    const int64_t firstColumn = std::max<int64_t>(0, x);
    const int64_t lastColumn = std::min<int64_t>(oldWidth, int64_t(x) + w);
    const int64_t firstRow = std::max<int64_t>(0, y);
    const int64_t lastRow = std::min<int64_t>(oldHeight, int64_t(y) + h);
    for (int64_t row = firstRow; row < lastRow; row++)
        std::memcpy(data + (row - y) * w + (firstColumn - x), old.get() + row * oldWidth + firstColumn,
                    size_t(lastColumn - firstColumn) * sizeof(VrColour));
    render();
}

void VrImage::fill(VrColour colour)
{
    if (data != nullptr)
        std::fill(data, data + pixelCount(), colour);
}

// Mixes all four channels, alpha included, with the colour. Factor 128 takes a channel of 200
// towards 0 as 100.
void VrImage::fade(VrColour colour, int32_t factor)
{
    if (data == nullptr)
        return;
    const uint32_t f = uint32_t(std::clamp(factor, 0, 255));
    uint32_t base[4];
    // The colour's share is the same for the whole image, so it is worked out once before the
    // loop.
    for (int k = 0; k < 4; k++)
        base[k] = channel(colour, k) * (255 - f);
    for (VrColour* p = data; p != data + pixelCount(); p++) {
        VrColour c = 0;
        for (int k = 0; k < 4; k++) {
            // Division by 255 rounded to nearest, so that factor 255 keeps the pixel and 0 gives
            // the colour exactly.
            const uint32_t t = channel(*p, k) * f + base[k] + 128;
            c |= ((t + (t >> 8)) >> 8) << (8 * k);
        }
        *p = c;
    }
}

// Lays the pixels over an opaque background by their own alpha and leaves the alpha byte as it
// was.
void VrImage::blend(VrColour colour)
{
    if (data == nullptr)
        return;
    for (VrColour* p = data; p != data + pixelCount(); p++) {
        const int32_t a = int32_t(colourAlpha(*p));
        VrColour c = *p & 0xFF000000u;
        for (int k = 0; k < 3; k++) {
            const int32_t background = int32_t(channel(colour, k));
            // Signed, because the pixel may be darker than the background; the shifts rely on
            // keeping the sign. A pixel of 200 over 100 with alpha 128 gives e = 12800, then
            // (12800 + 50 + 128) >> 8 = 50, so the result is 150.
            const int32_t e = (int32_t(channel(*p, k)) - background) * a;
            c |= uint32_t(background + ((e + (e >> 8) + 128) >> 8)) << (8 * k);
        }
        *p = c;
    }
}

void VrImage::horizontalGradient(VrColour left, VrColour right)
{
    if (data == nullptr || width < 2 || height < 2)
        return;
    ColourRamp ramp(left, right, width);
    // The ramp is computed for the first row alone; the other rows are copies of it.
    for (int64_t x = 0; x < width; x++, ramp.advance())
        data[x] = ramp.current();
    for (int64_t y = 1; y < height; y++)
        std::memcpy(data + y * width, data, size_t(width) * sizeof(VrColour));
}

void VrImage::verticalGradient(VrColour top, VrColour bottom)
{
    if (data == nullptr || width < 2 || height < 2)
        return;
    ColourRamp ramp(top, bottom, height);
    for (int64_t y = 0; y < height; y++, ramp.advance())
        std::fill(data + y * width, data + (y + 1) * width, ramp.current());
}

// Runs a ramp down both sides and, for each row, a third one between them, so the four corners get
// the given colours and the rest is interpolated both ways.
void VrImage::gradient(VrColour topLeft, VrColour topRight, VrColour bottomLeft, VrColour bottomRight)
{
    if (data == nullptr || width < 2 || height < 2)
        return;
    ColourRamp leftEdge(topLeft, bottomLeft, height);
    ColourRamp rightEdge(topRight, bottomRight, height);
    for (int64_t y = 0; y < height; y++, leftEdge.advance(), rightEdge.advance()) {
        ColourRamp across(leftEdge.current(), rightEdge.current(), width);
        VrColour* row = data + y * width;
        for (int64_t x = 0; x < width; x++, across.advance())
            row[x] = across.current();
    }
}

// Slants the picture by moving rows sideways; shear is in 1/256 pixel over the full height.
void VrImage::xshear(int32_t shear, VrColour colour)
{
    // Rounds the shear up to whole pixels, so that the furthest row still fits: 300 gives (300 +
    // 255) >> 8 = 2 extra columns.
    const int64_t growth = ((shear < 0 ? -int64_t(shear) : int64_t(shear)) + 255) >> 8;
    const int32_t newWidth = int32_t(std::min<int64_t>(int64_t(width) + growth, INT32_MAX));
    if (data == nullptr) {
        resize(newWidth, height);
        return;
    }
    if (shear == 0) {
        render();
        return;
    }
    const int64_t oldWidth = width;
    std::unique_ptr<VrColour[]> old = copyOrFail(data, pixelCount(), "unable to xshear image");
    resize(newWidth, height);
    // Rows are the lines here. The source still has the old row width while the target has the new
    // one, so their line steps differ.
    shearLines(old.get(), oldWidth, 1, data, width, 1, height, oldWidth, width, shear, colour);
    render();
}

void VrImage::yshear(int32_t shear, VrColour colour)
{
    const int64_t growth = ((shear < 0 ? -int64_t(shear) : int64_t(shear)) + 255) >> 8;
    const int32_t newHeight = int32_t(std::min<int64_t>(int64_t(height) + growth, INT32_MAX));
    if (data == nullptr) {
        resize(width, newHeight);
        return;
    }
    if (shear == 0) {
        render();
        return;
    }
    const int64_t oldHeight = height;
    std::unique_ptr<VrColour[]> old = copyOrFail(data, pixelCount(), "unable to yshear image");
    resize(width, newHeight);
    // Columns are the lines here: neighbouring lines are 1 apart and the pixels of a line are
    // width apart. The width does not change, so the same steps serve source and target.
    shearLines(old.get(), 1, width, data, 1, width, width, oldHeight, height, shear, colour);
    render();
}

bool VrImage::savePixels(VrStream& stream) const
{
    if (data == nullptr || width <= 0 || height <= 0)
        return false;
    constexpr int64_t Chunk = int64_t(1) << 20;
    // Written in pieces of at most 2^20 pixels because the stream's count is passed as 32 bits,
    // which the pixel count of a large image can exceed.
    for (int64_t done = 0, count = pixelCount(); done < count; done += Chunk)
        stream.save(data + done, uint32_t(std::min(Chunk, count - done)));
    return true;
}

// Expects width and height to be set already, as load does through the base class. The size is
// checked before memory is allocated for it.
bool VrImage::loadPixels(VrStream& stream)
{
    if (width <= 0 || height <= 0)
        vrThrow(VrIOException(__FILE__, __LINE__,
                              QTrans::translatable("VrImage", "Stored image size %1 x %2 is not valid")
                                  .arg(long(width))
                                  .arg(long(height))
                                  .toString()));
    const int64_t count = pixelCount();
    // A sequential device cannot be asked how much data is left, so for it, and for a stream
    // without a device, the fixed limit is the check that applies.
    QIODevice* device = stream.device();
    // The size comes from the stream: it must be backed by the data there is.
    const bool tooMany = uint64_t(count) > MaxLoadPixels ||
                         (device != nullptr && !device->isSequential() &&
                          count * int64_t(sizeof(VrColour)) > device->size() - device->at());
    if (tooMany)
        vrThrow(VrIOException(__FILE__, __LINE__,
                              QTrans::translatable("VrImage", "Stored image of %1 x %2 pixels is more than the data")
                                  .arg(long(width))
                                  .arg(long(height))
                                  .toString()));
    VrColour* made = allocatePixels(width, height, true);
    if (made == nullptr)
        VRERRH_THROW_MEMORY();
    // The old buffer goes after the new one has been allocated. The new one belongs to the image
    // before reading starts, so the destructor frees it if the stream fails midway.
    dropData();
    data = made;
    options |= ImageOwned;
    constexpr int64_t Chunk = int64_t(1) << 20;
    for (int64_t done = 0; done < count; done += Chunk)
        stream.load(data + done, uint32_t(std::min(Chunk, count - done)));
    return true;
}

void VrImage::save(VrStream& stream) const
{
    VrDrawable::save(stream);
    stream << options;
    // Tells load whether pixels follow, since an image may have been released after create.
    stream << uint8_t(data != nullptr ? 1 : 0);
    if (data != nullptr)
        savePixels(stream);
}

void VrImage::load(VrStream& stream)
{
    VrDrawable::load(stream);
    uint32_t stored = 0;
    uint8_t hasPixels = 0;
    stream >> stored >> hasPixels;
    // Ownership describes memory of this process, never something a stream can claim.
    dropData();
    // dropData has to run before this assignment, because it looks at the old ownership bit to
    // decide whether to free the buffer. loadPixels sets the bit again for the buffer it makes.
    options = stored & ~uint32_t(ImageOwned);
    if (hasPixels != 0)
        loadPixels(stream);
}
