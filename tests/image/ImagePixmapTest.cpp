// Images on the X server: the pixmap made by create holds the pixels, restore reads them back,
// and the operations that render themselves reach the server. Pixels are read with a connection
// of the test's own.
#include "ImageTestSupport.h"
#include "VrGuiTest.h"

#include <X11/Xlib.h>

// The application's fonts load fontconfig's configuration, parts of which fontconfig itself never
// frees; those blocks are fontconfig's, not the images'.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

class ImagePixmap : public VrGuiTest {
protected:
    ImagePixmap() : VrGuiTest("imagetest") {}

    struct Geometry {
        unsigned width = 0, height = 0, depth = 0;
    };
    Geometry geometryOf(VrId::Handle pixmap)
    {
        Geometry g;
        Window root;
        int x, y;
        unsigned border;
        EXPECT_TRUE(XGetGeometry(peer.display(), Drawable(pixmap), &root, &x, &y, &g.width, &g.height, &border,
                                 &g.depth));
        return g;
    }

    // The pixmap's pixels as opaque colours.
    std::vector<VrColour> serverPixels(VrId::Handle pixmap, int width, int height)
    {
        return peer.pixels(pixmap, 0, 0, width, height).colours;
    }

    static std::vector<VrColour> opaque(std::vector<VrColour> pixels)
    {
        for (VrColour& p : pixels)
            p |= 0xFF000000u;
        return pixels;
    }
};

// Translucent pixels: the pixmap has no alpha, so they come back opaque.
const std::vector<VrColour> Pixels = {makeColour(255, 0, 0, 7),   makeColour(0, 255, 0, 7),
                                      makeColour(0, 0, 255, 7),   makeColour(10, 20, 30, 7),
                                      makeColour(200, 100, 50, 7), makeColour(255, 255, 255, 7)};

TEST_F(ImagePixmap, CreateRendersAndRestoreReadsBack)
{
    VrImage image(app.get(), nullptr, ImageOwned | ImageKeep, 3, 2);
    fillImage(image, Pixels);
    image.create();
    ASSERT_NE(image.id(), 0u);
    const Geometry g = geometryOf(image.id());
    EXPECT_EQ(g.width, 3u);
    EXPECT_EQ(g.height, 2u);
    EXPECT_EQ(g.depth, unsigned(DefaultDepth(peer.display(), DefaultScreen(peer.display()))));
    EXPECT_EQ(serverPixels(image.id(), 3, 2), opaque(Pixels));

    image.fill(0);
    image.restore();
    EXPECT_EQ(pixelsOf(image), opaque(Pixels));
}

TEST_F(ImagePixmap, WithoutKeepThePixelsGoAndRestoreBringsThemBack)
{
    VrImage image(app.get(), nullptr, ImageOwned, 3, 2);
    fillImage(image, Pixels);
    image.create();
    EXPECT_FALSE(image.hasData());
    image.restore();
    ASSERT_TRUE(image.hasData());
    EXPECT_NE(image.getOptions() & ImageOwned, 0u);
    EXPECT_EQ(pixelsOf(image), opaque(Pixels));
}

TEST_F(ImagePixmap, OperationsThatRenderReachTheServer)
{
    VrImage image(app.get(), nullptr, ImageOwned | ImageKeep, 3, 2);
    fillImage(image, Pixels);
    image.create();

    image.mirror(true, false);
    EXPECT_EQ(serverPixels(image.id(), 3, 2), opaque(pixelsOf(image)));

    // A new size makes a new pixmap of that size.
    image.rotate(90);
    const Geometry g = geometryOf(image.id());
    EXPECT_EQ(g.width, 2u);
    EXPECT_EQ(g.height, 3u);
    EXPECT_EQ(serverPixels(image.id(), 2, 3), opaque(pixelsOf(image)));

    // fill leaves rendering to the caller.
    const std::vector<VrColour> rendered = serverPixels(image.id(), 2, 3);
    image.fill(makeColour(1, 2, 3));
    EXPECT_EQ(serverPixels(image.id(), 2, 3), rendered);
    // Scaling to the size it has does nothing at all, rendering included.
    image.scale(2, 3, 1);
    EXPECT_EQ(serverPixels(image.id(), 2, 3), rendered);
    image.render();
    EXPECT_EQ(serverPixels(image.id(), 2, 3), std::vector<VrColour>(6, makeColour(1, 2, 3)));

    image.destroy();
    EXPECT_EQ(image.id(), 0u);
}

TEST_F(ImagePixmap, NoPixmapWithoutDisplay)
{
    VrImage image(nullptr, nullptr, ImageOwned, 3, 2);
    image.create();
    EXPECT_EQ(image.id(), 0u);
    EXPECT_TRUE(image.hasData());
}

} // namespace
