// Scroll bars on a real server: the thumb dragged with the pointer, a click in the trough, an
// arrow held on a clock the test moves, the wheel, and the scroll area showing bars only when
// its content does not fit.
#include "FileListFixture.h"

#include "VrScrollArea.h"
#include "VrScrollBar.h"

namespace {

class ScrollBarTest : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the shell would be built on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        recorder.loop = loop;
        top = shell(200, 260);
        bar = new VrScrollBar(top, &recorder, 9, ScrollBarVertical | Placed, 10, 10, 15, 215);
        bar->setRange(1000);
        bar->setPage(100);
        bar->setLine(10);
        realize(top);
    }

    VrTestRecorder recorder;
    VrTopWindow* top = nullptr;
    VrScrollBar* bar = nullptr;
};

// A content that only says how large it is.
class SizedArea : public VrScrollArea {
public:
    // The area is fixed at 100 x 100; only the content size varies, and the overrides hand it to
    // the layout.
    SizedArea(VrWindow* parent, int32_t w, int32_t h) : VrScrollArea(parent, 0x33C, 0, 0, 100, 100), contentW(w), contentH(h)
    {
    }
    int32_t getContentWidth() override { return contentW; }
    int32_t getContentHeight() override { return contentH; }
    int32_t contentW;
    int32_t contentH;
};

} // namespace

TEST_F(ScrollBarTest, GeometryFollowsRangePageAndPosition)
{
    // 215 long: arrows of 15, a trough of 185 and a thumb of a tenth of it.
    EXPECT_EQ(bar->thumbLength(), 18);
    // The trough starts after the 15-pixel arrow. Positions 0 to 900 map onto the 185 - 18 = 167
    // pixels the thumb can travel.
    EXPECT_EQ(bar->thumbStart(), 15);
    bar->setPosition(900);
    EXPECT_EQ(bar->thumbStart(), 15 + 185 - 18);
    bar->setPosition(5000);
    EXPECT_EQ(bar->getPosition(), 900) << "clamped to range - page";
    bar->setPosition(-3);
    EXPECT_EQ(bar->getPosition(), 0);
    EXPECT_EQ(bar->partAt(7, 3), VrScrollBar::Part::DecreaseArrow);
    EXPECT_EQ(bar->partAt(7, 210), VrScrollBar::Part::IncreaseArrow);
    EXPECT_EQ(bar->partAt(7, 20), VrScrollBar::Part::Thumb);
    EXPECT_EQ(bar->partAt(7, 100), VrScrollBar::Part::TroughAfter);
    // A range below the page leaves no position but 0.
    bar->setRange(50);
    EXPECT_EQ(bar->getPosition(), 0);
    EXPECT_EQ(bar->thumbLength(), 185) << "everything shown: the thumb fills the trough";
}

TEST_F(ScrollBarTest, DraggingTheThumbReportsChangesThenTheEnd)
{
    // The thumb covers 15 to 32 at position 0, so y = 20 grabs it 5 pixels below its top.
    moveTo(bar, 7, 20);
    button(true);
    for (int y = 40; y <= 120; y += 20)
        moveTo(bar, 7, y);
    button(false);
    const std::vector<intptr_t> changes = recorder.values(MsgChanged);
    // Must stay an ASSERT: back() below is undefined on an empty vector.
    ASSERT_FALSE(changes.empty());
    for (size_t i = 1; i < changes.size(); i++)
        EXPECT_GT(changes[i], changes[i - 1]) << "the thumb follows the pointer down";
    // 100 pixels of travel over 167 map to 900 positions.
    EXPECT_NEAR(double(bar->getPosition()), 100.0 * 900 / 167, 6.0);
    ASSERT_EQ(recorder.count(MsgCommand), 1) << "one command at the end of the drag";
    EXPECT_EQ(recorder.commands().back(), bar->getPosition());
    EXPECT_EQ(changes.back(), bar->getPosition());
    // The thumb is drawn where the position says: the light trough shows above it.
    const VrTestPixels pixels = read(bar);
    const int32_t thumb = bar->thumbStart();
    EXPECT_EQ(pixels.at(7, thumb - 3), app->getHiliteColor());
    EXPECT_NE(pixels.at(7, thumb + bar->thumbLength() / 2), app->getHiliteColor());
}

TEST_F(ScrollBarTest, TroughClickPagesTowardsThePointer)
{
    // With the clock stopped no repeat can come due between press and release, so one click is
    // exactly one page.
    freezeClock();
    moveTo(bar, 7, 150);
    button(true);
    button(false);
    EXPECT_EQ(bar->getPosition(), 100);
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{100});
    bar->setPosition(500);
    recorder.got.clear();
    // At position 500 the thumb starts at 107, so y = 30 lies in the trough before it and the page
    // goes backwards.
    moveTo(bar, 7, 30);
    button(true);
    button(false);
    EXPECT_EQ(bar->getPosition(), 400);
    EXPECT_EQ(recorder.commands(), std::vector<intptr_t>{400});
}

TEST_F(ScrollBarTest, HeldTroughStopsWhenTheThumbReachesThePointer)
{
    freezeClock();
    moveTo(bar, 7, 120);
    peer.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return bar->getPosition() == 100; }));
    // Enough time for some twenty repeats, so it is the thumb's arrival and not the clock that
    // ends the paging. At 400 the thumb covers 89 to 106, still short of 120.
    passTime(app->getScrollDelay() + 20 * app->getScrollSpeed());
    button(false);
    // At position 500 the thumb (15 + 167 * 500 / 900 = 107, 18 long) covers the pointer.
    EXPECT_EQ(bar->getPosition(), 500);
    EXPECT_EQ(recorder.count(MsgCommand), 5);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfterTheDelayAtTheSpeed)
{
    moveTo(bar, 7, 210);
    freezeClock();
    const int64_t pressed = loop->now();
    peer.button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return bar->getPosition() == 10; })) << "one line at the press";
    passTime(int(app->getScrollDelay()) - 1);
    EXPECT_EQ(bar->getPosition(), 10) << "nothing more before the delay";
    // The first repeat falls due at the delay and three more follow at the speed: 10 + 4 * 10 =
    // 50.
    passTime(1 + 3 * int(app->getScrollSpeed()));
    button(false);
    passTime(1000);
    EXPECT_EQ(bar->getPosition(), 50);
    const std::vector<int64_t> times = recorder.times(MsgCommand);
    ASSERT_EQ(times.size(), 5u);
    // The loop counts in microseconds, the delay and speed in milliseconds.
    EXPECT_EQ(times[1] - pressed, int64_t(app->getScrollDelay()) * 1000);
    for (size_t i = 2; i < times.size(); i++)
        EXPECT_EQ(times[i] - times[i - 1], int64_t(app->getScrollSpeed()) * 1000);
    EXPECT_EQ(recorder.commands(), (std::vector<intptr_t>{10, 20, 30, 40, 50}));
}

TEST_F(ScrollBarTest, WheelMovesByLinesEachNotch)
{
    moveTo(bar, 7, 100);
    // Buttons 5 and 4 are the wheel's down and up notches in X11. A notch moves several lines but
    // sends one command.
    peer.click(5);
    ASSERT_TRUE(pumpUntil([&] { return bar->getPosition() != 0; }));
    EXPECT_EQ(bar->getPosition(), app->getWheelLines() * 10);
    peer.click(4);
    ASSERT_TRUE(pumpUntil([&] { return bar->getPosition() == 0; }));
    EXPECT_EQ(recorder.count(MsgCommand), 2);
}

TEST_F(ScrollBarTest, AreaShowsBarsOnlyForContentThatOverflows)
{
    // At 85 x 101 the vertical bar leaves 85 columns, just enough. At 90 x 101 the same bar hides
    // 5 columns, which brings the horizontal one too.
    struct Case {
        int32_t w, h;
        bool horizontal, vertical;
    };
    // 100 x 100: a bar takes 15, so that one bar can bring the other.
    const Case cases[] = {
        {100, 100, false, false},
        {101, 50, true, false},
        {50, 101, false, true},
        {85, 101, false, true},
        {90, 101, true, true},
        {101, 90, true, true},
        {90, 95, false, false},
        {300, 300, true, true},
    };
    for (const Case& c : cases) {
        auto* area = new SizedArea(top, c.w, c.h);
        area->create();
        area->layout();
        EXPECT_EQ(area->horizontalScrollBar()->isShown(), c.horizontal) << c.w << " x " << c.h;
        EXPECT_EQ(area->verticalScrollBar()->isShown(), c.vertical) << c.w << " x " << c.h;
        EXPECT_EQ(area->getViewportWidth(), 100 - (c.vertical ? 15 : 0));
        EXPECT_EQ(area->getViewportHeight(), 100 - (c.horizontal ? 15 : 0));
        // Far past the end on purpose: 300 x 300 content in an 85 x 85 viewport must stop at 215,
        // and content that fits stays at 0.
        area->setPosition(1000, 1000);
        EXPECT_EQ(area->getXPosition(), std::max(c.w - area->getViewportWidth(), 0));
        EXPECT_EQ(area->getYPosition(), std::max(c.h - area->getViewportHeight(), 0));
        delete area;
    }
}

TEST_F(ScrollBarTest, WheelOverTheAreaScrollsItsContent)
{
    auto* area = new SizedArea(top, 80, 1000);
    area->move(40, 10);
    area->create();
    area->layout();
    settle();
    // Over the content, left of the vertical bar, so the area itself has to pass the wheel on to
    // its bar.
    moveTo(area, 30, 30);
    peer.click(5);
    ASSERT_TRUE(pumpUntil([&] { return area->getYPosition() != 0; }));
    EXPECT_EQ(area->getYPosition(), app->getWheelLines() * area->verticalLine());
    EXPECT_EQ(area->verticalScrollBar()->getPosition(), area->getYPosition());
}
