// The tooltip on a real X server: it waits for the pointer to rest for the tip pause (on the
// loop's frozen clock), shows the widget's tip beside the pointer and on the screen, and goes
// when the pointer leaves or presses.
#include "MenusFixture.h"

#include "VrApp.h"
#include "VrButton.h"
#include "VrToolTip.h"

namespace {

constexpr uint32_t Placed = 0x33C;

} // namespace

class ToolTipTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        if (HasFatalFailure())
            return;
        window = shell(300, 120);
        tipped = new VrButton(window, "\tGo up one directory\tMove up to higher directory.", nullptr, nullptr, 0,
                              ButtonNormal | Placed, 10, 10, 60, 30, 2, 2, 2, 2);
        plain = new VrButton(window, "Plain", nullptr, nullptr, 0, ButtonNormal | Placed, 100, 10, 60, 30, 2, 2, 2, 2);
        ASSERT_NO_FATAL_FAILURE(realize(window));
        freezeClock();
    }
    // The pointer onto the widget, with the loop knowing it is there.
    void restOn(const VrWindow* widget, int x, int y)
    {
        moveTo(widget, x, y);
        ASSERT_TRUE(pumpUntil([&] { return loop->cursorWindow() == widget; }));
        settle();
    }
    bool tipShown() const { return VrToolTip::instance() && VrToolTip::instance()->isShown(); }

    VrButton* tipped = nullptr;
    VrButton* plain = nullptr;
};

TEST_F(ToolTipTest, AppearsAfterThePauseBesideThePointerAndGoesOnLeave)
{
    ASSERT_NE(VrToolTip::instance(), nullptr) << "a widget with a tip makes the application's tooltip";
    EXPECT_EQ(tipped->getTipText(), VrString("Go up one directory"));
    EXPECT_EQ(tipped->getHelpText(), VrString("Move up to higher directory."));
    ASSERT_NO_FATAL_FAILURE(restOn(tipped, 20, 15));
    passTime(int(app->getTipPause()) - 50);
    EXPECT_FALSE(tipShown()) << "not before the pause is over";
    passTime(60);
    settle();
    ASSERT_TRUE(tipShown()) << "under the pointer: "
                            << (loop->cursorWindow() ? loop->cursorWindow()->className() : "nothing");
    VrToolTip* tip = VrToolTip::instance();
    EXPECT_EQ(tip->getText(), VrString("Go up one directory"));
    ServerView seen = serverView(tip);
    EXPECT_TRUE(seen.viewable);
    ServerView button = serverView(tipped);
    EXPECT_EQ(seen.rootX, button.rootX + 20 + VrToolTip::OffsetX);
    EXPECT_EQ(seen.rootY, button.rootY + 15 + VrToolTip::OffsetY);
    Pixels shown = read(tip);
    EXPECT_GT(shown.count(app->getTipBackColor()), shown.width * shown.height / 2);
    EXPECT_GT(shown.count(app->getTipForeColor()), 2 * (shown.width + shown.height));
    // Onto a widget without a tip it goes.
    moveTo(plain, 20, 15);
    EXPECT_TRUE(pumpUntil([&] { return !tipShown(); }));
    passTime(int(app->getTipPause()) + 10);
    EXPECT_FALSE(tipShown());
}

TEST_F(ToolTipTest, APressTakesItAwayAndAShortRestShowsNothing)
{
    restOn(tipped, 20, 15);
    passTime(int(app->getTipPause()) + 10);
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    button(true);
    EXPECT_TRUE(pumpUntil([&] { return !tipShown(); }));
    button(false);
    settle();
    // Leaving before the pause ends, the tip never shows, even after the pause.
    moveTo(plain, 20, 15);
    restOn(tipped, 22, 15);
    passTime(int(app->getTipPause()) / 2);
    moveTo(plain, 20, 15);
    settle();
    passTime(int(app->getTipPause()));
    EXPECT_FALSE(tipShown());
}

TEST_F(ToolTipTest, GoesAfterTheTipTimeAndComesBackOnlyFromAnotherWindow)
{
    restOn(tipped, 20, 15);
    passTime(int(app->getTipPause()) + 10);
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    passTime(int(app->getTipTime()) - 50);
    EXPECT_TRUE(tipShown());
    passTime(60);
    EXPECT_TRUE(pumpUntil([&] { return !tipShown(); }));
    // Resting on, or moving within the same widget, brings nothing back.
    moveTo(tipped, 25, 15);
    settle();
    passTime(int(app->getTipPause()) + 10);
    EXPECT_FALSE(tipShown());
    // Out and in again, it shows after the pause.
    moveTo(plain, 20, 15);
    settle();
    restOn(tipped, 20, 15);
    passTime(int(app->getTipPause()) + 10);
    EXPECT_TRUE(pumpUntil([&] { return tipShown(); }));
}

TEST_F(ToolTipTest, KeptOnTheScreenAtItsEdges)
{
    window->position(1280 - 80, 1024 - 50, 80, 50);
    tipped->position(0, 0, 80, 50);
    settle();
    restOn(tipped, 70, 40);
    passTime(int(app->getTipPause()) + 10);
    ASSERT_TRUE(pumpUntil([&] { return tipShown(); }));
    VrToolTip* tip = VrToolTip::instance();
    ServerView seen = serverView(tip);
    EXPECT_EQ(seen.rootX + tip->getWidth(), 1280);
    ServerView button = serverView(tipped);
    EXPECT_EQ(seen.rootY + tip->getHeight(), button.rootY + 40 - 4) << "above the pointer at the bottom";
}
