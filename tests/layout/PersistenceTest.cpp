// Saving and loading the managers: each writes its base's data, then its own fields in order,
// and a loaded tree lays its children out as the saved one did.
#include "LayoutFixture.h"

#include "VrFont.h"
#include "VrGroupBox.h"
#include "VrHorizontalFrame.h"
#include "VrMatrix.h"
#include "VrTestRoundTrip.h"

#include <vector>

class PersistenceTest : public LayoutTest {};

TEST_F(PersistenceTest, ManagersComeBackWithTheirMarginsColoursCaptionAndLayout)
{
    auto* group = new VrGroupBox(top, "Options", uint32_t(FrameThickRaised) | LayoutFixWidth | LayoutFixHeight |
                                                     GroupBoxTitleRight, 0, 0, 150, 120, 1, 2, 3, 4, 5, 6);
    group->setTextColor(0xFF102030u);
    group->setShadowColor(0xFF445566u);
    auto* row = new VrHorizontalFrame(group, uint32_t(FrameSunken) | LayoutFillX, 0, 0, 0, 0, 7, 8, 9, 10, 11, 12);
    new Block(row, LayoutFillX, 10, 10);
    new Block(row, LayoutFillX, 30, 10);
    auto* grid = new VrMatrix(group, 2, MatrixByColumns | PackUniformWidth, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
    new Block(grid, 0, 4, 4);

    VrTopWindow* loaded = vrTestRoundTrip<VrTopWindow>(top);
    ASSERT_NE(loaded, nullptr);

    auto* lg = dynamic_cast<VrGroupBox*>(loaded->getFirst());
    ASSERT_NE(lg, nullptr);
    EXPECT_EQ(lg->getText(), "Options");
    EXPECT_EQ(lg->getTextColor(), 0xFF102030u);
    EXPECT_EQ(lg->getShadowColor(), 0xFF445566u);
    EXPECT_EQ(lg->getBaseColor(), group->getBaseColor());
    EXPECT_EQ(lg->getHiliteColor(), group->getHiliteColor());
    EXPECT_EQ(lg->getBorderColor(), group->getBorderColor());
    EXPECT_EQ(lg->getBorderWidth(), 2);
    EXPECT_EQ(lg->getGroupBoxStyle(), GroupBoxTitleRight);
    EXPECT_EQ((std::vector<int32_t>{lg->getPadLeft(), lg->getPadRight(), lg->getPadTop(), lg->getPadBottom(),
                                    lg->getHSpacing(), lg->getVSpacing()}),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_NE(lg->getFont(), nullptr);
    EXPECT_EQ(lg->getFont()->getFont(), group->getFont()->getFont());

    auto* lr = dynamic_cast<VrHorizontalFrame*>(lg->getFirst());
    ASSERT_NE(lr, nullptr);
    EXPECT_EQ(lr->getBorderWidth(), 1);
    EXPECT_EQ((std::vector<int32_t>{lr->getPadLeft(), lr->getPadRight(), lr->getPadTop(), lr->getPadBottom(),
                                    lr->getHSpacing(), lr->getVSpacing()}),
              (std::vector<int32_t>{7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(lr->numChildren(), 2);
    auto* lm = dynamic_cast<VrMatrix*>(lr->getNext());
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->getOptions(), MatrixByColumns | PackUniformWidth);
    EXPECT_EQ(lm->getHSpacing(), 1);

    // The loaded row lays out with its loaded margins, border and spacing; its children come
    // back as plain windows, whose default size is 1 by 1.
    lr->position(0, 0, 100, 40);
    lr->layout();
    EXPECT_EQ(geometryOf(lr->getFirst()), (Geometry{7 + 1, 9 + 1, 36, 1}));
    EXPECT_EQ(geometryOf(lr->getLast()), (Geometry{7 + 1 + 36 + 11, 9 + 1, 36, 1}));

    // The font came back as an object of its own; the test lets it go with the loaded tree.
    VrFont* loadedFont = lg->getFont();
    delete loaded;
    delete loadedFont;
}
