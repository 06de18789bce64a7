// The GL visual's choice: penalty scores on a table of framebuffer configurations, the choice
// among several, the choice on the test server, persistence and the programming errors.
#include "GLCanvasFixture.h"

#include "VrTestRoundTrip.h"
#include "platform/VrPlatform.h"

#include <climits>
#include <vector>

namespace {

// An accelerated double-buffered 8/8/8 format with 24 depth bits and nothing else: what the
// default request with double buffering wants exactly.
VrGLConfig exactFormat(int index = 1)
{
    // Fields not set here keep the defaults of VrGLConfig. The table's exact match scores 0 with
    // those defaults, so a changed default can shift every score below.
    VrGLConfig c;
    c.index = index;
    c.redBits = c.greenBits = c.blueBits = 8;
    c.depthBits = 24;
    c.doubleBuffer = true;
    c.visualDepth = 24;
    return c;
}

// A case starts from exactFormat() and a new visual with the given flags, then changes the format,
// the request or both. Since the unchanged pair scores 0, the expected score is the cost of the
// difference alone.
struct ScoreCase {
    const char* what;
    uint32_t flags;
    std::function<void(VrGLConfig&)> format;
    std::function<void(VrGLVisual&)> request;
    int32_t score;
};

void none(VrGLConfig&) {}
void asked(VrGLVisual&) {}

} // namespace

using GLVisualTest = GLCanvasTest;

TEST_F(GLVisualTest, PenaltiesOfFormatsAgainstRequests)
{
    const uint32_t twice = VisualDoubleBuffer;
    // The figures fit a price per bit: 3 missing red bits cost 300, 8 missing depth bits 80, 8
    // surplus depth bits 8, and 4 times 16 accumulation bits 64. A requested buffer that is absent
    // costs a lump sum, for alpha on top of the price per bit: 8 * 100 + 100000.
    const std::vector<ScoreCase> cases = {
        {"exact match", twice, none, asked, 0},
        {"8 alpha bits not asked for", twice, [](VrGLConfig& c) { c.alphaBits = 8; }, asked, 8},
        {"generic", twice, [](VrGLConfig& c) { c.generic = true; }, asked, 10000},
        {"16 depth bits for 24", twice, [](VrGLConfig& c) { c.depthBits = 16; }, asked, 80},
        {"32 depth bits for 24", twice, [](VrGLConfig& c) { c.depthBits = 32; }, asked, 8},
        {"no depth buffer for 24", twice, [](VrGLConfig& c) { c.depthBits = 0; }, asked, 100000000},
        {"depth buffer nobody asked for", twice, none, [](VrGLVisual& v) { v.setDepthSize(0); }, 100000000},
        {"single-buffered", twice, [](VrGLConfig& c) { c.doubleBuffer = false; }, asked, 10000000},
        {"double-buffered unasked", 0, none, asked, 10000000},
        {"5 red bits for 8", twice, [](VrGLConfig& c) { c.redBits = 5; }, asked, 300},
        {"alpha asked, none there", twice, none, [](VrGLVisual& v) { v.setAlphaSize(8); }, 800 + 100000},
        {"16 accumulation bits a channel", twice,
         [](VrGLConfig& c) { c.accumRedBits = c.accumGreenBits = c.accumBlueBits = c.accumAlphaBits = 16; }, asked,
         64},
        {"stencil unasked", twice, [](VrGLConfig& c) { c.stencilBits = 8; }, asked, 1},
        {"stencil asked, none there", twice, none, [](VrGLVisual& v) { v.setStencilSize(8); }, 10000},
        {"4 stencil bits for 8", twice, [](VrGLConfig& c) { c.stencilBits = 4; },
         [](VrGLVisual& v) { v.setStencilSize(8); }, 4},
        {"stereo unasked", twice, [](VrGLConfig& c) { c.stereo = true; }, asked, 100000},
        {"stereo asked", twice | VisualStereo, none, asked, 100000},
        {"colour index asked", twice | VisualIndexColour, none, asked, 10000000},
        {"swap copy asked, exchange there", twice | VisualSwapCopy, none, asked, 10000000},
        {"swap copy asked and there", twice | VisualSwapCopy, [](VrGLConfig& c) { c.swapCopy = true; }, asked, 0},
        // Absurd requests cap the score instead of wrapping round to a small number.
        {"red request beyond reason", twice, none, [](VrGLVisual& v) { v.setRedSize(INT32_MAX); }, INT32_MAX},
        {"depth request beyond reason", twice, [](VrGLConfig& c) { c.depthBits = 16; },
         [](VrGLVisual& v) { v.setDepthSize(INT32_MAX); }, INT32_MAX},
    };
    for (const ScoreCase& c : cases) {
        // A new visual for each case keeps one request from leaking into the next. It is never
        // created, so scoring must work from the request and the format passed in, without a
        // chosen format.
        VrGLVisual v(app.get(), c.flags);
        c.request(v);
        VrGLConfig format = exactFormat();
        c.format(format);
        EXPECT_EQ(v.penaltyOf(format), c.score) << c.what;
    }
}

TEST_F(GLVisualTest, ChoiceKeepsTheLowestScoreAndTheFirstOfEquals)
{
    VrGLVisual v(app.get(), VisualDoubleBuffer);
    VrGLConfig shallow = exactFormat(1);
    shallow.depthBits = 16;
    VrGLConfig first = exactFormat(2);
    VrGLConfig twin = exactFormat(3);
    // The scores are 80, 0 and 0, and the earlier of the two equals wins. The answer is a position
    // counted from 0, not the index field, which is 2 for this format.
    EXPECT_EQ(v.choose({shallow, first, twin}), 1);

    // A multisampled twin has no score term of its own and never competes.
    VrGLConfig sampled = exactFormat(4);
    sampled.sampleBuffers = 1;
    // By its other fields the sampled format would score 0 and beat the 80 of the shallow one, so
    // answer 1 shows that it was passed over before scores were compared.
    EXPECT_EQ(v.choose({sampled, shallow}), 1);

    VrGLConfig generic = exactFormat(5);
    generic.generic = true;
    // The software-only flag excludes the first format although it matches exactly. With no
    // generic format in the list nothing is left to choose, and the answer is -1.
    VrGLVisual software(app.get(), VisualDoubleBuffer | VisualSoftwareOnly);
    EXPECT_EQ(software.choose({first, generic}), 1);
    EXPECT_EQ(software.choose({first}), -1);

    VrGLVisual absurd(app.get(), VisualDoubleBuffer);
    // At 100 a missing bit this comes to (20000000 - 8) * 100 = 1999999200, still below the
    // INT32_MAX cap. A list whose best format scores that high gives -1, as an empty choice does.
    absurd.setRedSize(20000000);
    EXPECT_EQ(absurd.choose({first}), -1);
}

TEST_F(GLVisualTest, TheServerOffersADoubleBufferedFormatScoringZero)
{
    EXPECT_EQ(visual->formatInfo(), nullptr);
    EXPECT_EQ(visual->getPixelFormat(), -1);
    visual->create();
    // An assertion that stops the test, because the pointer is dereferenced below.
    ASSERT_NE(visual->formatInfo(), nullptr);
    EXPECT_TRUE(visual->isCreated());
    EXPECT_TRUE(visual->isDoubleBuffer());
    EXPECT_EQ(visual->penaltyOf(*visual->formatInfo()), 0);
    EXPECT_EQ(visual->getPixelFormat(), visual->formatInfo()->index);
    EXPECT_GT(visual->getPixelFormat(), 0);

    // The format is one the display lists, and no listed one scores better.
    const std::vector<VrGLConfig>& offered = app->platform()->glConfigs();
    // Choosing again from the display's list must lead to the format create() took. The position
    // is turned into a format number through the index field before the two are compared.
    int32_t position = visual->choose(offered);
    ASSERT_GE(position, 0);
    EXPECT_EQ(offered[size_t(position)].index, visual->getPixelFormat());

    // Without the double-buffer flag a double-buffered format costs 10000000, so a single-buffered
    // one must win.
    VrGLVisual single(app.get(), 0);
    single.create();
    EXPECT_FALSE(single.isDoubleBuffer());

    // destroy() returns the visual to its state before create(), and the same object can then be
    // created again.
    visual->destroy();
    EXPECT_EQ(visual->formatInfo(), nullptr);
    EXPECT_FALSE(visual->isCreated());
    visual->create();
    EXPECT_TRUE(visual->isDoubleBuffer());
}

TEST_F(GLVisualTest, ARequestTheServerCannotMeetIsFatal)
{
    // In this style the child process runs the test binary afresh up to the death statement
    // instead of continuing from a fork, so it sets up its own fixture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VrGLVisual absurd(app.get(), VisualDoubleBuffer);
    // Every format falls short by so many red bits that none scores below the threshold.
    absurd.setRedSize(20000000);
    EXPECT_DEATH(absurd.create(), "VrGLVisual::create: no OpenGL visual available\\.");
}

TEST_F(GLVisualTest, AskingForDoubleBufferingBeforeCreateIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fixture hands over a visual that has not been created, so there is no format to answer
    // from.
    EXPECT_DEATH(visual->isDoubleBuffer(), "VrGLVisual::isDoubleBuffer: visual not yet initialized\\.");
}

TEST_F(GLVisualTest, PersistenceKeepsTheRequest)
{
    VrGLVisual original(app.get(), VisualDoubleBuffer | VisualStereo);
    // The ten sizes all differ, so two fields exchanged between saving and loading would show up
    // in the comparison.
    original.setRedSize(5);
    original.setGreenSize(6);
    original.setBlueSize(7);
    original.setAlphaSize(1);
    original.setDepthSize(16);
    original.setStencilSize(8);
    original.setAccumRedSize(9);
    original.setAccumGreenSize(10);
    original.setAccumBlueSize(11);
    original.setAccumAlphaSize(12);

    for (bool swapping : {false, true}) {
        VrGLVisual* loaded = vrTestRoundTrip<VrGLVisual>(&original, swapping);
        ASSERT_NE(loaded, nullptr);
        // The loaded object belongs to the caller. The owner frees it at the end of each pass,
        // also when a later check fails.
        std::unique_ptr<VrGLVisual> owner(loaded);
        EXPECT_EQ(loaded->getOptions(), original.getOptions());
        // Nothing above sets this value. It is not the sum of the colour sizes either, which would
        // be 5 + 6 + 7 + 1 = 19.
        EXPECT_EQ(loaded->getRequestedDepth(), 32u);
        std::vector<int32_t> sizes = {loaded->getRedSize(),      loaded->getGreenSize(),
                                      loaded->getBlueSize(),     loaded->getAlphaSize(),
                                      loaded->getDepthSize(),    loaded->getStencilSize(),
                                      loaded->getAccumRedSize(), loaded->getAccumGreenSize(),
                                      loaded->getAccumBlueSize(), loaded->getAccumAlphaSize()};
        EXPECT_EQ(sizes, (std::vector<int32_t>{5, 6, 7, 1, 16, 8, 9, 10, 11, 12})) << "swapping " << swapping;
        // Loading restores the request alone; a format is there only after create().
        EXPECT_EQ(loaded->formatInfo(), nullptr);
    }
}
