// A small dialog of a frame, a label, a push button, a check and a radio button and a
// separator, read back from the server as one picture and compared with the colours and
// positions that the placement and drawing rules give.
#include "ButtonsFixture.h"

#include "VrButton.h"
#include "VrCheckButton.h"
#include "VrFont.h"
#include "VrFrame.h"
#include "VrHorizontalSeparator.h"
#include "VrImage.h"
#include "VrLabel.h"
#include "VrRadioButton.h"

class DialogTest : public ButtonsTest {
protected:
    // Where a box of the given width lands when it and a 13-pixel indicator (or icon) are
    // centred side by side with the 4-pixel gap in a w x h window without margins.
    struct Spot {
        int ix, iy, tx;
    };
    static Spot besideText(int w, int h, int tw)
    {
        int s = (w - 4 - tw - 13) / 2;
        return {s, (h - 13) / 2, s + 4 + 13};
    }

    // The smallest rectangle of pixels in [x0, x1) x [y0, y1) that are not the colour.
    struct Ink {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    static Ink inkIn(const Pixels& p, int x0, int y0, int x1, int y1, VrColour paper)
    {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (p.at(x, y) != paper) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }

    CommandRecorder recorder;
};

TEST_F(DialogTest, PictureMatchesThePlacementAndDrawingRules)
{
    VrTopWindow* window = shell(240, 110);
    new VrFrame(window, Placed | FrameSunken, 5, 5, 110, 50, 0, 0, 0, 0);
    new VrLabel(window, "&Name:", nullptr, Placed | LabelNormal | FrameLine, 10, 60, 70, 22, 2, 2, 2, 2);
    auto* ok = new VrButton(window, "&OK", nullptr, &recorder, 1, Placed | ButtonNormal, 130, 5, 70, 26, 2, 2, 2, 2);
    auto* check = new VrCheckButton(window, "&Fancy", &recorder, 2, Placed | CheckButtonNormal, 130, 36, 100, 20, 0,
                                    0, 0, 0);
    auto* radio = new VrRadioButton(window, "&Quick", &recorder, 3, Placed | RadioButtonNormal, 130, 60, 100, 20, 0,
                                    0, 0, 0);
    new VrHorizontalSeparator(window, Placed | SeparatorGroove, 5, 90, 230, 6, 0, 0, 0, 0);
    check->setCheck(VrCheckButton::Checked);
    radio->setCheck(VrRadioButton::Checked);
    realize(window);
    ASSERT_FALSE(ok->hasFocus() || check->hasFocus() || radio->hasFocus()) << "no focus rectangle in the picture";

    const VrColour base = app->getBaseColor();
    const VrColour hilite = app->getHiliteColor();
    const VrColour shadow = app->getShadowColor();
    const VrColour border = app->getBorderColor();
    const VrColour ink = app->getForeColor();
    const VrColour box = app->getBackColor();
    VrFont* font = app->getNormalFont();
    const int fh = font->getFontHeight();
    const int ascent = font->getFontAscent();
    Pixels p = read(window);

    // Between the widgets: the window's base colour.
    for (auto [x, y] : {std::pair{2, 2}, {120, 20}, {236, 100}, {100, 70}, {125, 58}})
        EXPECT_EQ(p.at(x, y), base) << x << "," << y;

    // The sunk frame: shadow along the top and left, highlight along the bottom and right.
    EXPECT_EQ(p.at(5, 5), shadow);
    EXPECT_EQ(p.at(60, 5), shadow);
    EXPECT_EQ(p.at(5, 30), shadow);
    EXPECT_EQ(p.at(114, 54), hilite);
    EXPECT_EQ(p.at(114, 6), hilite);
    EXPECT_EQ(p.at(60, 54), hilite);
    EXPECT_EQ(p.at(60, 30), base);

    // The label: a line in the border colour round it, the text centred inside the margins
    // with N underlined one pixel below the baseline.
    for (auto [x, y] : {std::pair{10, 60}, {79, 60}, {10, 81}, {79, 81}, {40, 60}, {40, 81}})
        EXPECT_EQ(p.at(x, y), border) << x << "," << y;
    {
        int tw = font->getTextWidth("Name:", 5);
        int tx = 10 + 3 + (70 - 2 - 4 - tw) / 2;
        int ty = 60 + 3 + (22 - 2 - 4 - fh) / 2;
        Ink text = inkIn(p, 11, 61, 79, 81, base);
        EXPECT_GE(text.left, tx);
        EXPECT_LT(text.right, tx + tw);
        EXPECT_GE(text.top, ty);
        EXPECT_LE(text.bottom, ty + fh);
        int wN = font->getTextWidth("N", 1);
        for (int x = tx; x < tx + wN; ++x)
            EXPECT_EQ(p.at(x, ty + ascent + 1), ink) << "underline at " << x;
    }

    // The push button: the thick raised border, base inside, the text centred.
    {
        const int x = 130, y = 5, w = 70, h = 26;
        EXPECT_EQ(p.at(x, y), hilite);
        EXPECT_EQ(p.at(x + w - 1, y + h - 1), border);
        EXPECT_EQ(p.at(x + w - 1, y), border);
        EXPECT_EQ(p.at(x, y + h - 1), border);
        EXPECT_EQ(p.at(x + 1, y + 1), base);
        EXPECT_EQ(p.at(x + w - 2, y + h - 2), shadow);
        EXPECT_EQ(p.at(x + 30, y + h - 2), shadow);
        EXPECT_EQ(p.at(x + w - 2, y + 10), shadow);
        EXPECT_EQ(p.at(x + 6, y + 5), base);
        int tw = font->getTextWidth("OK", 2);
        int tx = x + 4 + (w - 4 - 4 - tw) / 2;
        int ty = y + 4 + (h - 4 - 4 - fh) / 2;
        Ink text = inkIn(p, x + 2, y + 2, x + w - 2, y + h - 2, base);
        EXPECT_GE(text.left, tx);
        EXPECT_LT(text.right, tx + tw);
        EXPECT_GE(text.top, ty);
        EXPECT_LE(text.bottom, ty + fh);
        EXPECT_EQ(p.at(tx, ty + ascent + 1), ink) << "O underlined";
    }

    // The check button: its 13 x 13 box beside the text, ticked.
    {
        Spot s = besideText(100, 20, font->getTextWidth("Fancy", 5));
        const int ix = 130 + s.ix, iy = 36 + s.iy;
        EXPECT_EQ(p.at(ix, iy), shadow);
        EXPECT_EQ(p.at(ix + 11, iy), shadow);
        EXPECT_EQ(p.at(ix, iy + 11), shadow);
        EXPECT_EQ(p.at(ix + 1, iy + 1), border);
        EXPECT_EQ(p.at(ix + 10, iy + 1), border);
        EXPECT_EQ(p.at(ix + 12, iy), hilite);
        EXPECT_EQ(p.at(ix, iy + 12), hilite);
        EXPECT_EQ(p.at(ix + 12, iy + 12), hilite);
        EXPECT_EQ(p.at(ix + 11, iy + 11), base);
        EXPECT_EQ(p.at(ix + 2, iy + 2), box);
        EXPECT_EQ(p.at(ix + 9, iy + 9), box);
        EXPECT_EQ(p.at(ix + 4, iy + 6), ink) << "the tick";
        EXPECT_EQ(p.at(ix + 7, iy + 5), ink) << "the tick";
        EXPECT_EQ(p.at(ix - 1, iy + 6), base);
        Ink text = inkIn(p, ix + 13, 36, 230, 56, base);
        EXPECT_GE(text.left, 130 + s.tx);
    }

    // The radio button: the round indicator with its dot.
    {
        Spot s = besideText(100, 20, font->getTextWidth("Quick", 5));
        const int ix = 130 + s.ix, iy = 60 + s.iy;
        EXPECT_EQ(p.at(ix, iy), base) << "outside the circle";
        EXPECT_EQ(p.at(ix + 4, iy), shadow);
        EXPECT_EQ(p.at(ix, iy + 5), shadow);
        EXPECT_EQ(p.at(ix + 1, iy + 5), border);
        EXPECT_EQ(p.at(ix + 5, iy + 1), border);
        EXPECT_EQ(p.at(ix + 11, iy + 5), hilite);
        EXPECT_EQ(p.at(ix + 5, iy + 11), hilite);
        EXPECT_EQ(p.at(ix + 10, iy + 5), base);
        EXPECT_EQ(p.at(ix + 3, iy + 4), box);
        EXPECT_EQ(p.at(ix + 5, iy + 4), ink) << "the dot";
        EXPECT_EQ(p.at(ix + 4, iy + 6), ink) << "the dot";
        EXPECT_EQ(p.at(ix + 3, iy + 5), box);
    }

    // The separator: a groove across the middle rows.
    for (int x = 5; x < 235; x += 23) {
        EXPECT_EQ(p.at(x, 92), shadow) << x;
        EXPECT_EQ(p.at(x, 93), hilite) << x;
        EXPECT_EQ(p.at(x, 91), base) << x;
        EXPECT_EQ(p.at(x, 94), base) << x;
    }
}

TEST_F(DialogTest, DisabledTextIsEtchedAndUncheckedBoxesAreEmpty)
{
    VrTopWindow* window = shell(200, 40);
    new VrCheckButton(window, "Off", &recorder, 2, Placed | CheckButtonNormal, 0, 0, 100, 20, 0, 0, 0,
                                    0);
    auto* label = new VrLabel(window, "Gray", nullptr, Placed | LabelNormal, 100, 0, 100, 20, 0, 0, 0, 0);
    label->disable();
    realize(window);
    Pixels p = read(window);
    VrFont* font = app->getNormalFont();
    Spot s = besideText(100, 20, font->getTextWidth("Off", 3));
    for (int y = 2; y < 11; ++y)
        for (int x = 2; x < 11; ++x)
            ASSERT_EQ(p.at(s.ix + x, s.iy + y), app->getBackColor()) << "no mark at " << x << "," << y;
    // Disabled text: nothing in the text colour, some in the shadow and the highlight colour.
    int shadowInk = 0, hiliteInk = 0, foreInk = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 100; x < 200; ++x) {
            shadowInk += p.at(x, y) == app->getShadowColor();
            hiliteInk += p.at(x, y) == app->getHiliteColor();
            foreInk += p.at(x, y) == app->getForeColor();
        }
    EXPECT_GT(shadowInk, 0);
    EXPECT_GT(hiliteInk, 0);
    EXPECT_EQ(foreInk, 0);
}

TEST_F(DialogTest, IconAboveTheTextWhereThePlacementPutsIt)
{
    const VrColour red = makeColour(200, 30, 40);
    VrImage icon(app.get(), nullptr, ImageOwned, 10, 6);
    icon.fill(red);
    VrTopWindow* window = shell(80, 50);
    auto* label = new VrLabel(window, "Icon", &icon, Placed | IconAboveText, 5, 5, 60, 40, 0, 0, 0, 0);
    realize(window);
    const int fh = app->getNormalFont()->getFontHeight();
    const int ix = (60 - 10) / 2;
    const int iy = (40 - fh - 6) / 2;
    Pixels p = read(label);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            bool inIcon = x >= ix && x < ix + 10 && y >= iy && y < iy + 6;
            if (inIcon)
                ASSERT_EQ(p.at(x, y), red) << x << "," << y;
            else
                ASSERT_NE(p.at(x, y), red) << x << "," << y;
        }
    int tw = app->getNormalFont()->getTextWidth("Icon", 4);
    Ink text = inkIn(p, 0, iy + 6, 60, 40, app->getBaseColor());
    EXPECT_GE(text.left, (60 - tw) / 2);
    EXPECT_LT(text.right, (60 - tw) / 2 + tw);
    EXPECT_GE(text.top, iy + 6);
    EXPECT_LE(text.bottom, iy + 6 + fh);
}
