// The two ways of averaging jittered passes without an accumulation buffer. Both leave the GL
// state as they found it, since the scene's next pass is drawn with it.
#include "VrGLPassAccumulator.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Plain copying state for a full-surface step: no depth, lighting, fog, blending or dithering
// (dither would change the average), identity matrices, tight pixel rows.
class CopyState {
public:
    CopyState(int width, int height)
    {
        // Pushed before the first glMatrixMode, so that popping the attributes also brings back
        // the caller's matrix mode. Framebuffer bindings are in no attribute group; code that
        // changes them restores them itself.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        for (GLenum stack : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(stack);
            glPushMatrix();
            glLoadIdentity();
        }
        for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_FOG, GL_BLEND, GL_DITHER, GL_ALPHA_TEST, GL_CULL_FACE,
                           GL_COLOR_LOGIC_OP, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_COLOR_MATERIAL, GL_POLYGON_SMOOTH,
                           GL_POLYGON_STIPPLE, GL_MULTISAMPLE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_1D,
                           GL_TEXTURE_2D, GL_CLIP_PLANE0})
            glDisable(cap);
        glDepthMask(GL_FALSE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // With alignment 1 and no row length or skips, a row takes exactly width * 4 bytes, which
        // is how the client memory buffers are sized.
        for (GLenum zero : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_UNPACK_ROW_LENGTH,
                            GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_PACK_SWAP_BYTES, GL_UNPACK_SWAP_BYTES})
            glPixelStorei(zero, 0);
        glPixelZoom(1.0f, 1.0f);
    }
    ~CopyState()
    {
        // Matrices go first, while the mode can still be switched freely; glPopAttrib then
        // restores the mode this loop changed.
        for (GLenum stack : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(stack);
            glPopMatrix();
        }
        glPopClientAttrib();
        glPopAttrib();
    }
    // A copy would run the destructor twice and pop the caller's own stack entries.
    CopyState(const CopyState&) = delete;
    CopyState& operator=(const CopyState&) = delete;
};

// Two triangles over the viewport whose texel centres fall on the pixel centres.
void drawTexturedSurface(GLuint texture)
{
    // Needs the identity matrices of a live CopyState, under which -1 to 1 spans the viewport.
    // That object also undoes the texture enable, binding and environment set here. GL_REPLACE
    // keeps the current colour from tinting the copy.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
}

// Allocates storage without filling it, and leaves the new texture bound, so the caller has to
// restore the binding.
GLuint makeTexture(GLint format, int width, int height, GLenum type)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, type, nullptr);
    return texture;
}

bool hasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    size_t length = std::strlen(name);
    // Only whole words count: "GL_ARB_texture" found inside "GL_ARB_texture_float" is followed by
    // '_' rather than a space or the end, so the search moves on.
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + length, name))
        if ((at == all || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// Whether the buffer being drawn holds sRGB-encoded values (asked only where the context
// knows framebuffer attachments).
bool drawBufferIsSrgb()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi stops at the first non-digit, so "2.1 Mesa" gives 2 and the attachment query below is
    // not reached.
    if (!version || std::atoi(version) < 3)
        return false;
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // The attachment names used below belong to the default framebuffer; a bound framebuffer
    // object is reported as not sRGB.
    if (framebuffer != 0)
        return false;
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    GLenum attachment = drawBuffer == GL_FRONT || drawBuffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    // Preset to linear, so a query that fails and writes nothing yields false.
    GLint encoding = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                          &encoding);
    return encoding == GL_SRGB;
}

float srgbToLinear(float value)
{
    // Linear near black, a power curve above: 0.5 becomes (0.555 / 1.055)^2.4, about 0.214.
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float value)
{
    // The inverse curve: 0.214 goes back to about 0.5.
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

const std::array<float, 256>& linearOfLevel()
{
    // Built on the first call and kept, so adding a pass costs a lookup per channel instead of a
    // pow.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> levels{};
        for (int i = 0; i < 256; i++)
            levels[size_t(i)] = srgbToLinear(float(i) / 255.0f);
        return levels;
    }();
    return table;
}

uint8_t levelOf(float value)
{
    // Clamped first, because a value outside 0 to 1 would wrap in the byte. Halves round up: 0.5
    // gives 127.5 and so 128.
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Has to come before the first accumulate() of each frame. The pass count is reset before anything
// can fail, so present() after a failed start draws nothing.
bool VrGLPassAccumulator::begin(int w, int h)
{
    width = w;
    height = h;
    passCount = 0;
    if (w <= 0 || h <= 0)
        return false;
    // Has to be known before allocate(), which picks the pass texture's format by it and compares
    // it when deciding whether old storage still fits.
    linearLight = drawBufferIsSrgb();
    return allocate(w, h);
}

std::unique_ptr<VrGLPassAccumulator> VrGLPassAccumulator::makeFramebuffer()
{
    return std::make_unique<VrGLFramebufferAccumulator>();
}

std::unique_ptr<VrGLPassAccumulator> VrGLPassAccumulator::makeClientMemory()
{
    return std::make_unique<VrGLClientAccumulator>();
}

bool VrGLPassAccumulator::framebufferOffered()
{
    // Version 3.0 has both features in its core; an older context must list both extensions.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::atoi(version) >= 3)
        return true;
    return hasExtension("GL_ARB_framebuffer_object") && hasExtension("GL_ARB_texture_float");
}

void VrGLPassAccumulator::accumulate()
{
    // Counted before add(), so the first pass is number 1 and its weight 1 / pass is 1. The
    // copying state lasts until add() has returned.
    passCount++;
    CopyState state(width, height);
    add(passCount);
}

// Framebuffer object -------------------------------------------------------------------------

bool VrGLFramebufferAccumulator::madeFor(int w, int h) const
{
    // The encoding counts as well as the size, since the pass texture's format depends on it.
    return framebuffer && allocatedWidth == w && allocatedHeight == h && allocatedLinear == linearLight;
}

bool VrGLFramebufferAccumulator::allocate(int w, int h)
{
    // Storage that is kept is not cleared: the first pass is drawn without blending and overwrites
    // the old average.
    if (madeFor(w, h))
        return true;
    release();
    // begin() calls this with no CopyState around it, so the bindings changed below are saved by
    // hand.
    GLint savedTexture = 0;
    GLint savedFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    // Errors left by earlier calls must not read as this allocation's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++)
        continue;
    averageTexture = makeTexture(GL_RGBA32F, w, h, GL_FLOAT);
    // An sRGB texture takes the buffer's bytes as they are and gives them back in linear light.
    passTexture = makeTexture(linearLight ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, GL_UNSIGNED_BYTE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, averageTexture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(savedTexture));
    // Out of memory shows only as an error, not in the framebuffer's status.
    if (!complete || glGetError() != GL_NO_ERROR) {
        // Frees whatever part was made and zeroes the names, so the next begin() tries again from
        // nothing.
        release();
        return false;
    }
    allocatedWidth = w;
    allocatedHeight = h;
    allocatedLinear = linearLight;
    return true;
}

void VrGLFramebufferAccumulator::add(int pass)
{
    glBindTexture(GL_TEXTURE_2D, passTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    // Only the draw binding is switched, so the read buffer that the next pass is copied from
    // stays the caller's.
    GLint savedDraw = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedDraw);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The running average: the new pass weighs 1 / pass against the passes before, so the
    // picture can be shown at any pass and ends as the eight passes' mean.
    if (pass > 1) {
        // For pass values 1, 0, 1 the average runs 1, then 0 * 1/2 + 1 * 1/2 = 0.5, then 1 * 1/3 +
        // 0.5 * 2/3 = 0.667, the mean of the three.
        glEnable(GL_BLEND);
        glBlendColor(0.0f, 0.0f, 0.0f, 1.0f / float(pass));
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    }
    drawTexturedSurface(passTexture);
    // Rebound before CopyState pops its attributes, because the draw buffer selection among them
    // belongs to the caller's framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(savedDraw));
}

void VrGLFramebufferAccumulator::present()
{
    // Before the first pass the texture holds nothing of this frame.
    if (passCount == 0)
        return;
    CopyState state(width, height);
    // The linear average is encoded again as it is written, as the accumulation buffer returns it.
    if (linearLight)
        glEnable(GL_FRAMEBUFFER_SRGB);
    drawTexturedSurface(averageTexture);
    if (linearLight)
        glDisable(GL_FRAMEBUFFER_SRGB);
}

void VrGLFramebufferAccumulator::release()
{
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    for (GLuint* texture : {&averageTexture, &passTexture})
        if (*texture)
            glDeleteTextures(1, texture);
    // With the names zeroed, a second release() deletes nothing and madeFor() fails until storage
    // is made again.
    forget();
}

// Makes no GL call, so it works with no context current. Names still alive in a living context
// would be lost here; release() is for those.
void VrGLFramebufferAccumulator::forget()
{
    framebuffer = 0;
    averageTexture = 0;
    passTexture = 0;
    allocatedWidth = 0;
    allocatedHeight = 0;
    allocatedLinear = false;
}

// Client memory ------------------------------------------------------------------------------

bool VrGLClientAccumulator::allocate(int w, int h)
{
    // Widened before multiplying: 40000 x 40000 x 4 is 6.4 billion, beyond a 32-bit int.
    size_t bytes = size_t(w) * size_t(h) * 4;
    try {
        frame.resize(bytes);
        average.resize(bytes);
        // Only the sums must start at zero; the other two buffers are overwritten before they are
        // read.
        sums.assign(bytes, 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The pass number is not needed, since the sums are unweighted and present() divides by the count.
void VrGLClientAccumulator::add(int)
{
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    const std::array<float, 256>& linear = linearOfLevel();
    for (size_t i = 0; i < frame.size(); i++) {
        // Alpha is never encoded.
        bool encoded = linearLight && i % 4 != 3;
        sums[i] += encoded ? linear[frame[i]] : float(frame[i]) / 255.0f;
    }
}

// Leaves the sums untouched, so more passes can follow a presented picture.
void VrGLClientAccumulator::present()
{
    if (passCount == 0)
        return;
    const float share = 1.0f / float(passCount);
    for (size_t i = 0; i < sums.size(); i++) {
        float mean = sums[i] * share;
        // In linear light, levels 255 and 0 average to 0.5, which encodes to about 0.735 and level
        // 188; without it the result is 128.
        average[i] = levelOf(linearLight && i % 4 != 3 ? linearToSrgb(mean) : mean);
    }
    CopyState state(width, height);
    // Sets the raster position directly in window coordinates, past matrices and clipping, so the
    // corner position is valid.
    glWindowPos2i(0, 0);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, average.data());
}
