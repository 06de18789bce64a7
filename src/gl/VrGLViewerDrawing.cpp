// VrGLViewer, drawing a frame: lights, fog, the antialiased passes (refined in idle time where
// the visual has no accumulation buffer), the rubber band, and reading the pixels back.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventLoop.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrGLObject.h"
#include "VrGLPassAccumulator.h"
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

// Draws the scene and shows it, either complete at once or as a plain frame that idle-time chores
// then refine. paintNow and onRefine draw through drawUnlessInput, which lets waiting input cut a
// frame short, and hand finished frames to present. passesShown counts the jittered passes in the
// picture and must agree with the accumulator, otherwise refinement starts again. The drawing
// methods expect the context to be current; paintNow, onRefine and grabPixels see to that.
bool sameAsBytes(const VrFloatColour& a, const VrFloatColour& b)
{
    // Colours that differ by less than a byte step look alike, so drawFrame can use a plain clear
    // instead of a gradient.
    return VrGLViewerSupport::packColour(a) == VrGLViewerSupport::packColour(b);
}

} // namespace

VrGLViewer::AntialiasMethod VrGLViewer::antialiasMethod() const
{
    const VrGLContext* gl = context();
    // The accumulation buffer needs both the preference and bits in the current visual. Without
    // them the choice falls to the framebuffer, and to client memory once framebufferAccumulation
    // is false.
    if (preferredMethod == AntialiasMethod::Accumulation && gl && gl->config().accumRedBits > 0)
        return AntialiasMethod::Accumulation;
    if (preferredMethod != AntialiasMethod::ClientMemory && framebufferAccumulation)
        return AntialiasMethod::Framebuffer;
    return AntialiasMethod::ClientMemory;
}

void VrGLViewer::preferAntialiasMethod(AntialiasMethod method)
{
    // The existing accumulator stays until startAccumulation notices that the method differs.
    preferredMethod = method;
    update();
}

void VrGLViewer::drawFrame(const VrGLViewport& volume)
{
    glViewport(0, 0, viewport.width, viewport.height);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Scene objects may leave state behind, so each frame starts from a known one.
    for (GLenum cap : {GL_LIGHTING, GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_FOG, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH,
                       GL_POLYGON_STIPPLE, GL_STENCIL_TEST, GL_CULL_FACE, GL_COLOR_MATERIAL})
        glDisable(cap);
    // With both matrices at identity, corners at -1 and 1 cover the whole viewport.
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
        // The strip paints every pixel, so only depth is cleared. It is drawn without depth test
        // or depth writes, leaving the cleared depth for the scene.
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
    // The mask also governs glClear, so it must be on again before the next depth clear.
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
    // This only chooses what colours will affect; GL_COLOR_MATERIAL itself was disabled above.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.values().data());
    if (options & ViewerFog) {
        glEnable(GL_FOG);
        glFogfv(GL_FOG_COLOR, topColour.values().data());
        glFogf(GL_FOG_DENSITY, 0.8f);
        // Fog runs from half a diameter before the centre to the far plane. With diameter 10 and
        // distance 11 that is 6 to 21, so the centre keeps (21 - 11) / 15, two thirds of its own
        // colour. The density has no effect in linear mode.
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
    // Counts passes, not pictures: an antialiased picture adds one per pass.
    frameCount++;
}

void VrGLViewer::jitteredVolume(int pass, VrGLViewport& volume) const
{
    // The offsets are in pixels at the centre's distance; the frustum's planes lie at the near
    // plane, where a pixel is smaller by hither / distance.
    double step = worldPixel * 0.5 * (projection == ProjectionPerspective ? viewport.hither / distance : 1.0);
    volume = viewport;
    // Opposite planes move together, so the volume shifts without changing size. In parallel
    // projection with worldPixel 0.02, an offset of 0.5 moves it by 0.005, a quarter of a pixel.
    volume.left += step * jitter[pass][0];
    volume.right += step * jitter[pass][0];
    volume.bottom += step * jitter[pass][1];
    volume.top += step * jitter[pass][1];
}

void VrGLViewer::drawAntialiased()
{
    glClearAccum(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_ACCUM_BUFFER_BIT);
    for (int pass = 0; pass < JitterCount; pass++) {
        VrGLViewport volume;
        jitteredVolume(pass, volume);
        drawFrame(volume);
        // Each pass adds an eighth, so the sum reaches full brightness with eight passes; the
        // weight depends on JitterCount.
        glAccum(GL_ACCUM, 0.125f);
    }
    glAccum(GL_RETURN, 1.0f);
}

VrGLPassAccumulator* VrGLViewer::startAccumulation()
{
    // Goes round a second time only after the framebuffer method fails. The flag cleared below
    // keeps antialiasMethod from choosing it again, so the loop ends.
    for (;;) {
        AntialiasMethod method = antialiasMethod();
        if (!accumulator || accumulatorMethod != method) {
            if (accumulator)
                accumulator->release();
            accumulator = method == AntialiasMethod::Framebuffer ? VrGLPassAccumulator::makeFramebuffer()
                                                                 : VrGLPassAccumulator::makeClientMemory();
            accumulatorMethod = method;
        }
        if (accumulator->begin(viewport.width, viewport.height)) {
            // Each pass is taken from the buffer it was drawn into.
            GLint drawBuffer = GL_BACK;
            glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
            glReadBuffer(GLenum(drawBuffer));
            return accumulator.get();
        }
        if (method != AntialiasMethod::Framebuffer)
            return nullptr;
        // The driver would not make the float target: client memory from now on.
        framebufferAccumulation = false;
    }
}

bool VrGLViewer::accumulateAll()
{
    // A null result means nothing has been drawn yet, and drawScene falls back to one plain frame.
    VrGLPassAccumulator* passes = startAccumulation();
    if (!passes)
        return false;
    for (int pass = 0; pass < JitterCount; pass++) {
        VrGLViewport volume;
        jitteredVolume(pass, volume);
        drawFrame(volume);
        passes->accumulate();
    }
    passes->present();
    return true;
}

void VrGLViewer::drawScene()
{
    // Stays zero for a plain frame, which counts as none of the jittered passes.
    passesShown = 0;
    if (!(options & ViewerAntialias)) {
        drawFrame(viewport);
    } else if (antialiasMethod() == AntialiasMethod::Accumulation) {
        drawAntialiased();
        passesShown = JitterCount;
    } else if (accumulateAll()) {
        passesShown = JitterCount;
    } else {
        drawFrame(viewport);
    }
}

bool VrGLViewer::refinesInIdleTime() const
{
    return (options & ViewerAntialias) && antialiasMethod() != AntialiasMethod::Accumulation;
}

bool VrGLViewer::cameraMoving() const
{
    switch (mode) {
    case ModeRotating:
    case ModeTranslating:
    case ModeZooming:
    case ModeViewAngle:
    case ModeDragging:
    case ModeTrucking:
    case ModeGyrating:
    case ModeLassoSelect:
    case ModeLassoZoom:
        return true;
    default:
        // Covers sliders and dials, which move the camera without changing the mode.
        return drawingTurbo;
    }
}

void VrGLViewer::scheduleRefinement()
{
    // One chore stands for one pass; onRefine asks for the next until JitterCount is reached.
    if (app && refinesInIdleTime() && !cameraMoving() && passesShown < JitterCount)
        app->addChore(this, ViewerIdRefine);
}

int32_t VrGLViewer::onRefine(VrObject*, VrSelector, void*)
{
    // A waiting paint starts the picture again; a moving camera would throw the passes away.
    if (!refinesInIdleTime() || cameraMoving() || passesShown >= JitterCount || (loop && loop->paintPending(this)))
        return 1;
    // A hidden viewer shows nothing to refine; the paint that shows it again starts anew.
    for (const VrWindow* window = this; window; window = window->getParent())
        if (!window->isShown())
            return 1;
    if (!makeContextCurrent())
        return 1;
    bool doubleBuffered = context()->config().doubleBuffer;
    if (doubleBuffered)
        glDrawBuffer(GL_BACK);
    VrGLPassAccumulator* passes = accumulator.get();
    // A repaint sets passesShown to zero while the accumulator may still hold passes of an older
    // view. Adding to those would mix two pictures, so any mismatch starts from the first pass.
    if (passesShown == 0 || !passes || passes->passes() != passesShown) {
        passesShown = 0;
        passes = startAccumulation();
        if (!passes)
            return 1;
    }
    VrGLViewport volume;
    jitteredVolume(passesShown, volume);
    // A pass cut short is not added; the pass is drawn again when the input is handled.
    if (!drawUnlessInput([&] { drawFrame(volume); })) {
        // passesShown has not moved, so the next chore draws this same pass again.
        scheduleRefinement();
        return 1;
    }
    // The order matters: the pass is added, the accumulated picture replaces it in the draw
    // buffer, and only then are the buffers swapped.
    passes->accumulate();
    passes->present();
    passesShown = passes->passes();
    present(doubleBuffered);
    scheduleRefinement();
    return 1;
}

void VrGLViewer::drawBand()
{
    int32_t h = viewport.height;
    // The shade model is not in these groups and stays flat; drawFrame sets GL_SMOOTH again.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit per pixel, with y upwards. Window rows count downwards, hence h - y - 1: in a
    // window 100 high, row 0 becomes 99.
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
    // Inverting what lies beneath keeps the band visible on light and dark backgrounds alike.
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

bool VrGLViewer::yieldsToInput()
{
    // Once input has been seen the answer stays true until the frame ends, without asking the loop
    // again, so yieldCount rises once per frame.
    if (yieldAllowed && !frameYielded && loop && loop->urgentInputPending()) {
        frameYielded = true;
        yieldCount++;
    }
    return frameYielded;
}

template <typename Draw>
bool VrGLViewer::drawUnlessInput(Draw&& draw)
{
    // The fast frames of a moving camera are short, and stopping them would show nothing.
    yieldAllowed = !drawingTurbo;
    frameYielded = false;
    draw();
    // Both flags are cleared afterwards, so frames drawn outside this method, as for grabPixels,
    // are not cut short.
    yieldAllowed = false;
    const bool stopped = frameYielded;
    frameYielded = false;
    return !stopped;
}

void VrGLViewer::present(bool doubleBuffered)
{
    // The band goes over the finished picture just before it is shown and never enters the
    // accumulated passes.
    if (bandShown)
        drawBand();
    if (doubleBuffered)
        swapFrameBuffers();
    else
        glFlush();
}

void VrGLViewer::paintNow()
{
    if (!makeContextCurrent())
        return;
    bool doubleBuffered = context()->config().doubleBuffer;
    if (doubleBuffered)
        glDrawBuffer(GL_BACK);
    const bool refining = refinesInIdleTime();
    // Shown at once, then refined pass by pass while the camera rests.
    const bool drawn = drawUnlessInput([&] {
        if (refining)
            drawFrame(viewport);
        else
            drawScene();
    });
    if (!drawn) {
        // The unfinished frame is not swapped in; a new paint is requested instead.
        update();
        return;
    }
    if (refining) {
        // The plain frame is no part of the average, so refinement begins with the first pass.
        passesShown = 0;
        scheduleRefinement();
    }
    present(doubleBuffered);
    // The context stays current for the next frame: releasing and binding it again every frame
    // costs the driver's set-up each time. It is released when the canvas loses its window.
}

void VrGLViewer::drawRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t wanted[4] = {x0, y0, x1, y1};
    // The same corners a second time hide the band, other corners move it. Either way the frame is
    // redrawn, so no old outline has to be erased.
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
    // Widened before multiplying, so a large w can't overflow 32 bits.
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
    // All antialiasing passes are drawn at once here, even if the window refines in idle time. The
    // rubber band is left out, since only present draws it.
    drawScene();
    glFinish();

    GLint saved[6];
    GLint savedReadBuffer = 0;
    const GLenum packState[6] = {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH,
                                 GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
    // The caller's pack settings are saved, since they would change the layout that glReadPixels
    // writes.
    for (int i = 0; i < 6; i++)
        glGetIntegerv(packState[i], &saved[i]);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    // The first five settings take 0, but alignment comes last and is set apart because 0 is not
    // valid there; 1 means rows without padding.
    for (int i = 0; i < 5; i++)
        glPixelStorei(packState[i], 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL gives the bottom row first, so rows are swapped to put the top first. With h = 5,
    // rows 0 and 4 and rows 1 and 3 change places, and row 2 stays.
    for (int32_t top = 0, bottom = h - 1; top < bottom; top++, bottom--)
        std::swap_ranges(pixels.begin() + ptrdiff_t(top * rowBytes), pixels.begin() + ptrdiff_t((top + 1) * rowBytes),
                         pixels.begin() + ptrdiff_t(bottom * rowBytes));
    for (int i = 0; i < 6; i++)
        glPixelStorei(packState[i], saved[i]);
    glReadBuffer(GLenum(savedReadBuffer));
    releaseContext();
    return true;
}
