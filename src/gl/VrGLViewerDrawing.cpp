// VrGLViewer, drawing a frame: lights, fog, the antialiased passes, the rubber band, and reading
// the pixels back.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrGLObject.h"
#include "VrGLViewerSupport.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrGLContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

bool sameAsBytes(const VrFloatColour& a, const VrFloatColour& b)
{
    return VrGLViewerSupport::packColour(a) == VrGLViewerSupport::packColour(b);
}

} // namespace

VrGLViewer::AntialiasMethod VrGLViewer::antialiasMethod() const
{
    const VrGLContext* gl = context();
    if (gl && gl->config().accumRedBits > 0)
        return AntialiasMethod::Accumulation;
    if (gl && gl->config().sampleBuffers > 0)
        return AntialiasMethod::Multisample;
    return AntialiasMethod::Single;
}

void VrGLViewer::drawFrame(const VrGLViewport& volume)
{
    glViewport(0, 0, viewport.width, viewport.height);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (GLenum cap : {GL_LIGHTING, GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_FOG, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH,
                       GL_POLYGON_STIPPLE, GL_STENCIL_TEST, GL_CULL_FACE, GL_COLOR_MATERIAL})
        glDisable(cap);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    const VrFloatColour& topColour = background[0];
    const VrFloatColour& bottomColour = background[1];
    glClearColor(topColour.red, topColour.green, topColour.blue, topColour.alpha);

    if (sameAsBytes(topColour, bottomColour)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glBegin(GL_TRIANGLE_STRIP);
        glColor4fv(bottomColour.values().data());
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glColor4fv(topColour.values().data());
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    VrGLViewerSupport::loadVolume(volume, projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Loaded under the identity, the light stays fixed to the eye.
    glEnable(GL_LIGHT0);
    light.apply(GL_LIGHT0);
    material.apply(GL_FRONT_AND_BACK);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values().data());
    if (options & ViewerFog) {
        glEnable(GL_FOG);
        glFogfv(GL_FOG_COLOR, topColour.values().data());
        glFogf(GL_FOG_DENSITY, 0.8f);
        glFogf(GL_FOG_START, float(distance - diameter * 0.5));
        glFogf(GL_FOG_END, float(distance + diameter));
        glFogi(GL_FOG_MODE, GL_LINEAR);
    }
    if (options & ViewerDither)
        glEnable(GL_DITHER);
    if (options & ViewerLighting)
        glEnable(GL_LIGHTING);
    glLoadMatrixf(transform.m);
    if (scene)
        scene->render(*this);
    frameCount++;
}

void VrGLViewer::drawAntialiased()
{
    AntialiasMethod method = antialiasMethod();
    if (method != AntialiasMethod::Accumulation) {
        // Without an accumulation buffer the eight passes would average nothing: one frame,
        // multisampled where the configuration offers it.
        if (method == AntialiasMethod::Multisample)
            glEnable(GL_MULTISAMPLE);
        drawFrame(viewport);
        if (method == AntialiasMethod::Multisample)
            glDisable(GL_MULTISAMPLE);
        return;
    }
    glClearAccum(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_ACCUM_BUFFER_BIT);
    // The offsets are in pixels at the centre's distance; the frustum's planes lie at the near
    // plane, where a pixel is smaller by hither / distance.
    double step = worldPixel * 0.5 * (projection == ProjectionPerspective ? viewport.hither / distance : 1.0);
    for (const auto& offset : jitter) {
        VrGLViewport volume = viewport;
        volume.left += step * offset[0];
        volume.right += step * offset[0];
        volume.bottom += step * offset[1];
        volume.top += step * offset[1];
        drawFrame(volume);
        glAccum(GL_ACCUM, 0.125f);
    }
    glAccum(GL_RETURN, 1.0f);
}

void VrGLViewer::drawScene()
{
    if (options & ViewerAntialias)
        drawAntialiased();
    else
        drawFrame(viewport);
}

void VrGLViewer::drawBand()
{
    int32_t h = viewport.height;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport.width - 1, 0.0, h - 1, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);
    for (GLenum cap : {GL_DEPTH_TEST, GL_COLOR_MATERIAL, GL_LIGHTING, GL_DITHER, GL_FOG})
        glDisable(cap);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_INVERT);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(band[0], h - band[1] - 1);
    glVertex2i(band[0], h - band[3] - 1);
    glVertex2i(band[2], h - band[3] - 1);
    glVertex2i(band[2], h - band[1] - 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void VrGLViewer::paintNow()
{
    if (!makeContextCurrent())
        return;
    bool doubleBuffered = context()->config().doubleBuffer;
    if (doubleBuffered)
        glDrawBuffer(GL_BACK);
    drawScene();
    if (bandShown)
        drawBand();
    if (doubleBuffered)
        swapFrameBuffers();
    else
        glFlush();
    // The context stays current for the next frame: releasing and binding it again every frame
    // costs the driver's set-up each time. It is released when the canvas loses its window.
}

void VrGLViewer::drawRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t wanted[4] = {x0, y0, x1, y1};
    if (bandShown && std::equal(band, band + 4, wanted)) {
        bandShown = false;
    } else {
        std::copy(wanted, wanted + 4, band);
        bandShown = true;
    }
    paintNow();
}

int32_t VrGLViewer::onPaint(VrObject*, VrSelector, void*)
{
    paintNow();
    return 1;
}

bool VrGLViewer::grabPixels(std::vector<uint8_t>& pixels, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return false;
    size_t rowBytes = size_t(w) * 4;
    try {
        pixels.assign(rowBytes * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    if (!makeContextCurrent())
        return false;
    // The front buffer of a hidden or covered window holds nothing reliable (and software
    // drivers give nothing at all): the frame is drawn afresh and read where it was drawn.
    GLenum buffer = context()->config().doubleBuffer ? GL_BACK : GL_FRONT;
    glDrawBuffer(buffer);
    drawScene();
    glFinish();

    GLint saved[6];
    GLint savedReadBuffer = 0;
    const GLenum packState[6] = {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH,
                                 GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
    for (int i = 0; i < 6; i++)
        glGetIntegerv(packState[i], &saved[i]);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    for (int i = 0; i < 5; i++)
        glPixelStorei(packState[i], 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int32_t top = 0, bottom = h - 1; top < bottom; top++, bottom--)
        std::swap_ranges(pixels.begin() + ptrdiff_t(top * rowBytes), pixels.begin() + ptrdiff_t((top + 1) * rowBytes),
                         pixels.begin() + ptrdiff_t(bottom * rowBytes));
    for (int i = 0; i < 6; i++)
        glPixelStorei(packState[i], saved[i]);
    glReadBuffer(GLenum(savedReadBuffer));
    releaseContext();
    return true;
}
