// GLX contexts: a context renders into an off-screen surface and into a window made with
// its configuration's visual, and two contexts that share lists both draw one display list.
#include "PlatformFixture.h"
#include "VrGL.h"

#include <algorithm>

namespace {

class PlatformGLTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        const std::vector<VrGLConfig>& configs = platform->glConfigs();
        ASSERT_FALSE(configs.empty()) << "the server offers no GL configuration";
        auto suitable = std::find_if(configs.begin(), configs.end(), [](const VrGLConfig& c) {
            return c.doubleBuffer && c.redBits == 8 && c.greenBits == 8 && c.blueBits == 8 && c.depthBits >= 16 &&
                   c.sampleBuffers == 0 && !c.pseudoColor;
        });
        ASSERT_NE(suitable, configs.end());
        config = *suitable;
    }

    // The colour at the centre of what is current, as 8-bit red, green, blue.
    static std::array<int, 3> centrePixel(int width, int height)
    {
        unsigned char rgba[4] = {};
        glFinish();
        glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    VrGLConfig config;
};

TEST_F(PlatformGLTest, ConfigurationsAreWindowCapableRGBA)
{
    for (const VrGLConfig& c : platform->glConfigs()) {
        EXPECT_GT(c.index, 0);
        EXPECT_GT(c.redBits + c.greenBits + c.blueBits, 0);
        EXPECT_GT(c.visualDepth, 0);
    }
}

TEST_F(PlatformGLTest, AContextClearsAnOffscreenSurface)
{
    std::unique_ptr<VrGLContext> context = platform->createGLContext(config, nullptr);
    std::unique_ptr<VrGLOffscreen> surface = platform->createGLOffscreen(config, 32, 24);
    EXPECT_FALSE(context->isCurrent());
    ASSERT_TRUE(context->makeCurrent(*surface));
    EXPECT_TRUE(context->isCurrent());
    EXPECT_EQ(platform->currentGLContext(), context.get());

    glViewport(0, 0, 32, 24);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<int, 3> pixel = centrePixel(32, 24);
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);

    EXPECT_TRUE(context->release());
    EXPECT_FALSE(context->isCurrent());
    EXPECT_EQ(platform->currentGLContext(), nullptr);
    EXPECT_FALSE(context->release());
}

TEST_F(PlatformGLTest, ContextsSharingListsBothDrawOneDisplayList)
{
    std::unique_ptr<VrGLContext> first = platform->createGLContext(config, nullptr);
    std::unique_ptr<VrGLContext> second = platform->createGLContext(config, first.get());
    std::unique_ptr<VrGLOffscreen> firstSurface = platform->createGLOffscreen(config, 16, 16);
    std::unique_ptr<VrGLOffscreen> secondSurface = platform->createGLOffscreen(config, 16, 16);

    ASSERT_TRUE(first->makeCurrent(*firstSurface));
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glEndList();

    struct Drawer {
        VrGLContext* context;
        VrGLOffscreen* surface;
    };
    for (Drawer drawer : {Drawer{first.get(), firstSurface.get()}, Drawer{second.get(), secondSurface.get()}}) {
        ASSERT_TRUE(drawer.context->makeCurrent(*drawer.surface));
        EXPECT_TRUE(glIsList(list));
        glViewport(0, 0, 16, 16);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(list);
        std::array<int, 3> pixel = centrePixel(16, 16);
        EXPECT_EQ(pixel, (std::array<int, 3>{255, 0, 0}));
    }
    second->release();
}

TEST_F(PlatformGLTest, AWindowMadeForTheConfigurationTakesTheContext)
{
    VrNativeWindowSpec spec;
    spec.kind = VrNativeWindowKind::TopLevel;
    spec.geometry = VrRect{0, 0, 40, 30};
    spec.className = "VrGLCanvas";
    spec.glConfig = &config;
    std::unique_ptr<VrNativeWindow> window = platform->createWindow(spec);
    window->map();
    VrNativeHandle handle = window->handle();
    ASSERT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Exposed && e.window == handle;
    }));
    std::unique_ptr<VrGLContext> context = platform->createGLContext(config, nullptr);
    ASSERT_TRUE(context->makeCurrent(*window, 40, 30));
    glViewport(0, 0, 40, 30);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(centrePixel(40, 30), (std::array<int, 3>{0, 255, 0}));
    context->swapBuffers(*window);
    EXPECT_TRUE(context->release());
}

} // namespace
