// GLX contexts. Sharing is fixed when a context is made, so the share partner is passed to
// the constructor; X errors of the creation are trapped and become the exception.
#include "platform/x11/VrX11GLContext.h"

#include "platform/VrNativeWindow.h"
#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11GLConfigs.h"
#include "platform/x11/VrX11GLOffscreen.h"
#include "platform/x11/VrX11Platform.h"

#include <algorithm>

// Makes GLX contexts and binds them to windows and off-screen surfaces. The throwing constructor
// and tryCreate both go through make, and binds to windows, surfaces and the spare drawable end in
// bind, which records the context in currentContext and its drawable in boundDrawable. The record
// is kept per thread, as GLX keeps its current context, and current() compares it with GLX before
// answering.
thread_local VrX11GLContext* VrX11GLContext::currentContext = nullptr;

VrX11GLContext::VrX11GLContext(VrX11Platform& platform, const VrGLConfig& config, VrX11GLContext* share)
    : VrX11GLContext(platform, config)
{
    std::string failure;
    if (!make(share, failure))
        vrThrowPlatformError(failure);
}

VrX11GLContext::VrX11GLContext(VrX11Platform& platform, const VrGLConfig& config)
    : VrGLContext(config), platform(platform), display(platform.x11().display())
{
}

std::unique_ptr<VrX11GLContext> VrX11GLContext::tryCreate(VrX11Platform& platform, const VrGLConfig& config,
                                                          VrX11GLContext* share, std::string& failure)
{
    std::unique_ptr<VrX11GLContext> made(new VrX11GLContext(platform, config));
    if (!made->make(share, failure))
        return nullptr;
    return made;
}

bool VrX11GLContext::make(VrX11GLContext* share, std::string& failure)
{
    const std::vector<VrGLConfig>& offered = platform.glConfigTable().list();
    // Checked before native() is asked, because that throws for an unknown configuration while
    // tryCreate has to answer null with a reason.
    bool listed = std::any_of(offered.begin(), offered.end(),
                              [this](const VrGLConfig& c) { return c.index == glConfig.index; });
    if (!listed) {
        failure = "GLX: framebuffer configuration " + std::to_string(glConfig.index) + " is not offered";
        return false;
    }
    GLXFBConfig native = platform.glConfigTable().native(glConfig);
    VrX11ErrorTrap trap(display);
    context = glXCreateNewContext(display, native, GLX_RGBA_TYPE, share ? share->context : nullptr, True);
    // An X error can arrive although a handle was returned, so both are checked and such a handle
    // is destroyed.
    bool failed = trap.failed();
    if (failed || !context) {
        if (context)
            glXDestroyContext(display, context);
        // The constructor that throws delegates to one that has finished, so the destructor still
        // runs; a null context makes it return at once.
        context = nullptr;
        std::string reason = failed ? trap.errorText() : "the server made none";
        failure = "GLX: cannot create a context for configuration " + std::to_string(glConfig.index) +
                  (share ? " sharing lists" : "") + ": " + reason;
        return false;
    }
    return true;
}

VrX11GLContext::~VrX11GLContext()
{
    if (!context)
        return;
    // GLX puts off destroying a context that is current, and currentContext would go on pointing
    // at this object.
    if (isCurrent())
        release();
    VrX11ErrorTrap trap(display);
    glXDestroyContext(display, context);
    destroySpare();
    trap.failed();
}

VrX11GLContext* VrX11GLContext::current()
{
    // Code outside this class may have bound another context or none, so a record that GLX no
    // longer confirms is dropped.
    if (currentContext && glXGetCurrentContext() != currentContext->context)
        currentContext = nullptr;
    return currentContext;
}

bool VrX11GLContext::makeCurrentOn(GLXDrawable drawable, bool fbconfigDrawable, const char* what)
{
    VrX11ErrorTrap trap(display);
    return bind(trap, drawable, fbconfigDrawable, what);
}

bool VrX11GLContext::bind(VrX11ErrorTrap& trap, GLXDrawable drawable, bool fbconfigDrawable, const char* what)
{
    // A pbuffer is bound with the call that takes separate draw and read drawables, here the same
    // one twice; a plain X window goes through the older call.
    Bool done = fbconfigDrawable ? glXMakeContextCurrent(display, drawable, drawable, context)
                                 : glXMakeCurrent(display, drawable, context);
    if (trap.failed() || !done) {
        vrPlatformWarning(std::string("GLX: cannot make the context current on ") + what +
                          (trap.errorText().empty() ? "" : ": " + trap.errorText()));
        return false;
    }
    // Recorded only after success: a failed bind leaves the previous record as it was.
    currentContext = this;
    boundDrawable = drawable;
    return true;
}

bool VrX11GLContext::makeCurrent(const VrNativeWindow& window, int width, int height)
{
    const GLXDrawable drawable = GLXDrawable(window.handle());
    const bool sameSize = width == boundWidth && height == boundHeight;
    // Every frame of a viewer comes here: binding again costs the driver's set-up and a trap's
    // two round trips, for nothing.
    if (drawable == boundDrawable && sameSize && isCurrent())
        return true;
    VrX11ErrorTrap trap(display);
    // A window bound at 640x480 that comes back at 800x600 still equals boundDrawable, so the
    // spare goes in between. After an off-screen surface was bound the drawables differ already,
    // and no spare is needed. If the spare cannot be bound, the window is bound all the same.
    if (drawable == boundDrawable && !sameSize)
        bindSpare();
    if (!bind(trap, drawable, false, "a window"))
        return false;
    boundWidth = width;
    boundHeight = height;
    return true;
}

void VrX11GLContext::bindSpare()
{
    // Made at the first resize that needs it, one pixel in size, and kept until the context is
    // destroyed.
    if (sparePbuffer == None && spareWindow == None) {
        VrX11GLConfigs& table = platform.glConfigTable();
        VrX11ErrorTrap trap(display);
        if (glConfig.pbufferCapable) {
            const int attributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
            sparePbuffer = glXCreatePbuffer(display, table.native(glConfig), attributes);
        } else {
            const XVisualInfo& visual = table.visual(glConfig);
            // A window whose visual differs from its parent's needs a colormap of that visual and
            // a border pixel of its own, or X answers BadMatch.
            spareColormap = XCreateColormap(display, platform.x11().root(), visual.visual, AllocNone);
            XSetWindowAttributes attributes{};
            attributes.colormap = spareColormap;
            attributes.border_pixel = 0;
            spareWindow = XCreateWindow(display, platform.x11().root(), 0, 0, 1, 1, 0, visual.depth, InputOutput,
                                        visual.visual, CWColormap | CWBorderPixel, &attributes);
        }
        if (trap.failed() || (sparePbuffer == None && spareWindow == None)) {
            // Also frees a colormap whose window failed, and leaves the handles None so that the
            // next resize tries again.
            destroySpare();
            return;
        }
    }
    if (sparePbuffer != None)
        makeCurrentOn(sparePbuffer, true, "a spare surface");
    else
        makeCurrentOn(spareWindow, false, "a spare surface");
}

void VrX11GLContext::destroySpare()
{
    VrX11ErrorTrap trap(display);
    if (sparePbuffer != None)
        glXDestroyPbuffer(display, sparePbuffer);
    if (spareWindow != None)
        XDestroyWindow(display, spareWindow);
    if (spareColormap != None)
        XFreeColormap(display, spareColormap);
    sparePbuffer = None;
    spareWindow = None;
    spareColormap = None;
    trap.failed();
}

bool VrX11GLContext::makeCurrent(const VrGLOffscreen& surface)
{
    // The surface must come from this backend, since the cast is unchecked.
    const auto& offscreen = static_cast<const VrX11GLOffscreen&>(surface);
    return makeCurrentOn(offscreen.drawable(), offscreen.isPbuffer(), "an off-screen surface");
}

bool VrX11GLContext::release()
{
    // Unbinding without this check would take away another context that is current on the thread.
    if (!isCurrent())
        return false;
    Bool done = glXMakeCurrent(display, None, nullptr);
    if (done)
        currentContext = nullptr;
    return done;
}

bool VrX11GLContext::isCurrent() const
{
    // GLX answers null when nothing is current, which would equal an empty context without the
    // first test.
    return context && glXGetCurrentContext() == context;
}

void VrX11GLContext::swapBuffers(const VrNativeWindow& window)
{
    glXSwapBuffers(display, GLXDrawable(window.handle()));
}
