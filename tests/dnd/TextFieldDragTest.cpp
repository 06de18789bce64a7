// Text fields as drag sources and drop targets with the pointer moved through XTest: a press
// in the selection starts a drag only from the drag threshold on, the text is copied into
// another field or moved with Shift, the drop caret follows the pointer, and Escape or a field
// deleted by the drop ends the drag cleanly.
#include "DragDropFixture.h"

#include "VrEventLoop.h"
#include "VrKeys.h"
#include "VrRegistry.h"
#include "VrTextField.h"
#include "platform/VrPlatform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace {

class TextFieldDragTest : public DragDropTest {
protected:
    static constexpr int FieldHeight = 32;

    explicit TextFieldDragTest(Start start = Start::InSetUp) : DragDropTest(start) {}

    void makeFields()
    {
        sourceShell = new VrTopWindow(app.get(), "From", nullptr, nullptr, DecorAll, 20, 20, 220, 60);
        from = new VrTextField(sourceShell, 20, nullptr, 0, 0x33C, 10, 10, 200, FieldHeight, 2, 2, 2, 2);
        zoneShell = new VrTopWindow(app.get(), "Into", nullptr, nullptr, DecorAll, 300, 20, 220, 60);
        into = new VrTextField(zoneShell, 20, nullptr, 0, 0x33C, 10, 10, 200, FieldHeight, 2, 2, 2, 2);
        from->setText("alpha beta gamma");
        into->setText("0123 4567");
        ASSERT_NO_FATAL_FAILURE(realizeAll());
    }

    // Selects "beta" in the source field, as a drag across it would.
    void selectBeta()
    {
        from->setAnchorPos(6);
        from->setCursorPos(10);
        from->acquireSelection(&VrWindow::textType, 1);
        settle();
        ASSERT_TRUE(from->hasSelection());
    }

    // The names of the types the drag from the source field announces, in order.
    std::vector<std::string> announcedTypes()
    {
        std::vector<std::string> names;
        Display* display = peer.display();
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, Window(from->id()), XInternAtom(display, "XdndTypeList", False), 0, 64, False,
                           XA_ATOM, &actual, &format, &count, &after, &data);
        for (unsigned long i = 0; data && i < count; ++i) {
            char* name = XGetAtomName(display, reinterpret_cast<Atom*>(data)[i]);
            names.emplace_back(name ? name : "");
            XFree(name);
        }
        if (data)
            XFree(data);
        return names;
    }

    int betaX() const { return (from->indexToX(6) + from->indexToX(10)) / 2; }

    // Presses in the middle of the selection, coming from afar, so that the press starts a
    // click sequence of its own.
    void pressInBeta()
    {
        moveTo(from, 2, 2);
        moveTo(from, betaX(), FieldHeight / 2);
        button(true, 1);
    }

    // Moves over the target field in steps a hand would take, ending at the point.
    void moveOver(VrTextField* field, int x)
    {
        for (int step = 3; step >= 0; --step) {
            app->platform()->sync();
            peer.movePointerIn(field->id(), x + step * 5, FieldHeight / 2);
            pump(30);
        }
        settle();
    }

    void releaseDrag()
    {
        button(false, 1);
        ASSERT_TRUE(pumpUntil([&] { return !from || !from->isDragging(); }, 8000)) << "the drag never ended";
        settle();
    }

    // Checks that a press in the selection stays a click below the threshold and becomes a
    // drag at it.
    void checkThreshold(int threshold)
    {
        ASSERT_NO_FATAL_FAILURE(makeFields());
        ASSERT_NO_FATAL_FAILURE(selectBeta());
        ASSERT_NO_FATAL_FAILURE(pressInBeta());
        moveTo(from, betaX() + threshold - 1, FieldHeight / 2);
        settle();
        EXPECT_FALSE(from->isDragging()) << "a drag began short of the threshold";
        button(false, 1);
        settle();
        // The click put the cursor where it was pressed and took the selection away.
        EXPECT_FALSE(from->hasSelection());
        EXPECT_EQ(from->getCursorPos(), from->xToIndex(betaX()));

        ASSERT_NO_FATAL_FAILURE(selectBeta());
        ASSERT_NO_FATAL_FAILURE(pressInBeta());
        moveTo(from, betaX(), FieldHeight / 2 + threshold);
        EXPECT_TRUE(pumpUntil([&] { return from->isDragging(); })) << "no drag at the threshold";
        // Dropped on its own text: nothing changes.
        ASSERT_NO_FATAL_FAILURE(releaseDrag());
        EXPECT_STREQ(from->getText().text(), "alpha beta gamma");
    }

    VrTextField* from = nullptr;
    VrTextField* into = nullptr;
};

class TextFieldDragSettingTest : public TextFieldDragTest {
protected:
    TextFieldDragSettingTest() : TextFieldDragTest(Start::ByTest) {}
};

} // namespace

TEST_F(TextFieldDragTest, PressInTheSelectionDragsFromTheDefaultThresholdOn)
{
    ASSERT_EQ(app->getDragDelta(), 6);
    checkThreshold(6);
}

TEST_F(TextFieldDragSettingTest, PressInTheSelectionDragsFromTheStoredThresholdOn)
{
    app->reg().writeIntEntry("SETTINGS", "dragdelta", 12);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(app->getDragDelta(), 12);
    checkThreshold(12);
}

TEST_F(TextFieldDragTest, SelectedTextIsCopiedOrWithShiftMovedIntoAnotherField)
{
    ASSERT_NO_FATAL_FAILURE(makeFields());
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    // Past the end of the text: the drop goes at the end.
    moveOver(into, into->getWidth() - 8);
    EXPECT_TRUE(from->isDragging());
    EXPECT_EQ(announcedTypes(), (std::vector<std::string>{"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}));
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    EXPECT_STREQ(into->getText().text(), "0123 4567beta");
    EXPECT_STREQ(from->getText().text(), "alpha beta gamma");

    // Shift held while the pointer moves: a move, and the source lets the text go.
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    peer.key(VrKey::Shift_L, true);
    moveOver(into, 4);
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    peer.key(VrKey::Shift_L, false);
    EXPECT_STREQ(into->getText().text(), "beta0123 4567beta");
    EXPECT_TRUE(pumpUntil([&] { return from->getText() == VrString("alpha  gamma"); }))
        << from->getText().text();
}

TEST_F(TextFieldDragTest, TextMovedWithinItsOwnFieldLandsAtTheDropPoint)
{
    ASSERT_NO_FATAL_FAILURE(makeFields());
    // After its own place: in at the end, out of the middle.
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    peer.key(VrKey::Shift_L, true);
    moveOver(from, from->getWidth() - 8);
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    peer.key(VrKey::Shift_L, false);
    EXPECT_TRUE(pumpUntil([&] { return from->getText() == VrString("alpha  gammabeta"); })) << from->getText().text();

    // Before its own place: the text it leaves has moved on by what came in.
    from->setText("alpha beta gamma");
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    peer.key(VrKey::Shift_L, true);
    moveOver(from, from->indexToX(0) + 1);
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    peer.key(VrKey::Shift_L, false);
    EXPECT_TRUE(pumpUntil([&] { return from->getText() == VrString("betaalpha  gamma"); })) << from->getText().text();
}

TEST_F(TextFieldDragTest, DropCaretFollowsThePointerAndGoesWithTheDrag)
{
    ASSERT_NO_FATAL_FAILURE(makeFields());
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    // The caret's top bar, five pixels wide around its stroke, lies above the text.
    auto caretAt = [&](int index) {
        VrTestPixels pixels = read(into);
        const int x = into->indexToX(index);
        for (int y = 0; y < 6; y++) {
            bool bar = true;
            for (int dx = -3; dx <= 1; dx++)
                bar = bar && colourRed(pixels.at(x + dx, y)) < 80;
            if (bar)
                return true;
        }
        return false;
    };
    for (int index : {2, 7}) {
        SCOPED_TRACE(index);
        int x = (into->indexToX(index - 1) + into->indexToX(index)) / 2 + 1;
        ASSERT_EQ(into->xToIndex(x), index);
        moveOver(into, x);
        EXPECT_TRUE(caretAt(index));
        EXPECT_FALSE(caretAt(index == 2 ? 7 : 2));
    }
    EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Copy; }));
    peer.tap(VrKey::Escape);
    EXPECT_TRUE(pumpUntil([&] { return !from->isDragging(); })) << "Escape did not end the drag";
    EXPECT_TRUE(pumpUntil([&] { return pointerBadge() == Badge::Plain; })) << "the drag's pointer stayed";
    settle();
    EXPECT_FALSE(caretAt(7)) << "the drop caret stayed after the drag left";
    button(false, 1);
    settle();
    EXPECT_STREQ(into->getText().text(), "0123 4567");
    EXPECT_STREQ(from->getText().text(), "alpha beta gamma");
}

TEST_F(TextFieldDragTest, SourceFieldDeletedByTheDropEndsTheDragCleanly)
{
    ASSERT_NO_FATAL_FAILURE(makeFields());
    Reactor reactor;
    reactor.react = [&](VrObject*, VrSelector selector, void*) -> int32_t {
        if (vrSelectorType(selector) == MsgChanged && from) {
            delete from;
            from = nullptr;
        }
        return 0;
    };
    into->setTarget(&reactor);
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    peer.key(VrKey::Shift_L, true);
    moveOver(into, 4);
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    peer.key(VrKey::Shift_L, false);
    EXPECT_EQ(from, nullptr);
    EXPECT_STREQ(into->getText().text(), "beta0123 4567");
    EXPECT_EQ(loop->dragSource(), nullptr);
    into->setTarget(nullptr);
}

TEST_F(TextFieldDragTest, DragRestingAtAnEdgeScrollsTheTextOnTheLoopsTimer)
{
    ASSERT_NO_FATAL_FAILURE(makeFields());
    into->setText("0123456789 abcdefghij klmnopqrst uvwxyz ABCDEFGHIJ KLMNOPQRST");
    settle();
    ASSERT_EQ(into->getShift(), 0);
    ASSERT_GT(into->indexToX(into->getText().length()), into->getWidth()) << "the text must not fit";
    freezeClock();
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    moveOver(into, into->getWidth() - 5);
    const int32_t rested = into->getShift();
    passTime(int(app->getScrollDelay()) - 1);
    EXPECT_EQ(into->getShift(), rested) << "scrolled before the scroll delay";
    passTime(1);
    EXPECT_LT(into->getShift(), rested) << "no scroll after the scroll delay";
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const int32_t before = into->getShift();
        passTime(int(app->getScrollSpeed()));
        EXPECT_LT(into->getShift(), before) << "no further scroll at the scroll speed";
    }

    // Away from the edge the scrolling stops.
    moveOver(into, into->getWidth() / 2);
    const int32_t still = into->getShift();
    passTime(int(app->getScrollSpeed()) * 5);
    EXPECT_EQ(into->getShift(), still);

    // The drop goes in at the character under the pointer in the scrolled text.
    const int32_t at = into->xToIndex(into->getWidth() / 2);
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    EXPECT_STREQ(into->getText().mid(at, 4).text(), "beta");
}

TEST_F(TextFieldDragTest, ScrollingStopsAtTheEndOfTheTextAndWhenTheFieldGoes)
{
    ASSERT_NO_FATAL_FAILURE(makeFields());
    into->setText("0123456789 abcdefghij klmnopqrst uvwxyz");
    settle();
    freezeClock();
    ASSERT_NO_FATAL_FAILURE(selectBeta());
    ASSERT_NO_FATAL_FAILURE(pressInBeta());
    // At the left edge of a text that starts there nothing moves, and the timer is not kept.
    moveOver(into, 3);
    passTime(int(app->getScrollDelay() + app->getScrollSpeed() * 3));
    EXPECT_EQ(into->getShift(), 0);
    // At the right edge it scrolls to the end and stops there.
    moveOver(into, into->getWidth() - 5);
    passTime(int(app->getScrollDelay() + app->getScrollSpeed() * 40));
    const int32_t end = into->getShift();
    EXPECT_LT(end, 0);
    EXPECT_LE(into->indexToX(into->getText().length()), into->getWidth());
    passTime(int(app->getScrollSpeed()) * 3);
    EXPECT_EQ(into->getShift(), end);

    // The field deleted while the drag rests at its edge: the next step finds no target.
    moveOver(into, 100);
    moveOver(into, 4);
    delete zoneShell;
    zoneShell = nullptr;
    into = nullptr;
    passTime(int(app->getScrollDelay() + app->getScrollSpeed() * 3));
    ASSERT_NO_FATAL_FAILURE(releaseDrag());
    EXPECT_STREQ(from->getText().text(), "alpha beta gamma");
}
