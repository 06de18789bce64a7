// The dialogs' icons, drawn by the library: what the server shows of each is the picture laid
// over the window's colour, with the window's colour in the corners and each kind's own mark.
#include "DialogsFixture.h"

#include "VrDialogIcons.h"
#include "VrImage.h"
#include "VrLabel.h"
#include "VrTopWindow.h"

#include <memory>
#include <vector>

class IconTest : public DialogsTest {};

TEST_F(IconTest, EachIconReachesTheServerAsDrawnOverTheWindowsColour)
{
    // Coordinates are pixels within the 32 by 32 icon.
    struct Case {
        VrDialogIcons::Kind kind;
        int markX, markY;  // a point of the white or black mark
        VrColour mark;
        int fieldX, fieldY;  // a point of the coloured field
        VrColour field;
    };
    // The colours are written out here because the full comparison below takes its picture from
    // the library itself and would not notice a wrong drawing.
    const VrColour white = makeColour(255, 255, 255);
    const Case cases[] = {
        {VrDialogIcons::Error, 16, 16, white, 16, 3, makeColour(204, 32, 32)},
        {VrDialogIcons::Warning, 16, 14, makeColour(0, 0, 0), 8, 28, makeColour(250, 200, 0)},
        {VrDialogIcons::Information, 16, 19, white, 6, 16, makeColour(40, 96, 200)},
        {VrDialogIcons::Question, 16, 24, white, 6, 16, makeColour(40, 96, 200)},
    };
    const VrColour base = app->getBaseColor();
    // Each icon gets a cell 40 wide, so the labels stand at x = 0, 40, 80 and 120 with 8 pixels
    // between them.
    auto* top = new VrTopWindow(app.get(), "Icons", nullptr, nullptr, DecorAll, 100, 100, 4 * 40, 40);
    std::vector<std::unique_ptr<VrImage>> icons;
    std::vector<VrLabel*> labels;
    for (const Case& each : cases) {
        // The vector keeps ownership of the images and the labels only get pointers, so the labels
        // must go first: top is deleted before icons leaves scope.
        icons.emplace_back(VrDialogIcons::make(app.get(), each.kind, 32, 32, base));
        labels.push_back(new VrLabel(top, VrString(), icons.back().get(), LayoutExplicit,
                                     int32_t(labels.size()) * 40, 0, 32, 32, 0, 0, 0, 0));
    }
    realize(top);
    for (size_t i = 0; i < labels.size(); i++) {
        SCOPED_TRACE(testing::Message() << "icon " << i);
        const Case& each = cases[i];
        const VrTestPixels shown = read(labels[i]);
        std::vector<VrColour> expected(32 * 32);
        VrDialogIcons::paint(each.kind, 32, 32, expected.data());
        VrImage reference(app.get(), expected.data(), 0, 32, 32);
        // The loop below reads expected, not reference, so it relies on the blend working in the
        // vector's own pixels.
        reference.blend(base);
        // Differences are counted so that a bad icon gives one failure instead of up to 1024. The
        // mask drops the top byte, leaving only the colour to compare.
        int differing = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                differing += (shown.at(x, y) & 0xFFFFFF) != (expected[size_t(y) * 32 + size_t(x)] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "the server shows what the library drew";
        EXPECT_EQ(shown.at(0, 0) & 0xFFFFFF, base & 0xFFFFFF) << "the corner is the window's colour";
        EXPECT_EQ(shown.at(each.markX, each.markY) & 0xFFFFFF, each.mark & 0xFFFFFF) << "the mark";
        EXPECT_EQ(shown.at(each.fieldX, each.fieldY) & 0xFFFFFF, each.field & 0xFFFFFF) << "the field";
    }
    delete top;
}
