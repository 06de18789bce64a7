// VrGLCanvas: a canvas owning a GL context. X fixes a window's visual when the window is made,
// so the native window is made with the GL visual's configuration and a colour map of its own,
// and lists are shared when the context is made, with the first context found in the ring.
#include "VrGLCanvas.h"

#include "VrApp.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrException.h"
#include "VrGLVisual.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "VrWindowException.h"
#include "platform/VrPlatform.h"

#include <algorithm>
#include <string>

VR_IMPLEMENT(VrGLCanvas, VrCanvas)

namespace {

[[noreturn]] void failCreation()
{
    vrThrow(VrWindowException("unable to create GL window."));
}

} // namespace

VrGLCanvas::VrGLCanvas() = default;

VrGLCanvas::VrGLCanvas(VrWindow* parent, VrGLVisual* visual, VrGLCanvas* share, VrObject* target, uint16_t selector,
                       uint32_t opts, int32_t x, int32_t y, int32_t w, int32_t h)
    : VrCanvas(parent, target, selector, opts, x, y, w, h)
{
    setVisual(visual);
    if (share) {
        sharePrev = share->sharePrev;
        shareNext = share;
        share->sharePrev->shareNext = this;
        share->sharePrev = this;
    }
}

VrGLCanvas::~VrGLCanvas()
{
    unlinkFromRing();
    deleteContext();
}

void VrGLCanvas::unlinkFromRing()
{
    sharePrev->shareNext = shareNext;
    shareNext->sharePrev = sharePrev;
    shareNext = sharePrev = this;
}

VrGLVisual* VrGLCanvas::glVisual() const
{
    if (visual && visual->inheritsFrom(&VrGLVisual::metaClass))
        return static_cast<VrGLVisual*>(visual);
    return nullptr;
}

const char* VrGLCanvas::nativeClassName() const
{
    return "VrGLCanvas";
}

void VrGLCanvas::create()
{
    // A canvas whose context was deleted on its own (detach of the visual) makes it again.
    if (nativeHandle && !glContext)
        createContext();
    else
        VrWindow::create();
}

const VrGLConfig* VrGLCanvas::nativeGLConfig() const
{
    // Creating the resources chose the visual's format; the window needs it to exist at all.
    VrGLVisual* gl = glVisual();
    if (!gl || !gl->formatInfo())
        failCreation();
    return gl->formatInfo();
}

void VrGLCanvas::nativeWindowCreated()
{
    nativeFormat = glVisual()->getPixelFormat();
    // Made before MsgCreate, so that whoever handles it can already draw.
    createContext();
}

void VrGLCanvas::createContext()
{
    VrGLVisual* gl = glVisual();
    if (!gl || !gl->formatInfo())
        failCreation();
    // The first member of the ring with a context shares its lists with the new one.
    VrGLCanvas* found = this;
    for (VrGLCanvas* member = shareNext; member != this; member = member->shareNext)
        if (member->glContext) {
            found = member;
            break;
        }
    // Lists are shared between contexts of one format only. Both this canvas's neighbour and the
    // canvas found must have this canvas's visual; checking only the neighbour against the
    // canvas found would let a canvas of another visual into a ring whose neighbour is found.
    if (shareNext != this && (shareNext->visual != visual || found->visual != visual))
        failCreation();
    // The window was made with the visual's format; a format chosen anew since (the visual was
    // destroyed and created again) no longer fits it.
    VrPlatform* platform = app->platform();
    if (!platform || gl->getPixelFormat() != nativeFormat)
        failCreation();
    std::string failure;
    glContext = platform->tryCreateGLContext(*gl->formatInfo(), found != this ? found->glContext.get() : nullptr,
                                             failure);
    if (!glContext) {
        printWarning("%s\n", failure.c_str());
        failCreation();
    }
}

void VrGLCanvas::deleteContext()
{
    if (glContext && glContext->isCurrent())
        glContext->release();
    glContext.reset();
}

void VrGLCanvas::detach()
{
    // The platform's context objects may not outlive the connection, so the context goes with
    // the window's native side, as the window's own native object does.
    deleteContext();
    VrCanvas::detach();
    nativeFormat = -1;
}

void VrGLCanvas::destroy()
{
    deleteContext();
    VrCanvas::destroy();
    nativeFormat = -1;
}

bool VrGLCanvas::makeContextCurrent()
{
    if (!glContext || !nativeWindow())
        return false;
    return glContext->makeCurrent(*nativeWindow(), getWidth(), getHeight());
}

bool VrGLCanvas::releaseContext()
{
    if (!glContext)
        return false;
    VrPlatform* platform = app ? app->platform() : nullptr;
    VrGLContext* current = platform ? platform->currentGLContext() : nullptr;
    // Like making nothing current: done, also when nothing was.
    return current ? current->release() : true;
}

bool VrGLCanvas::isContextCurrent() const
{
    return glContext && glContext->isCurrent();
}

void VrGLCanvas::swapFrameBuffers()
{
    if (glContext && nativeWindow())
        glContext->swapBuffers(*nativeWindow());
}

void VrGLCanvas::save(VrStream& stream) const
{
    VrCanvas::save(stream);
    stream.saveObject(shareNext);
    stream.saveObject(sharePrev);
}

void VrGLCanvas::load(VrStream& stream)
{
    VrCanvas::load(stream);
    stream.loadObject(shareNext);
    stream.loadObject(sharePrev);
    // A ring saved without its other members loads as a ring of one.
    if (!shareNext || !sharePrev)
        shareNext = sharePrev = this;
}
