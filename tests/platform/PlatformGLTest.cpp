// GLX contexts: a context renders into an off-screen surface and into a window made with
// its configuration's visual, and two contexts that share lists both draw one display list.
#include "PlatformFixture.h"
#include "VrGL.h"

#include <GL/glx.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Picks one configuration before each test, which the tests then use for contexts, off-screen
// surfaces and the window. Copying it into the fixture gives them a stable object to pass by
// reference or by address.
class PlatformGLTest : public PlatformTest {
protected:
    // The base set-up comes first because the list is asked of the platform. A fatal failure here
    // makes the test framework skip the test body, so no test runs with an unfilled configuration.
    void SetUp() override
    {
        PlatformTest::SetUp();
        const std::vector<VrGLConfig>& configs = platform->glConfigs();
        ASSERT_FALSE(configs.empty()) << "the server offers no GL configuration";
        // Eight bits a channel let the tests compare colours as bytes, and the window test draws
        // into the back buffer, so a double-buffered configuration is needed. Without sample
        // buffers a pixel is read directly, with no resolving of samples.
        auto suitable = std::find_if(configs.begin(), configs.end(), [](const VrGLConfig& c) {
            return c.doubleBuffer && c.redBits == 8 && c.greenBits == 8 && c.blueBits == 8 && c.depthBits >= 16 &&
                   c.sampleBuffers == 0 && !c.pseudoColor;
        });
        // Checked before the iterator is dereferenced, as end() is what a search without a match
        // gives.
        ASSERT_NE(suitable, configs.end());
        config = *suitable;
    }

    // The colour at the centre of what is current, as 8-bit red, green, blue.
    static std::array<int, 3> centrePixel(int width, int height)
    {
        // One pixel of four bytes is read, so the row alignment of glReadPixels does not matter;
        // the alpha byte is dropped.
        unsigned char rgba[4] = {};
        glFinish();
        // Needs a current context. The position is halved as integers from the lower left corner:
        // 32 by 24 reads the pixel at 16, 12.
        glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    VrGLConfig config;
};

TEST_F(PlatformGLTest, ConfigurationsAreWindowCapableRGBA)
{
    for (const VrGLConfig& c : platform->glConfigs()) {
        // Indices count from 1, so 0 would mean an entry that was never filled in.
        EXPECT_GT(c.index, 0);
        EXPECT_GT(c.redBits + c.greenBits + c.blueBits, 0);
        EXPECT_GT(c.visualDepth, 0);
    }
}

TEST_F(PlatformGLTest, ListedConfigurationsCarryWhatTheDriverReportsOfEach)
{
    // Asked of every configuration one by one on a connection of the test's own.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int count = 0;
    GLXFBConfig* all = glXGetFBConfigs(display, DefaultScreen(display), &count);
    ASSERT_NE(all, nullptr);
    // The value starts at 0, so an attribute the driver does not answer for compares as 0 instead
    // of as an undefined number.
    auto attribute = [&](GLXFBConfig native, int name) {
        int value = 0;
        glXGetFBConfigAttrib(display, native, name, &value);
        return value;
    };
    // Counts independently what the platform should list: configurations with an X visual that are
    // renderable, can draw to windows, use RGBA and have no sample buffers.
    int expectedListed = 0;
    for (int i = 0; i < count; i++) {
        XVisualInfo* info = glXGetVisualFromFBConfig(display, all[i]);
        if (info && attribute(all[i], GLX_X_RENDERABLE) && (attribute(all[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
            (attribute(all[i], GLX_RENDER_TYPE) & GLX_RGBA_BIT) && attribute(all[i], GLX_SAMPLE_BUFFERS) == 0)
            expectedListed++;
        // Each visual record is allocated for the caller, and a configuration without a visual
        // gives null.
        if (info)
            XFree(info);
    }
    const std::vector<VrGLConfig>& configs = platform->glConfigs();
    EXPECT_EQ(int(configs.size()), expectedListed);
    for (const VrGLConfig& c : configs) {
        // Both bounds are fatal because the index is used right below to reach into the array.
        ASSERT_GE(c.index, 1);
        ASSERT_LE(c.index, count);
        // The index is the 1-based place in the driver's own list, not in the platform's filtered
        // one: index 1 is all[0]. This expects both connections to get the list in the same order.
        GLXFBConfig native = all[c.index - 1];
        SCOPED_TRACE("configuration " + std::to_string(c.index));
        EXPECT_EQ(c.redBits, attribute(native, GLX_RED_SIZE));
        EXPECT_EQ(c.greenBits, attribute(native, GLX_GREEN_SIZE));
        EXPECT_EQ(c.blueBits, attribute(native, GLX_BLUE_SIZE));
        EXPECT_EQ(c.alphaBits, attribute(native, GLX_ALPHA_SIZE));
        EXPECT_EQ(c.depthBits, attribute(native, GLX_DEPTH_SIZE));
        EXPECT_EQ(c.stencilBits, attribute(native, GLX_STENCIL_SIZE));
        EXPECT_EQ(c.accumRedBits, attribute(native, GLX_ACCUM_RED_SIZE));
        EXPECT_EQ(c.accumGreenBits, attribute(native, GLX_ACCUM_GREEN_SIZE));
        EXPECT_EQ(c.accumBlueBits, attribute(native, GLX_ACCUM_BLUE_SIZE));
        EXPECT_EQ(c.accumAlphaBits, attribute(native, GLX_ACCUM_ALPHA_SIZE));
        EXPECT_EQ(c.sampleBuffers, 0);
        EXPECT_EQ(c.doubleBuffer, attribute(native, GLX_DOUBLEBUFFER) != 0);
        EXPECT_EQ(c.stereo, attribute(native, GLX_STEREO) != 0);
        EXPECT_EQ(c.generic, attribute(native, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG);
        EXPECT_EQ(c.pbufferCapable, (attribute(native, GLX_DRAWABLE_TYPE) & GLX_PBUFFER_BIT) != 0);
        const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
        // The attribute belongs to an extension, so it is compared only where the server's
        // extension string has that name; elsewhere swapCopy goes unchecked.
        if (extensions && std::strstr(extensions, "GLX_OML_swap_method")) {
            EXPECT_EQ(c.swapCopy, attribute(native, 0x8060) == 0x8062) << "swap method";
        }
    }
    // The array is freed in one piece and its entries are not freed singly; it has to come after
    // the last use of them.
    XFree(all);
    XCloseDisplay(display);
}

TEST_F(PlatformGLTest, AContextClearsAnOffscreenSurface)
{
    std::unique_ptr<VrGLContext> context = platform->createGLContext(config, nullptr);
    std::unique_ptr<VrGLOffscreen> surface = platform->createGLOffscreen(config, 32, 24);
    EXPECT_FALSE(context->isCurrent());
    // The GL calls below act on whatever is current, so going on after a failure here would be
    // pointless.
    ASSERT_TRUE(context->makeCurrent(*surface));
    EXPECT_TRUE(context->isCurrent());
    EXPECT_EQ(platform->currentGLContext(), context.get());

    glViewport(0, 0, 32, 24);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<int, 3> pixel = centrePixel(32, 24);
    // A channel is the clear value times 255: 0.25 gives 63.75, 0.5 gives 127.5 and 0.75 gives
    // 191.25. Drivers may round either way, hence the tolerance of one.
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);

    EXPECT_TRUE(context->release());
    EXPECT_FALSE(context->isCurrent());
    EXPECT_EQ(platform->currentGLContext(), nullptr);
    // A second release has nothing to let go of and has to answer false.
    EXPECT_FALSE(context->release());
}

TEST_F(PlatformGLTest, ContextsSharingListsBothDrawOneDisplayList)
{
    std::unique_ptr<VrGLContext> first = platform->createGLContext(config, nullptr);
    // Sharing is fixed when the context is created, so the first context must exist by then.
    std::unique_ptr<VrGLContext> second = platform->createGLContext(config, first.get());
    std::unique_ptr<VrGLOffscreen> firstSurface = platform->createGLOffscreen(config, 16, 16);
    std::unique_ptr<VrGLOffscreen> secondSurface = platform->createGLOffscreen(config, 16, 16);

    ASSERT_TRUE(first->makeCurrent(*firstSurface));
    // The list is made while only the first context has been current; the second can know the
    // number only through sharing.
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    // With the matrices at their initial identity, corners from -1 to 1 fill the whole viewport,
    // so the centre pixel is certainly covered.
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
    // Making the second context current replaces the first, so no release is needed between the
    // rounds.
    for (Drawer drawer : {Drawer{first.get(), firstSurface.get()}, Drawer{second.get(), secondSurface.get()}}) {
        ASSERT_TRUE(drawer.context->makeCurrent(*drawer.surface));
        EXPECT_TRUE(glIsList(list));
        glViewport(0, 0, 16, 16);
        // Cleared to blue, so a red centre can come only from the list.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(list);
        std::array<int, 3> pixel = centrePixel(16, 16);
        // The inner parentheses keep the macro from splitting its argument at the commas.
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
    // Gives the window a visual that fits the configuration; a context cannot be made current on a
    // window whose visual does not match.
    spec.glConfig = &config;
    std::unique_ptr<VrNativeWindow> window = platform->createWindow(spec);
    window->map();
    VrNativeHandle handle = window->handle();
    // Drawing waits for the exposure, since pixels of a window that is not yet on the screen have
    // no defined content to read back.
    ASSERT_TRUE(waitFor([handle](const VrNativeEvent& e) {
        return e.type == VrNativeEventType::Exposed && e.window == handle;
    }));
    std::unique_ptr<VrGLContext> context = platform->createGLContext(config, nullptr);
    ASSERT_TRUE(context->makeCurrent(*window, 40, 30));
    glViewport(0, 0, 40, 30);
    glDrawBuffer(GL_BACK);
    // The back buffer is read before the swap, because its content is undefined afterwards.
    glReadBuffer(GL_BACK);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(centrePixel(40, 30), (std::array<int, 3>{0, 255, 0}));
    context->swapBuffers(*window);
    EXPECT_TRUE(context->release());
}

} // namespace
