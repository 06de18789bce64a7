// VrFileAssociations: the type names from the extension and the two icons in two sizes, drawn
// from a few shapes so that no icon files are needed.
#include "VrFileAssociations.h"

#include "TransString.h"
#include "VrImage.h"
#include "VrMemoryException.h"

#include <functional>

namespace {

// Supplies names for file types and paints folder and page icons from shapes defined on a unit
// square, so one shape serves both sizes. icon() paints an image on first use, blends it with the
// background colour given at construction, and keeps it for later calls. typeName() takes its text
// from extension() unless the entry is a directory.
constexpr VrColour FolderFill = makeColour(0xE8, 0xC0, 0x50);
constexpr VrColour FolderEdge = makeColour(0x80, 0x60, 0x10);
constexpr VrColour PageFill = makeColour(0xFF, 0xFF, 0xFF);
constexpr VrColour PageEdge = makeColour(0x60, 0x60, 0x60);

bool inBox(double u, double v, double left, double top, double right, double bottom)
{
    return u >= left && u <= right && v >= top && v <= bottom;
}

// A tab joined to a wider body. The boxes overlap from v = 0.24 to 0.30, so no gap or inner edge
// appears between them.
bool inFolder(double u, double v)
{
    return inBox(u, v, 0.06, 0.14, 0.46, 0.30) || inBox(u, v, 0.06, 0.24, 0.94, 0.86);
}

// The cut is a diagonal: at the top, v = 0.06, the page ends at u = 0.62, and at v = 0.28 it
// reaches its full right side, 0.84.
bool inPage(double u, double v)
{
    // A page with its top right corner folded away.
    return inBox(u, v, 0.16, 0.06, 0.84, 0.94) && (u - 0.62) <= (v - 0.06);
}

// Fills the shape and draws its edge where a neighbouring pixel lies outside it.
void paintShape(int32_t size, VrColour* pixels, const std::function<bool(double, double)>& inside, VrColour fill,
                VrColour edge)
{
    // Positions off the image count as uncovered, so a shape that touches the image's border still
    // gets an edge there.
    auto covered = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= size || y >= size)
            return false;
        // Samples the pixel's centre: at size 16, pixel 0 is tested at 0.03125 and pixel 15 at
        // 0.96875.
        return inside((x + 0.5) / size, (y + 0.5) / size);
    };
    for (int32_t y = 0; y < size; y++) {
        for (int32_t x = 0; x < size; x++) {
            VrColour colour = 0;
            if (covered(x, y)) {
                const bool border = !covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1);
                colour = border ? edge : fill;
            }
            pixels[y * size + x] = colour;
        }
    }
}

} // namespace

VrFileAssociations::VrFileAssociations(VrApp* application, VrColour back) : app(application), background(back) {}

VrFileAssociations::~VrFileAssociations() = default;

void VrFileAssociations::paintFolder(int32_t size, VrColour* pixels)
{
    paintShape(size, pixels, inFolder, FolderFill, FolderEdge);
}

void VrFileAssociations::paintFile(int32_t size, VrColour* pixels)
{
    paintShape(size, pixels, inPage, PageFill, PageEdge);
    // The fold itself: a line from the cut's top to its bottom.
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++) {
            const double u = (x + 0.5) / size;
            const double v = (y + 0.5) / size;
            // The band reaches one pixel's width to either side of the diagonal and is limited to
            // the corner that was cut.
            if (inBox(u, v, 0.62, 0.06, 0.84, 0.28) && u - 0.62 >= v - 0.06 - 1.0 / size && u - 0.62 <= v - 0.06 + 1.0 / size)
                pixels[y * size + x] = PageEdge;
        }
}

VrImage* VrFileAssociations::icon(bool directory, bool big)
{
    // Directory adds 2 and big adds 1: small file 0, big file 1, small folder 2, big folder 3. The
    // slot keeps ownership of the image returned.
    std::unique_ptr<VrImage>& slot = icons[(directory ? 2 : 0) + (big ? 1 : 0)];
    if (!slot) {
        const int32_t size = big ? BigIconSize : SmallIconSize;
        auto image = std::make_unique<VrImage>(app, nullptr, ImageOwned | ImageKeep, size, size);
        if (!image->getData())
            VRERRH_THROW_MEMORY();
        if (directory)
            paintFolder(size, image->getData());
        else
            paintFile(size, image->getData());
        image->blend(background);
        image->create();
        // Stored last, so an exception on the way leaves the slot empty and the next call starts
        // afresh.
        slot = std::move(image);
    }
    return slot.get();
}

VrString VrFileAssociations::extension(const VrString& name)
{
    const int dot = name.rfind('.');
    // "archive.tar.gz" gives "gz". A name such as ".profile", whose last dot is at 0, and one
    // ending in a dot both give an empty extension.
    if (dot <= 0 || dot == name.length() - 1)
        return VrString();
    return name.mid(dot + 1);
}

VrString VrFileAssociations::typeName(const VrString& name, bool directory)
{
    if (directory)
        return TransString("VrFileAssociations", "Folder").toString();
    VrString ext = extension(name);
    if (ext.isEmpty())
        return TransString("VrFileAssociations", "File").toString();
    // "notes.txt" becomes "TXT File" before translation.
    return TransString("VrFileAssociations", "%1 File").arg(ext.upper()).toString();
}
