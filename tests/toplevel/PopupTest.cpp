// Pop-ups on a real X server: placement inside the work area, closing on Escape, on a press
// outside and along a chain of nested pop-ups, stacking of the children and the border.
#include "ToplevelFixture.h"

#include "VrEventRecord.h"
#include "VrKeys.h"
#include "VrMainWindow.h"
#include "VrMenuPane.h"
#include "VrPopup.h"

namespace {

// Each test opens pop-ups owned by one shown main window and compares their geometry, the loop's
// list of shown pop-ups and the pointer grab with fixed numbers. Input takes two routes: events
// made through peer travel by the X server, so their effect is awaited with runUntil, while
// messages passed straight to handle() are checked on the next line. The items placed in a pop-up
// only report a preferred size and accept the focus, which makes the packed sizes predictable. A
// test deletes the pop-ups it made before the fixture deletes their owner.
class Item : public VrWindow {
public:
    Item(VrWindow* parent, uint32_t opts, int32_t w, int32_t h) : VrWindow(parent, opts), preferredWidth(w), preferredHeight(h) {}
    bool canFocus() const override { return true; }
    int32_t getDefaultWidth() override { return preferredWidth; }
    int32_t getDefaultHeight() override { return preferredHeight; }
    int32_t preferredWidth;
    int32_t preferredHeight;
};

std::string hexId(VrId::Handle handle)
{
    // A 64-bit handle needs at most 19 characters here: the prefix, sixteen digits and the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(handle));
    return text;
}

} // namespace

class PopupTest : public ToplevelTest {
protected:
    void SetUp() override
    {
        ToplevelTest::SetUp();
        // The owner covers 100 to 399 across and 100 to 299 down, so a pop-up opened at 500, 500
        // lies clear of it.
        main = new VrMainWindow(app.get(), "owner", nullptr, nullptr, DecorAll, 100, 100, 300, 200);
        main->create();
        main->show(PlacementDefault);
        pumpIdle();
    }
    void TearDown() override
    {
        // The window was built on app, so it goes before the base class tears down its own part.
        delete main;
        ToplevelTest::TearDown();
    }

    // A column pop-up of two items, 60 x 20 each, with a one-pixel raised border.
    VrPopup* makePopup(uint32_t opts = FrameRaised)
    {
        // With the default frame the packed size is 62 x 42: 60 plus two border pixels across, and
        // 20 + 20 plus two down. The caller owns the result and deletes it while main still
        // exists.
        auto* popup = new VrPopup(main, opts);
        new Item(popup, 0, 60, 20);
        new Item(popup, 0, 60, 20);
        popup->create();
        return popup;
    }

    VrMainWindow* main = nullptr;
};

TEST_F(PopupTest, OpenedNearTheEdgeLiesInsideTheWorkArea)
{
    struct Case {
        int32_t x, y, w, h;
        int32_t wantX, wantY, wantW, wantH;
    };
    // The work area is the whole 1280 x 1024 screen; w or h of 1 or less takes the default size.
    const Case cases[] = {
        {1270, 100, 100, 50, 1180, 100, 100, 50},
        {-40, 1000, 100, 50, 0, 974, 100, 50},
        {10, 10, 1400, 50, 0, 10, 1400, 50},
        {1275, 1020, 0, 1, 1218, 982, 62, 42},
    };
    // In the first row 1270 + 100 passes the right edge, so x becomes 1280 - 100 = 1180. The third
    // is wider than the screen and keeps its width, with the left edge held at 0. The last falls
    // back to 62 x 42 and ends at 1280 - 62 = 1218 and 1024 - 42 = 982.
    for (const Case& c : cases) {
        VrPopup* popup = makePopup();
        popup->popup(nullptr, c.x, c.y, c.w, c.h);
        EXPECT_EQ(popup->getX(), c.wantX);
        EXPECT_EQ(popup->getY(), c.wantY);
        EXPECT_EQ(popup->getWidth(), c.wantW);
        EXPECT_EQ(popup->getHeight(), c.wantH);
        // The getters above give the toolkit's own record; xwininfo asks the server, so a move
        // that was recorded but not carried out would show here. Override redirect keeps a window
        // manager from placing the pop-up itself.
        std::string info = commandOutput("xwininfo -id " + hexId(popup->id()));
        EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
        EXPECT_EQ(field(info, "Absolute upper-left X:"), c.wantX) << info;
        EXPECT_EQ(field(info, "Absolute upper-left Y:"), c.wantY) << info;
        popup->popdown();
        delete popup;
    }
}

TEST_F(PopupTest, EscapeClosesIt)
{
    VrPopup* popup = makePopup();
    popup->popup(nullptr, 500, 500);
    pumpIdle();
    EXPECT_EQ(loop->activePopup(), popup);
    EXPECT_FALSE(peer.pointerFree()) << "an open pop-up holds the pointer";
    peer.tap(VrKey::Escape);
    // The key comes back as an event from the server, so the loop has to run before the pop-up can
    // react.
    EXPECT_TRUE(runUntil([&] { return !popup->isShown(); }));
    EXPECT_EQ(loop->activePopup(), nullptr);
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
    delete popup;
}

TEST_F(PopupTest, PressOutsideClosesItAndPressInsideDoesNot)
{
    VrPopup* popup = makePopup();
    popup->popup(nullptr, 500, 500);
    pumpIdle();
    // Over the pop-up the grab is given up, so the press goes to the item under the pointer.
    peer.movePointer(530, 510);
    // The pop-up covers 500 to 561 across and 500 to 541 down, so 530, 510 is on the first item.
    // The click has to wait until the grab is gone, or it would test the grabbed case instead.
    EXPECT_TRUE(runUntil([&] { return !popup->grabbed(); }));
    peer.click(1);
    pumpIdle();
    // Proving that nothing happens means letting the limit run out, hence the short one.
    EXPECT_FALSE(runUntil([&] { return !popup->isShown(); }, 300)) << "a click on an item keeps it open";
    // Leaving it, the pop-up takes the grab back, so the press elsewhere comes to it.
    peer.movePointer(20, 20);
    // The point 20, 20 is outside both the pop-up and its owner, so only the grab can bring the
    // press here. Clicking before it is back would lose the press.
    EXPECT_TRUE(runUntil([&] { return popup->grabbed(); }));
    peer.click(1);
    EXPECT_TRUE(runUntil([&] { return !popup->isShown(); }));
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));
    delete popup;
}

TEST_F(PopupTest, NestedPopupsCloseAsAChain)
{
    VrPopup* outer = makePopup();
    VrPopup* inner = makePopup();
    VrPopup* innermost = makePopup();
    // The pop-ups are 62 wide and open 70 apart, so they do not overlap. The innermost is opened
    // by an item inside inner rather than by inner itself, so closing the chain has to climb from
    // that item to the pop-up around it.
    outer->popup(nullptr, 400, 400);
    inner->popup(outer, 470, 400);
    innermost->popup(inner->getFirst(), 540, 400);
    pumpIdle();
    EXPECT_EQ(loop->activePopup(), innermost);
    EXPECT_EQ(innermost->getGrabOwner(), inner->getFirst());
    peer.tap(VrKey::Escape);
    EXPECT_TRUE(runUntil([&] { return !outer->isShown() && !inner->isShown() && !innermost->isShown(); }));
    EXPECT_EQ(loop->activePopup(), nullptr);
    EXPECT_TRUE(runUntil([&] { return peer.pointerFree(); }));

    // Taking the outer one down directly takes down what it opened too.
    outer->popup(nullptr, 400, 400);
    inner->popup(outer, 470, 400);
    // No event is involved, so inner must be hidden by the time the call returns.
    outer->popdown();
    EXPECT_FALSE(inner->isShown());
    EXPECT_EQ(loop->activePopup(), nullptr);

    // A pop-up whose opener is deleted is left with itself as its grab owner.
    outer->popup(nullptr, 400, 400);
    inner->popup(outer, 470, 400);
    delete outer;
    EXPECT_FALSE(inner->isShown());
    // Had inner kept the deleted outer as its owner, its next use of the grab owner would follow a
    // dangling pointer.
    EXPECT_EQ(inner->getGrabOwner(), inner);
    delete inner;
    delete innermost;
    EXPECT_EQ(loop->activePopup(), nullptr);
}

TEST_F(PopupTest, DragReleaseAndLostGrabCloseIt)
{
    VrPopup* popup = makePopup();
    VrEventRecord release;
    release.type = MsgLeftButtonRelease;
    popup->popup(nullptr, 300, 300);
    popup->handle(nullptr, vrSelector(MsgLeftButtonRelease, 0), &release);
    EXPECT_TRUE(popup->isShown()) << "a plain click's release keeps it";
    // Only this flag differs from the release before, so it alone decides between staying open and
    // closing.
    release.moved = true;
    popup->handle(nullptr, vrSelector(MsgLeftButtonRelease, 0), &release);
    EXPECT_FALSE(popup->isShown()) << "a release after dragging closes it";

    popup->popup(nullptr, 300, 300);
    popup->handle(nullptr, vrSelector(MsgUngrabbed, 0), &release);
    EXPECT_FALSE(popup->isShown());
    EXPECT_FALSE(popup->grabbed());
    delete popup;
}

TEST_F(PopupTest, ShownListIgnoresRepeatedShowAndHide)
{
    VrPopup* first = makePopup();
    VrPopup* second = makePopup();
    first->show();
    second->show();
    // Linking a pop-up that is already at the head a second time could make it its own neighbour;
    // the links checked below show that the order is still second, then first.
    second->show();
    EXPECT_EQ(loop->activePopup(), second);
    EXPECT_EQ(second->getNextActive(), first);
    EXPECT_EQ(first->getPrevActive(), second);
    first->hide();
    first->hide();
    EXPECT_EQ(loop->activePopup(), second);
    EXPECT_EQ(second->getNextActive(), nullptr);
    second->hide();
    EXPECT_EQ(loop->activePopup(), nullptr);
    delete first;
    delete second;
}

TEST_F(PopupTest, ChildrenStretchWithTheRemainderHandedOut)
{
    auto* row = new VrPopup(main, PopupHorizontal);
    auto* a = new Item(row, LayoutFillX, 0, 10);
    auto* b = new Item(row, LayoutFillX, 0, 10);
    auto* c = new Item(row, LayoutFillX, 0, 10);
    row->create();
    // The width of 100 does not divide by three: the children get 33, 33 and 34, so the last
    // starts at 66 and no pixel stays uncovered. No frame is asked for, and the full 20 pixels of
    // height go to the children.
    row->popup(nullptr, 10, 10, 100, 20);
    pumpIdle();
    EXPECT_EQ(a->getWidth(), 33);
    EXPECT_EQ(b->getWidth(), 33);
    EXPECT_EQ(c->getWidth(), 34);
    EXPECT_EQ(c->getX(), 66);
    EXPECT_EQ(a->getHeight(), 20);
    row->popdown();
    delete row;

    auto* column = new VrPopup(main, uint32_t(FrameThickSunken) | PackUniformHeight | PopupShrinkWrap);
    new Item(column, 0, 30, 10);
    new Item(column, 0, 50, 25);
    column->create();
    // Shrink wrap overrides the 500 x 500 asked for. Uniform height gives both items the taller
    // 25, and the thick frame takes 2 pixels a side: 50 + 4 across, 2 * 25 + 4 down, with the
    // second item at 2 + 25 = 27.
    column->popup(nullptr, 10, 10, 500, 500);
    EXPECT_EQ(column->getWidth(), 50 + 4);
    EXPECT_EQ(column->getHeight(), 2 * 25 + 4);
    EXPECT_EQ(column->getFirst()->getY(), 2);
    EXPECT_EQ(column->getLast()->getY(), 27);
    column->popdown();
    delete column;
}

TEST_F(PopupTest, FocusWrapsDownAColumnOnly)
{
    VrPopup* popup = makePopup();
    popup->popup(nullptr, 300, 300);
    popup->getLast()->setFocus();
    // An answer of 1 means the message was used, 0 that it was left alone; Right and Next get 0
    // because only Up and Down run along a column.
    EXPECT_EQ(popup->handle(nullptr, vrSelector(MsgFocusDown, 0), nullptr), 1);
    EXPECT_EQ(popup->getFocus(), popup->getFirst());
    EXPECT_EQ(popup->handle(nullptr, vrSelector(MsgFocusRight, 0), nullptr), 0);
    EXPECT_EQ(popup->handle(nullptr, vrSelector(MsgFocusNext, 0), nullptr), 0);
    popup->popdown();
    delete popup;
}

TEST_F(PopupTest, BorderPixelsOfTheMenuPane)
{
    // A sunken style asked of a menu pane still gives the thick raised border, not the ridge.
    auto* pane = new VrMenuPane(main, FrameSunken);
    EXPECT_EQ(pane->getOptions() & FrameStyleMask, uint32_t(FrameThickRaised));
    EXPECT_EQ(pane->getBorderWidth(), 2);
    pane->create();
    pane->popup(nullptr, 600, 300, 40, 30);
    pumpIdle();
    // The pixels are read back from the window, so pending painting has to be finished first.
    loop->flushPaints();
    const VrTestPixels pixels = read(pane, 0, 0, 40, 30);
    ASSERT_EQ(pixels.colours.size(), 40u * 30u);
    // Colours without their alpha, which the window does not keep.
    auto rgb = [&](int px, int py) { return pixels.at(px, py) & 0xFFFFFFu; };
    auto rgbOf = [](VrColour colour) { return colour & 0xFFFFFFu; };
    // The pane is 40 x 30, so column 39 and row 29 are its outermost right and bottom lines and
    // row 28 is the inner bottom line. Top left goes from base to highlight, bottom from shadow to
    // border, and 20, 15 is plain background because the pane has no items.
    EXPECT_EQ(rgb(0, 0), rgbOf(app->getBaseColor()));
    EXPECT_EQ(rgb(1, 1), rgbOf(app->getHiliteColor()));
    EXPECT_EQ(rgb(5, 28), rgbOf(app->getShadowColor()));
    EXPECT_EQ(rgb(5, 29), rgbOf(app->getBorderColor()));
    EXPECT_EQ(rgb(39, 5), rgbOf(app->getBorderColor()));
    EXPECT_EQ(rgb(20, 15), rgbOf(pane->getBackColor()));
    pane->popdown();
    delete pane;
}
