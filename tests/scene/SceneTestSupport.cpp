// The scene tests' GL context and the glNewList hook. The hook takes the place of the GL
// library's entry point for every caller in the process, the scene library included, and passes
// each call on to the real one.
#include "SceneTestSupport.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>

namespace {

std::map<GLuint, int>& compiles()
{
    static std::map<GLuint, int> counts;
    return counts;
}

}  // namespace

// Mesa's software driver keeps the selection, feedback and query state it allocates past the
// destruction of the context; those blocks are the driver's, not the scene's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}

extern "C" void glNewList(GLuint list, GLenum mode)
{
    using Entry = void (*)(GLuint, GLenum);
    static const Entry real = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "glNewList"));
    compiles()[list]++;
    real(list, mode);
}

int compilesOf(GLuint list)
{
    auto found = compiles().find(list);
    return found == compiles().end() ? 0 : found->second;
}

int totalCompiles()
{
    int total = 0;
    for (const auto& entry : compiles())
        total += entry.second;
    return total;
}

void resetCompiles()
{
    compiles().clear();
}

void SceneGLTest::SetUp()
{
    std::string failure;
    platform = VrPlatform::connect(nullptr, failure);
    ASSERT_TRUE(platform) << failure;
    const std::vector<VrGLConfig>& configs = platform->glConfigs();
    auto suitable = std::find_if(configs.begin(), configs.end(), [](const VrGLConfig& c) {
        return c.pbufferCapable && c.doubleBuffer && c.redBits == 8 && c.greenBits == 8 && c.blueBits == 8 &&
               c.depthBits >= 16 && c.sampleBuffers == 0 && !c.pseudoColor;
    });
    ASSERT_NE(suitable, configs.end()) << "no off-screen RGB configuration with depth";
    config = *suitable;
    context = platform->createGLContext(config, nullptr);
    surface = platform->createGLOffscreen(config, Size, Size);
    ASSERT_TRUE(context->makeCurrent(*surface));
    setUpDrawing();
    resetCompiles();
}

void SceneGLTest::setUpDrawing()
{
    glViewport(0, 0, Size, Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DITHER);
}

void SceneGLTest::TearDown()
{
    if (context) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        context->release();
    }
    surface.reset();
    context.reset();
    platform.reset();
}

void SceneGLTest::clear(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<int> SceneGLTest::pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

Feedback SceneGLTest::parse(const std::vector<GLfloat>& buffer, GLint used)
{
    Feedback result;
    GLint at = 0;
    auto vertex = [&]() {
        FedVertex v{buffer[at], buffer[at + 1], buffer[at + 2], buffer[at + 3],
                    buffer[at + 4], buffer[at + 5], buffer[at + 6]};
        at += 7;
        return v;
    };
    while (at < used) {
        const GLint token = GLint(buffer[at++]);
        switch (token) {
        case GL_POINT_TOKEN:
            result.points.push_back(vertex());
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            result.lineEnds.push_back(vertex());
            result.lineEnds.push_back(vertex());
            break;
        case GL_POLYGON_TOKEN: {
            const GLint corners = GLint(buffer[at++]);
            for (GLint i = 0; i < corners; i++)
                result.polygonCorners.push_back(vertex());
            break;
        }
        case GL_PASS_THROUGH_TOKEN:
            at++;
            break;
        default:
            // Bitmap, pixel and copy tokens carry one vertex.
            vertex();
            break;
        }
    }
    return result;
}
