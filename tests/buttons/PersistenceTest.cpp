// Frames, labels, check buttons and toggle buttons written to a stream and read back.
#include "ButtonsFixture.h"

#include "VrCheckButton.h"
#include "VrComposite.h"
#include "VrTestRoundTrip.h"
#include "VrToggleButton.h"

TEST_F(ButtonsTest, LabelFamilyFieldsSurviveAStream)
{
    // This local variable hides the fixture's shell() function within the test. The tree is never
    // realized, so the stream has to work without server windows.
    auto* shell = new VrComposite(app.get(), nullptr, 0, 0, 0, 200, 100);
    auto* frame = new VrFrame(shell, FrameThickSunken, 1, 2, 30, 20, 1, 2, 3, 4);
    // Only this colour is set by hand. The shadow colour stays at the application's value, so both
    // a changed and an untouched field are compared after loading.
    frame->setHiliteColor(0xFF010203u);
    auto* check = new VrCheckButton(shell, "&Check\tThe tip\tThe help", nullptr, 5, CheckButtonNormal | FrameLine,
                                    0, 0, 0, 0, 5, 6, 7, 8);
    check->setBoxColor(0xFF112233u);
    check->setTextColor(0xFF445566u);
    // Tip and help are given for the second state alone, to show that those strings travel
    // separately from the first state's.
    new VrToggleButton(shell, "&Show", "&Hide\tHide tip\tHide help", nullptr, nullptr, nullptr, 6,
                       ToggleButtonNormal, 0, 0, 0, 0, 0, 0, 0, 0);

    VrComposite* loaded = vrTestRoundTrip<VrComposite>(shell);
    ASSERT_NE(loaded, nullptr);
    // Children must come back in the order they were created, since the checks below pick them by
    // index.
    ASSERT_EQ(loaded->numChildren(), 3);

    // The cast fails if the stream restored the child as some other class.
    auto* f = dynamic_cast<VrFrame*>(loaded->childAtIndex(0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getBorderWidth(), 2);
    EXPECT_EQ(f->getHiliteColor(), 0xFF010203u);
    EXPECT_EQ(f->getShadowColor(), app->getShadowColor());
    EXPECT_EQ(f->getPadLeft(), 1);
    EXPECT_EQ(f->getPadRight(), 2);
    EXPECT_EQ(f->getPadTop(), 3);
    EXPECT_EQ(f->getPadBottom(), 4);

    auto* c = dynamic_cast<VrCheckButton*>(loaded->childAtIndex(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getText(), "Check");
    EXPECT_EQ(c->getTipText(), "The tip");
    EXPECT_EQ(c->getHelpText(), "The help");
    EXPECT_EQ(c->getHotKey(), 0x80063u);
    EXPECT_EQ(c->getHotOffset(), 0);
    EXPECT_EQ(c->getTextColor(), 0xFF445566u);
    EXPECT_EQ(c->getBoxColor(), 0xFF112233u);
    EXPECT_EQ(c->getCheckColor(), app->getForeColor());
    // Compares pointers: the loaded button must refer to the application's own font object.
    EXPECT_EQ(c->getFont(), app->getNormalFont()) << "the shared font is not copied";
    // The selector is kept even though the button was written without a target.
    EXPECT_EQ(c->getSelector(), 5);

    auto* t = dynamic_cast<VrToggleButton*>(loaded->childAtIndex(2));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getText(), "Show");
    EXPECT_EQ(t->getAltText(), "Hide");
    EXPECT_EQ(t->getAltHotKey(), 0x80068u);
    EXPECT_EQ(t->getAltHotOffset(), 0);
    EXPECT_EQ(t->getAltTipText(), "Hide tip");
    EXPECT_EQ(t->getAltHelpText(), "Hide help");
    EXPECT_EQ(t->getToggled(), 0);
    // The loaded tree is separate from the original, so each one is deleted.
    delete loaded;
    delete shell;
}
