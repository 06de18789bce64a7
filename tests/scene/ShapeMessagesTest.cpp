// The messages through which widgets and drops change a shape: shading and style commands with
// the update answers that keep buttons in step, materials, colour drops and the tooltip.
#include "SceneTestSupport.h"

#include "VrGLShape.h"
#include "VrObject.h"
#include "VrString.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands for a widget: records every answer a shape sends back.
class AnswerRecorder : public VrObject {
public:
    // Answering 1 tells the shape that the message was taken. The data pointer is kept without a
    // copy, so a test may read through it only while what it points to is alive.
    int32_t handle(VrObject*, VrSelector selector, void* data) override
    {
        answers.push_back(vrSelectorId(selector));
        types.push_back(vrSelectorType(selector));
        lastData = data;
        return 1;
    }
    std::vector<uint16_t> answers;
    std::vector<uint16_t> types;
    void* lastData = nullptr;
};

// Stands for a viewer passing a drop on: the shape takes the colour from its sender.
class DroppingView : public VrObject, public TestSceneView {};

// Ids of the commands a shape sends back to a widget, compared with what AnswerRecorder takes out
// of the selectors.
constexpr uint16_t IdEnable = 8, IdUncheck = 10, IdCheck = 11, IdSetValue = 18, IdSetStringValue = 21;

// Packs type and id into one selector, as handle expects. The result is 1 when the shape took the
// message and 0 when it did not. The sender may be null for commands, which need no answer here.
int32_t send(VrGLShape& shape, VrObject* sender, uint16_t type, uint16_t id, void* data = nullptr)
{
    return shape.handle(sender, vrSelector(type, id), data);
}

TEST(ShapeMessages, ShadingCommandsSetOneModeAndUpdatesReportIt)
{
    // One shape serves all three cases, so each command has to clear the bit its predecessor set:
    // smooth must remove flat, and no shading must remove smooth.
    VrGLShape shape;
    struct Case {
        uint16_t command;
        uint32_t shadingBits;
    } cases[] = {
        {ShapeIdFlatShading, ShapeFlatShading},
        {ShapeIdSmoothShading, ShapeSmoothShading},
        {ShapeIdNoShading, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(shape, nullptr, MsgCommand, c.command), 1);
        EXPECT_EQ(shape.options() & (ShapeFlatShading | ShapeSmoothShading), c.shadingBits);
        EXPECT_EQ(shape.options() & ShapeDrawSurface, uint32_t(ShapeDrawSurface)) << "other bits stay";
        for (uint16_t asked : {ShapeIdNoShading, ShapeIdFlatShading, ShapeIdSmoothShading}) {
            AnswerRecorder button;
            EXPECT_EQ(send(shape, &button, MsgUpdate, asked), 1);
            // Of the three buttons, the one whose id matches the last command is checked and the
            // other two are unchecked. The enable answer comes before the mark.
            const uint16_t mark = asked == c.command ? IdCheck : IdUncheck;
            EXPECT_EQ(button.answers, (std::vector<uint16_t>{IdEnable, mark})) << asked;
            EXPECT_EQ(button.types, (std::vector<uint16_t>{MsgCommand, MsgCommand}));
        }
    }
    EXPECT_EQ(send(shape, nullptr, MsgCommand, 10003), 0);
    EXPECT_EQ(send(shape, nullptr, MsgCommand, 10004), 0);
}

TEST(ShapeMessages, StyleCommandsToggleTheirBitAndUpdatesCheckThenEnable)
{
    struct Case {
        uint16_t command;
        uint32_t bit;
    } cases[] = {
        {ShapeIdPoints, ShapeDrawPoints},
        {ShapeIdLines, ShapeDrawLines},
        {ShapeIdSurface, ShapeDrawSurface},
        {ShapeIdBox, ShapeDrawBox},
    };
    for (const Case& c : cases) {
        // A fresh shape per case makes the starting bit the default. Surface drawing is on by
        // default, so its command turns it off and the button is unchecked.
        VrGLShape shape;
        const bool before = (shape.options() & c.bit) != 0;
        send(shape, nullptr, MsgCommand, c.command);
        EXPECT_EQ((shape.options() & c.bit) != 0, !before);
        AnswerRecorder button;
        send(shape, &button, MsgUpdate, c.command);
        // The mark comes before the enable answer here, the reverse of the shading commands, and
        // the comparison is strict about that order.
        EXPECT_EQ(button.answers, (std::vector<uint16_t>{uint16_t(before ? IdUncheck : IdCheck), IdEnable}));
    }
}

TEST(ShapeMessages, MaterialsGoInAndOutAsOneBlock)
{
    VrGLShape shape;
    VrSurfaceMaterial red;
    red.diffuse = {1, 0, 0, 1};
    red.shininess = 5;
    EXPECT_EQ(send(shape, nullptr, MsgCommand, ShapeIdBackMaterial, &red), 1);
    EXPECT_EQ(shape.material(1), red);
    // Index 0 is the front side; it must keep the default when the back is set.
    EXPECT_EQ(shape.material(0), VrSurfaceMaterial());
    EXPECT_EQ(send(shape, nullptr, MsgCommand, ShapeIdFrontMaterial, nullptr), 0) << "no data, no change";

    AnswerRecorder well;
    send(shape, &well, MsgUpdate, ShapeIdBackMaterial);
    EXPECT_EQ(well.answers, std::vector<uint16_t>{IdSetValue});
    // Reading through the recorded pointer is valid because the shape is still in scope.
    EXPECT_EQ(*static_cast<VrSurfaceMaterial*>(well.lastData), red);
}

TEST(ShapeMessages, ADroppedColourBecomesAmbientAndDiffuseOfBothSides)
{
    VrGLShape shape;
    VrSurfaceMaterial back;
    // Specular and shininess are given values of their own, so a drop that replaced the whole
    // material would be noticed.
    back.specular = {0, 1, 0, 1};
    back.shininess = 3;
    shape.setMaterial(1, back);

    DroppingView viewer;
    // Motion is accepted before the viewer offers a colour; whether there is one is settled at the
    // drop.
    EXPECT_EQ(send(shape, &viewer, MsgDndMotion, 0), 1);
    EXPECT_EQ(send(shape, &viewer, MsgDndDrop, 0), 0) << "nothing offered";
    // The recorder is a VrObject but no scene view, so the shape has to check what its sender is
    // before asking for a colour.
    AnswerRecorder stranger;
    EXPECT_EQ(send(shape, &stranger, MsgDndDrop, 0), 0) << "a sender that is no view has no drop";

    viewer.offersColour = true;
    const uint16_t colour[4] = {65535, 0, 32768, 65535};
    std::copy(colour, colour + 4, viewer.dropped);
    EXPECT_EQ(send(shape, &viewer, MsgDndDrop, 0), 1);
    // Channels are divided by 65535, so that 65535 gives exactly 1.0 and 32768 gives about
    // 0.500008 rather than 0.5.
    const VrFloatColour expected(1.0f, 0.0f, 32768 / 65535.0f, 1.0f);
    for (int side : {0, 1}) {
        EXPECT_EQ(shape.material(side).ambient, expected);
        EXPECT_EQ(shape.material(side).diffuse, expected);
    }
    EXPECT_EQ(shape.material(0).specular, VrSurfaceMaterial().specular);
    EXPECT_EQ(shape.material(1).specular, back.specular);
    EXPECT_EQ(shape.material(1).shininess, 3.0f);
}

TEST(ShapeMessages, TheTooltipQueryAnswersWithTheTip)
{
    VrGLShape shape;
    shape.setTip("Lorenz attractor");
    AnswerRecorder label;
    // The text does not come back as the result, which just says the query was taken. It arrives
    // in a set-string message to the sender, whose data points to a VrString.
    EXPECT_EQ(send(shape, &label, MsgQueryTip, 0), 1);
    ASSERT_EQ(label.answers, std::vector<uint16_t>{IdSetStringValue});
    EXPECT_STREQ(static_cast<VrString*>(label.lastData)->text(), "Lorenz attractor");
}

}  // namespace
