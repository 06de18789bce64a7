// Images on the X server: the pixmap made by create holds the pixels, restore reads them back,
// and the operations that render themselves reach the server. Pixels are read with a connection
// of the test's own.
#include "ImageTestSupport.h"
#include "VrApp.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <memory>

// The application's fonts load fontconfig's configuration, parts of which fontconfig itself never
// frees; those blocks are fontconfig's, not the images'.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

class ImagePixmap : public testing::Test {
protected:
    void SetUp() override
    {
        watchdog = std::make_unique<VrTestWatchdog>(60);
        char pattern[] = "/tmp/vrimagetest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        configDirectory = pattern;
        setenv("XDG_CONFIG_HOME", configDirectory.c_str(), 1);
        peer = XOpenDisplay(nullptr);
        ASSERT_NE(peer, nullptr) << "the pixmap tests need an X server (DISPLAY)";
        app = std::make_unique<VrApp>("imagetest", "Corvane");
        static char name[] = "imagetest";
        char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        app->create();
        ASSERT_TRUE(app->isDisplayOpen());
    }

    void TearDown() override
    {
        app.reset();
        if (peer)
            XCloseDisplay(peer);
        std::filesystem::remove_all(configDirectory);
        watchdog.reset();
    }

    struct Geometry {
        unsigned width = 0, height = 0, depth = 0;
    };
    Geometry geometryOf(VrId::Handle pixmap)
    {
        Geometry g;
        Window root;
        int x, y;
        unsigned border;
        EXPECT_TRUE(XGetGeometry(peer, Drawable(pixmap), &root, &x, &y, &g.width, &g.height, &border, &g.depth));
        return g;
    }

    // The pixmap's pixels as opaque colours, decoded through the screen's channel masks.
    std::vector<VrColour> serverPixels(VrId::Handle pixmap, int width, int height)
    {
        XImage* image = XGetImage(peer, Drawable(pixmap), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        if (image == nullptr)
            return {};
        auto channel = [](unsigned long pixel, unsigned long mask) {
            const int shift = std::countr_zero(mask);
            const unsigned long maximum = mask >> shift;
            return uint32_t(((pixel & mask) >> shift) * 255 / maximum);
        };
        // Images of pixmaps carry no masks: the screen's visual has them.
        const Visual* visual = DefaultVisual(peer, DefaultScreen(peer));
        std::vector<VrColour> pixels;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels.push_back(makeColour(channel(p, visual->red_mask), channel(p, visual->green_mask),
                                            channel(p, visual->blue_mask), 255));
            }
        XDestroyImage(image);
        return pixels;
    }

    static std::vector<VrColour> opaque(std::vector<VrColour> pixels)
    {
        for (VrColour& p : pixels)
            p |= 0xFF000000u;
        return pixels;
    }

    Display* peer = nullptr;
    std::unique_ptr<VrApp> app;
    std::string configDirectory;

private:
    std::unique_ptr<VrTestWatchdog> watchdog;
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
    EXPECT_EQ(g.depth, unsigned(DefaultDepth(peer, DefaultScreen(peer))));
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
