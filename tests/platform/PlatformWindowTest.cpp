// Native windows as other clients see them: the title in UTF-8 and in WM_NAME, the close
// protocol, decorations and size limits for the window manager, pop-ups left unmanaged,
// geometry, the window under a point, and the work area.
#include "PlatformFixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstring>

namespace {

// Changes windows through the library and reads the result back with plain Xlib over injector, the
// test's own connection to the same server. The two connections are not ordered against each
// other, so the tests call platform->sync() before injector looks at a change, and XSync() on
// injector before the platform looks at one made there. Events take the other way, from the server
// through the platform to waitFor(). The fixture owns the window and releases it before the base
// class tears down.
class PlatformWindowTest : public PlatformTest {
protected:
    void TearDown() override
    {
        window.reset();
        PlatformTest::TearDown();
    }

    // A property of the window as another client reads it.
    std::vector<unsigned long> property32(const char* name)
    {
        // Stays empty when the property is missing or its items are not 32 bits wide. At most 64
        // items are read.
        std::vector<unsigned long> values;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(injector, Window(window->handle()), XInternAtom(injector, name, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        // Xlib returns 32-bit items as an array of long, 8 bytes each on 64-bit systems, so a cast
        // to a 32-bit type would read halves.
        if (data && format == 32)
            values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
        // Freed even when the format did not match, since Xlib allocates the buffer either way.
        if (data)
            XFree(data);
        return values;
    }

    std::string propertyText(const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts units of 4 bytes, so up to 4096 bytes of text are read; anything
        // longer would be cut. The type is not checked, so the caller cannot tell STRING from
        // UTF8_STRING.
        XGetWindowProperty(injector, Window(window->handle()), XInternAtom(injector, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        std::string text = data ? std::string(reinterpret_cast<char*>(data), count) : "";
        if (data)
            XFree(data);
        return text;
    }

    std::unique_ptr<VrNativeWindow> window;
};

TEST_F(PlatformWindowTest, TopLevelPropertiesReachTheWindowManager)
{
    window = showTopLevel(VrRect{40, 50, 120, 90});
    window->setTitle("Corvane Quadrivu – Grüße");
    window->setDecorations(DecorationTitle | DecorationBorder | DecorationClose);
    // A maximum of 0 means no limit: the hints below must carry PMinSize but not PMaxSize.
    window->setSizeLimits(100, 80, 0, 0);
    platform->sync();

    EXPECT_EQ(propertyText("_NET_WM_NAME"), "Corvane Quadrivu – Grüße");
    // A title beyond Latin-1 stays whole in WM_NAME too, as UTF-8.
    EXPECT_EQ(propertyText("WM_NAME"), "Corvane Quadrivu – Grüße");
    // A Latin-1 title reaches older window managers as STRING, in Latin-1.
    window->setTitle("Grüße");
    platform->sync();
    // XGetWMName also tells the encoding, which propertyText() drops.
    XTextProperty name{};
    ASSERT_TRUE(XGetWMName(injector, Window(window->handle()), &name));
    EXPECT_EQ(name.encoding, XA_STRING);
    // One byte each for ü (FC) and ß (DF), five bytes in all. The literal is split because e is a
    // hex digit and would otherwise be taken into the escape before it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), "Gr\xFC\xDF" "e");
    XFree(name.value);
    EXPECT_EQ(propertyText("_NET_WM_NAME"), "Grüße");

    std::vector<unsigned long> protocols = property32("WM_PROTOCOLS");
    EXPECT_NE(std::find(protocols.begin(), protocols.end(), XInternAtom(injector, "WM_DELETE_WINDOW", False)),
              protocols.end());
    // Functions: move and close; decorations: border, title and the menu that closing needs.
    EXPECT_EQ(property32("_MOTIF_WM_HINTS"), (std::vector<unsigned long>{3, 4 | 32, 2 | 8 | 16, 0, 0}));

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(injector, Window(window->handle()), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_FALSE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, 100);
    EXPECT_EQ(hints.min_height, 80);
    // Static gravity makes a requested position mean the window's own area, not the frame that a
    // window manager puts around it.
    EXPECT_EQ(hints.win_gravity, StaticGravity);

    XClassHint classHint{};
    ASSERT_TRUE(XGetClassHint(injector, Window(window->handle()), &classHint));
    EXPECT_STREQ(classHint.res_class, "VrTopWindow");
    EXPECT_STREQ(classHint.res_name, "platformtest");
    // XGetClassHint allocates both strings and leaves them to the caller.
    XFree(classHint.res_name);
    XFree(classHint.res_class);
}

TEST_F(PlatformWindowTest, ACloseRequestFromAnotherClientBecomesAnEvent)
{
    window = showTopLevel(VrRect{0, 0, 50, 50});
    // The peer only asks for the close; the library has to turn the message into an event for this
    // window.
    peer.sendDeleteWindow(window->handle());
    VrNativeHandle handle = window->handle();
    EXPECT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::CloseRequest && e.window == handle;
    }));
}

TEST_F(PlatformWindowTest, GeometryChangesAreReportedAndSizesStayPositive)
{
    window = showTopLevel(VrRect{10, 20, 60, 40});
    // X refuses windows of zero width or height, so 0 and -5 must both be raised to 1 before they
    // reach the server.
    window->moveResize(VrRect{30, 40, 0, -5});
    VrNativeEvent configure;
    VrNativeHandle handle = window->handle();
    // Matching x == 30 passes over Configure events that are left from showing the window at 10,
    // 20.
    ASSERT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Configure && e.window == handle && e.rect.x == 30;
    }, &configure));
    EXPECT_EQ(configure.rect, (VrRect{30, 40, 1, 1}));
    // At 1 by 1 the window covers just this pixel.
    EXPECT_EQ(platform->windowAt(30, 40), handle);
    int x = 0, y = 0;
    // The window's own origin, translated to the root, gives its position on the screen.
    ASSERT_TRUE(platform->translate(handle, platform->rootWindow(), 0, 0, x, y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST_F(PlatformWindowTest, APopupIsLeftToItselfByTheWindowManager)
{
    VrNativeWindowSpec spec;
    spec.kind = VrNativeWindowKind::Popup;
    spec.geometry = VrRect{5, 5, 30, 20};
    window = platform->createWindow(spec);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(injector, Window(window->handle()), &attributes));
    // This flag makes the server map the window without asking the window manager. It is read
    // before any map, as it has to be in place by then.
    EXPECT_TRUE(attributes.override_redirect);
}

TEST_F(PlatformWindowTest, TheWorkAreaIsTheMonitorCutByTheWindowManagersArea)
{
    VrRect screen{0, 0, platform->screenWidth(), platform->screenHeight()};
    Window root = DefaultRootWindow(injector);
    Atom workArea = XInternAtom(injector, "_NET_WORKAREA", False);
    // A running window manager may have set an area; without one the whole screen must come back.
    XDeleteProperty(injector, root, workArea);
    XSync(injector, False);
    EXPECT_EQ(platform->workArea(VrRect{100, 100, 10, 10}), screen);

    // Left, top, width and height, with 30 pixels cut at the top and 30 at the bottom: a height of
    // 768 leaves 708. The array is of long because Xlib expects that for format 32.
    long area[] = {0, 30, screen.width, screen.height - 60};
    XChangeProperty(injector, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(area), 4);
    XSync(injector, False);
    EXPECT_EQ(platform->workArea(VrRect{100, 100, 10, 10}), (VrRect{0, 30, screen.width, screen.height - 60}));
    // A root window property outlives the test's windows, so it is removed for the tests that
    // follow.
    XDeleteProperty(injector, root, workArea);
    XSync(injector, False);
}

TEST_F(PlatformWindowTest, CursorsAreMadeFromStockShapesAndPixels)
{
    window = showTopLevel(VrRect{0, 0, 40, 40});
    // Zero pixels are fully transparent; only the two diagonals are drawn. In row 3 they set
    // columns 3 and 12, and with an even width they never meet.
    std::vector<uint32_t> pixels(16 * 16, 0);
    for (int i = 0; i < 16; ++i) {
        pixels[size_t(i) * 16 + size_t(i)] = 0xFF000000;  // opaque black diagonal
        pixels[size_t(i) * 16 + 15 - size_t(i)] = 0xFFFFFFFF;  // opaque white one
    }
    testing::internal::CaptureStderr();
    // A hot spot outside the picture is moved to its edge instead of failing.
    VrNativeCursor drawn = platform->createCursor(pixels.data(), 16, 16, 20, -3);
    VrNativeCursor stock = platform->createStockCursor(VrStockCursor::Wait);
    EXPECT_NE(drawn, 0u);
    EXPECT_NE(stock, 0u);
    window->setCursor(drawn);
    window->setCursor(stock);
    // With 0 set last, neither cursor is the window's current one when both are destroyed.
    window->setCursor(0);
    platform->destroyCursor(drawn);
    platform->destroyCursor(stock);
    // X errors arrive later than the calls that cause them. The round trip brings them in while
    // standard error is still captured.
    platform->sync();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PlatformWindowTest, AShapeIsTheUnionOfItsRectangles)
{
    window = showTopLevel(VrRect{0, 0, 40, 30});
    // Areas of 2, 2 and 0: the last rectangle has no width and must add nothing.
    window->setShape({VrRect{0, 0, 2, 1}, VrRect{3, 0, 1, 2}, VrRect{5, 5, 0, 4}});
    platform->sync();
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(injector, Window(window->handle()), ShapeBounding, &count, &ordering);
    // The areas are summed because the server may split or join the rectangles as it likes; those
    // it returns do not overlap.
    int area = 0;
    for (int i = 0; i < count; ++i)
        area += rects[i].width * rects[i].height;
    XFree(rects);
    EXPECT_EQ(area, 2 + 2);

    window->clearShape();
    platform->sync();
    Bool boundingShaped = True, clipShaped = True;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned w = 0, h = 0, cw = 0, ch = 0;
    XShapeQueryExtents(injector, Window(window->handle()), &boundingShaped, &x, &y, &w, &h, &clipShaped, &cx, &cy, &cw,
                       &ch);
    EXPECT_FALSE(boundingShaped);
}

} // namespace
