// Native windows on the test's X server: they appear where the layout puts them, and showing,
// hiding, moving and resizing reach the server; the layout runs once per batch of
// recalculations; programming errors end the program with their texts.
#include "WindowFixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include "VrImage.h"
#include "VrRootWindow.h"

#include <climits>

using WindowNativeTest = WindowTest;

// Positions are relative to the parent and add up on the screen: the child's left edge is at 100 +
// 10 + 5 = 115 and its top at 80 + 20 + 6 = 106. The server is asked right after a change, with no
// loop pass between, so showing, hiding, moving and resizing must take effect there before the
// call returns.
TEST_F(WindowNativeTest, WindowsAppearWhereTheirGeometrySaysAndFollowChanges)
{
    auto* shell = new TestShell(app.get(), 100, 80, 300, 200);
    auto* frame = new VrComposite(shell, 0, 10, 20, 150, 100);
    auto* child = new VrWindow(frame, 0, 5, 6, 40, 30);
    auto* hidden = new VrWindow(frame, 0, 50, 6, 10, 10);
    // Hidden before the shell is created, so it gets a native window that stays unmapped until
    // show() below.
    hidden->hide();
    realize(shell);

    ServerView top = serverView(shell);
    EXPECT_EQ(top.rootX, 100);
    EXPECT_EQ(top.rootY, 80);
    EXPECT_EQ(top.width, 300);
    EXPECT_EQ(top.height, 200);
    ServerView inner = serverView(child);
    EXPECT_TRUE(inner.viewable);
    EXPECT_EQ(inner.x, 5);
    EXPECT_EQ(inner.y, 6);
    EXPECT_EQ(inner.width, 40);
    EXPECT_EQ(inner.height, 30);
    EXPECT_EQ(inner.rootX, 100 + 10 + 5);
    EXPECT_EQ(inner.rootY, 80 + 20 + 6);
    EXPECT_FALSE(serverView(hidden).mapped);
    EXPECT_EQ(loop->findWindow(child->id()), child) << "the window table knows the native handle";

    child->position(7, 8, 50, 20);
    ServerView moved = serverView(child);
    EXPECT_EQ(moved.x, 7);
    EXPECT_EQ(moved.y, 8);
    EXPECT_EQ(moved.width, 50);
    EXPECT_EQ(moved.height, 20);
    child->move(1, 2);
    EXPECT_EQ(serverView(child).x, 1);
    // The window itself keeps the width of 0, but X refuses a zero size, so the native window gets
    // 1.
    child->resize(0, 9);
    EXPECT_EQ(child->getWidth(), 0);
    EXPECT_EQ(serverView(child).width, 1) << "the server has no empty windows";
    child->hide();
    EXPECT_FALSE(serverView(child).mapped);
    hidden->show();
    EXPECT_TRUE(serverView(hidden).viewable);
    shell->hide();
    EXPECT_FALSE(serverView(shell).mapped);

    // Kept before the deletion, because the window can no longer be asked for its handle
    // afterwards.
    VrId::Handle handle = child->id();
    delete child;
    EXPECT_EQ(loop->findWindow(handle), nullptr);
    XWindowAttributes attributes{};
    XSync(peer.display(), False);
    EXPECT_EQ(XGetWindowAttributes(peer.display(), Window(handle), &attributes), 0) << "the native window went with it";
    delete shell;
}

// A created shell stays off the screen until it is shown; its children are mapped with it.
TEST_F(WindowNativeTest, ShellStaysHiddenUntilShown)
{
    auto* shell = new TestShell(app.get(), 10, 10, 100, 100);
    auto* child = new VrWindow(shell, 0, 3, 4, 20, 20);
    shell->create();
    pump(30);
    EXPECT_FALSE(serverView(shell).mapped);
    // Mapped is a window's own state, while viewable also needs its ancestors mapped, so the child
    // is mapped but not viewable until the shell is shown.
    EXPECT_TRUE(serverView(child).mapped);
    EXPECT_FALSE(serverView(child).viewable);
    shell->show();
    EXPECT_TRUE(pumpUntil([&] { return serverView(child).viewable; }));
    EXPECT_EQ(app->getRootWindow()->id(), VrId::Handle(DefaultRootWindow(peer.display())));
    delete shell;
}

// A child made after its shell was created gets its native window when created itself.
TEST_F(WindowNativeTest, ChildCreatedLaterAndDestroyedEarly)
{
    auto* shell = new TestShell(app.get(), 10, 10, 100, 100);
    realize(shell);
    auto* late = new VrWindow(shell, 0, 3, 4, 20, 20);
    EXPECT_EQ(late->id(), 0u);
    late->create();
    EXPECT_TRUE(pumpUntil([&] { return serverView(late).viewable; }));
    // Destroying removes the native window but not the object: the id returns to 0, the ownership
    // flag is cleared, and the same object can be created again.
    late->destroy();
    EXPECT_EQ(late->id(), 0u);
    EXPECT_EQ(late->getState() & VrWindow::FlagOwnsNative, 0u);
    late->create();
    EXPECT_NE(late->id(), 0u);
    EXPECT_TRUE(late->getState() & VrWindow::FlagOwnsNative);
    delete shell;
}

// Ten recalculations deep in the tree mark every ancestor and cost one layout of the shell
// at the next idle step, which lays the dirty windows out and places them on the server.
TEST_F(WindowNativeTest, RecalcMarksAncestorsAndLaysOutOncePerIdlePass)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 200);
    auto* frame = new VrComposite(shell, 0, 0, 0, 100, 100);
    auto* leaf = new FocusWindow(frame, 1, 1, 10, 10);
    realize(shell);
    // Lets the layout queued by the shell's creation finish, so that the counters start from a
    // settled, clean tree.
    pump(30);
    ASSERT_FALSE(shell->isDirty());
    ASSERT_FALSE(leaf->isDirty());
    shell->layouts = 0;
    leaf->layouts = 0;

    for (int i = 0; i < 10; i++)
        leaf->recalc();
    EXPECT_TRUE(leaf->isDirty());
    EXPECT_TRUE(frame->isDirty());
    EXPECT_TRUE(shell->isDirty());
    EXPECT_EQ(shell->layouts, 0) << "nothing is laid out at once";
    EXPECT_TRUE(loop->hasChore(shell, TestShell::IdLayout));

    pump(50);
    EXPECT_EQ(shell->layouts, 1);
    EXPECT_EQ(leaf->layouts, 1);
    EXPECT_FALSE(leaf->isDirty());
    EXPECT_FALSE(frame->isDirty());
    EXPECT_FALSE(shell->isDirty());

    // Same geometry on a clean window: no request reaches the server and nothing is laid out;
    // a new size is one configure and one layout.
    XSelectInput(peer.display(), Window(leaf->id()), StructureNotifyMask);
    // The result is unused; the call makes a round trip to the server before the geometry calls
    // below, whose notices are to be counted.
    serverView(leaf);
    auto configures = [&] {
        serverView(leaf);
        int n = 0;
        XEvent event;
        // Each match is removed from the queue and the call does not block when none is left, so a
        // count covers the notices since the previous one.
        while (XCheckTypedWindowEvent(peer.display(), Window(leaf->id()), ConfigureNotify, &event))
            n++;
        return n;
    };
    leaf->position(1, 1, 10, 10);
    leaf->move(1, 1);
    leaf->resize(10, 10);
    EXPECT_EQ(configures(), 0);
    EXPECT_EQ(leaf->layouts, 1);
    // One changed value, the width from 10 to 12, is enough for a configure. The layout count goes
    // from 1 to 2 before the loop runs, unlike after recalc(), which waits for the idle step.
    leaf->position(1, 1, 12, 10);
    EXPECT_EQ(configures(), 1);
    EXPECT_EQ(leaf->layouts, 2);
    EXPECT_EQ(serverView(leaf).width, 12);

    // The layout places a window whose size was only stored.
    leaf->setWidth(33);
    // setWidth stored 33 without telling the server, which still has 12 until the layout in the
    // next pump.
    EXPECT_EQ(serverView(leaf).width, 12);
    pump(50);
    EXPECT_EQ(serverView(leaf).width, 33);
    delete shell;
}

// The default size reaches to the far edge of the shown children. The first child ends at 10 + 30
// = 40 across and 5 + 20 = 25 down, the second at 50 + 5 = 55 and 1 + 70 = 71. With both shown the
// result is 55 by 71, and hiding the second leaves 40 by 25. No window is created here, so the
// sums use stored geometry alone.
TEST_F(WindowNativeTest, CompositeDefaultSizesComeFromShownChildren)
{
    auto* shell = new TestShell(app.get(), 0, 0, 200, 200);
    auto* frame = new VrComposite(shell);
    EXPECT_EQ(frame->getDefaultWidth(), 0);
    // The pointer is not kept because the parent owns the child and deletes it along with the
    // shell.
    new VrWindow(frame, 0, 10, 5, 30, 20);
    auto* far = new VrWindow(frame, LayoutFixWidth, 50, 1, 5, 70);
    EXPECT_EQ(frame->getDefaultWidth(), 55);
    EXPECT_EQ(frame->getDefaultHeight(), 71);
    EXPECT_EQ(frame->maxChildWidth(), 5) << "the fixed width counts, the other child's default width is 1";
    far->hide();
    EXPECT_EQ(frame->getDefaultWidth(), 40);
    EXPECT_EQ(frame->getDefaultHeight(), 25);
    auto* root = app->getRootWindow();
    EXPECT_EQ(root->getDefaultWidth(), DisplayWidth(peer.display(), DefaultScreen(peer.display())));
    EXPECT_EQ(root->getWidth(), DisplayWidth(peer.display(), DefaultScreen(peer.display())));
    delete shell;
}

using WindowNativeDeathTest = WindowTest;

TEST_F(WindowNativeDeathTest, ProgrammingErrorsEndTheProgramWithTheirTexts)
{
    // The threadsafe style starts the test program anew for each death check and runs this test up
    // to that statement. The fast style would fork instead, leaving the child sharing the parent's
    // X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* shell = new TestShell(app.get(), 0, 0, 100, 100);
    auto* frame = new VrComposite(shell);
    auto* child = new VrWindow(frame);
    // Must come before realize(), since the check depends on the parent still having no native
    // window.
    EXPECT_DEATH(child->create(), "VrWindow::create: trying to create window before creating parent window.");
    // A window counts as its own descendant here, which would otherwise make a loop in the tree.
    EXPECT_DEATH(frame->reparent(frame, nullptr), "VrComposite::reparent: new parent is child of window.");
    // The text starts with the class of the object, TestShell, although frame's text for the same
    // method starts with VrComposite.
    EXPECT_DEATH(shell->reparent(frame, nullptr), "TestShell::reparent: cannot reparent toplevel window.");
    EXPECT_DEATH(child->setDefaultCursor(nullptr), "VrWindow::setDefaultCursor: NULL cursor argument.");
    uint16_t none = 0;
    EXPECT_DEATH(child->acquireSelection(&none, 0),
                 "VrWindow::acquireSelection: should have at least one type to select.");
    realize(shell);
    // Made after realize(), so its parent and the new parent both exist on the server and the
    // missing native window is its own.
    auto* uncreated = new VrWindow(shell);
    EXPECT_DEATH(uncreated->reparent(frame, nullptr), "VrWindow::reparent: window not created yet.");
    delete shell;
}

// The shape covers exactly the pixels that are not white, as the server reports it.
TEST_F(WindowNativeTest, ShapeFollowsTheNonWhitePixels)
{
    auto* shell = new TestShell(app.get(), 20, 20, 100, 100);
    auto* w = new VrWindow(shell, 0, 10, 10, 4, 2);
    realize(shell);
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u, red = 0xFF0000FFu;
    // Two rows of four, row by row. Pixels 0, 1, 3 and 7 are not white and should be covered.
    const uint32_t pixels[8] = {black, red, white, black, white, white, white, black};
    auto coverage = [&] {
        serverView(w);
        int count = 0, ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(peer.display(), Window(w->id()), ShapeBounding, &count, &ordering);
        // The server may split one area into rectangles in different ways, so the comparison is
        // made pixel by pixel. The pixel at column 3 of row 1 has index 1 * 4 + 3 = 7.
        std::vector<bool> covered(8, false);
        for (int i = 0; i < count; i++)
            for (int yy = rectangles[i].y; yy < rectangles[i].y + rectangles[i].height; yy++)
                for (int xx = rectangles[i].x; xx < rectangles[i].x + rectangles[i].width; xx++)
                    if (yy >= 0 && yy < 2 && xx >= 0 && xx < 4)
                        covered[size_t(yy * 4 + xx)] = true;
        XFree(rectangles);
        return covered;
    };
    w->setShape(pixels, 4, 2);
    std::vector<bool> covered = coverage();
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(covered[i], pixels[i] != white) << i;

    // From an image whose pixels live only on the server after creating it.
    w->clearShape();
    VrImage image(app.get(), nullptr, ImageOwned, 4, 2);
    VrColour* own = image.getData();
    std::copy(pixels, pixels + 8, own);
    // Swapping a black and a white pixel gives a shape unlike the first one, so a leftover of the
    // earlier shape would fail the check.
    std::swap(own[0], own[2]);
    image.create();
    EXPECT_FALSE(image.hasData()) << "the pixels went to the server";
    // With the local copy gone after create(), the pixels have to be fetched back from the server
    // to work out the shape.
    w->setShape(&image);
    covered = coverage();
    // Index 0 now holds white and index 2 the black that was at 0, so pixels 1, 2, 3 and 7 should
    // be covered.
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(covered[i], i != 0 && pixels[i == 2 ? 0 : i] != white) << i;

    w->clearShape();
    serverView(w);
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(peer.display(), Window(w->id()), ShapeBounding, &count, &ordering);
    // A window without a shape reports its plain bounds as one rectangle. The test stops here on
    // another count, because the lines below read the first entry.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rectangles[0].width, 4);
    EXPECT_EQ(rectangles[0].height, 2);
    XFree(rectangles);
    delete shell;
}

TEST_F(WindowNativeTest, CoordinatesTranslateThroughTheScreen)
{
    auto* shell = new TestShell(app.get(), 30, 40, 200, 200);
    auto* a = new VrWindow(shell, 0, 10, 10, 50, 50);
    auto* b = new VrWindow(shell, 0, 100, 60, 50, 50);
    auto* uncreated = new VrWindow(shell, 0, 0, 0, 5, 5);
    realize(shell);
    // realize() created the children too, so this one has to lose its native window again.
    uncreated->destroy();
    int32_t tx = 0, ty = 0;
    b->translateCoordinatesFrom(tx, ty, a, 5, 6);
    // The point goes to the shell's coordinates by adding a's origin and then to b's by
    // subtracting b's origin: 5 + 10 - 100 = -85 and 6 + 10 - 60 = -44. Negative results are valid
    // for a point left of or above the window.
    EXPECT_EQ(tx, 5 + 10 - 100);
    EXPECT_EQ(ty, 6 + 10 - 60);
    a->translateCoordinatesTo(tx, ty, app->getRootWindow(), 0, 0);
    EXPECT_EQ(tx, 30 + 10);
    EXPECT_EQ(ty, 40 + 10);
    a->translateCoordinatesTo(tx, ty, uncreated, 3, 4);
    EXPECT_EQ(tx, 3) << "an uncreated window leaves the coordinates as they were";
    EXPECT_EQ(ty, 4);

    // The screen point 47, 58 less the window's screen origin 40, 50 gives the 7, 8 expected
    // below.
    peer.movePointer(30 + 10 + 7, 40 + 10 + 8);
    int32_t px = 0, py = 0;
    uint32_t buttons = 0;
    EXPECT_EQ(a->getCursorPosition(px, py, buttons), 1);
    EXPECT_EQ(px, 7);
    EXPECT_EQ(py, 8);
    EXPECT_EQ(uncreated->getCursorPosition(px, py, buttons), 0);
    delete shell;
}

// Exposure and update requests paint the window in its background colour.
TEST_F(WindowNativeTest, PaintFillsTheWindowWithItsBackgroundColour)
{
    auto* shell = new TestShell(app.get(), 20, 20, 100, 100);
    auto* w = new VrWindow(shell, 0, 10, 10, 30, 20);
    w->setBackColor(0xFF0000FFu);  // red
    realize(shell);
    auto pixelAt = [&](int px, int py) {
        serverView(w);
        // Reads a single pixel back through the peer's connection. A failed read counts as 0,
        // which matches neither colour, so pumpUntil tries again. The mask drops the bits above
        // the three colour bytes.
        XImage* image = XGetImage(peer.display(), Window(w->id()), px, py, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image)
            XDestroyImage(image);
        return pixel & 0xFFFFFF;
    };
    // The toolkit's colour holds red in its lowest byte and the server's pixel holds it in the
    // highest of the three, so 0xFF0000FF is read back as 0xFF0000.
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(15, 10) == 0xFF0000; })) << std::hex << pixelAt(15, 10);
    w->setBackColor(0xFF00FF00u);  // green
    // Column 29 and row 19 are the last of a 30 by 20 window, so the fill has to reach the far
    // corner.
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(29, 19) == 0x00FF00; })) << std::hex << pixelAt(29, 19);
    // Rectangles reaching past the coordinate range are clipped, never wrapped.
    w->update(INT32_MAX - 5, 0, INT32_MAX, 10);
    w->update(-10, INT32_MAX - 1, 50, INT32_MAX);
    EXPECT_FALSE(w->contains(INT32_MAX - 1, 15));
    // contains() takes the parent's coordinates: from 10, 10 the window covers columns 10 to 39
    // and rows 10 to 29, so 39 is the last column inside and 40 is the first outside.
    EXPECT_TRUE(w->contains(39, 29));
    EXPECT_FALSE(w->contains(40, 29));
    pump(20);
    delete shell;
}

// A child moved into another parent moves on the server too.
TEST_F(WindowNativeTest, ReparentMovesTheNativeWindow)
{
    auto* shell = new TestShell(app.get(), 20, 20, 200, 100);
    auto* left = new VrComposite(shell, 0, 0, 0, 100, 100);
    auto* right = new VrComposite(shell, 0, 100, 0, 100, 100);
    auto* w = new FocusWindow(left, 5, 5, 10, 10);
    auto* other = new VrWindow(right, 0, 50, 50, 10, 10);
    realize(shell);
    // The focus is set while the window is still under left, so the move has to clear it there and
    // set it in right.
    w->setFocus();
    // The second argument is the sibling to be placed before, which is why w becomes right's first
    // child.
    w->reparent(right, other);
    EXPECT_EQ(w->getParent(), right);
    EXPECT_EQ(w->getOwner(), right);
    EXPECT_EQ(right->getFirst(), w);
    EXPECT_EQ(left->getFirst(), nullptr);
    EXPECT_EQ(right->getFocus(), w) << "the focus follows the window";
    EXPECT_EQ(left->getFocus(), nullptr);
    // The offset of 5 within the parent is kept, so the screen position goes from 20 + 0 + 5 = 25
    // to 20 + 100 + 5 = 125.
    EXPECT_EQ(serverView(w).rootX, 20 + 100 + 5);
    Window rootReturn = None, parentReturn = None;
    Window* children = nullptr;
    unsigned count = 0;
    // Asks the server for the parent, since the toolkit's own links could be right while the
    // native window had stayed behind. The list of children belongs to the caller and is null when
    // there are none.
    XQueryTree(peer.display(), Window(w->id()), &rootReturn, &parentReturn, &children, &count);
    if (children)
        XFree(children);
    EXPECT_EQ(parentReturn, Window(right->id()));
    delete shell;
}
