// GLX contexts. Sharing is fixed when a context is made, so the share partner is passed to
// the constructor; X errors of the creation are trapped and become the exception.
#include "platform/x11/VrX11GLContext.h"

#include "platform/VrNativeWindow.h"
#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11GLOffscreen.h"
#include "platform/x11/VrX11Platform.h"

#include <algorithm>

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
    bool listed = std::any_of(offered.begin(), offered.end(),
                              [this](const VrGLConfig& c) { return c.index == glConfig.index; });
    if (!listed) {
        failure = "GLX: framebuffer configuration " + std::to_string(glConfig.index) + " is not offered";
        return false;
    }
    GLXFBConfig native = platform.glConfigTable().native(glConfig);
    VrX11ErrorTrap trap(display);
    context = glXCreateNewContext(display, native, GLX_RGBA_TYPE, share ? share->context : nullptr, True);
    bool failed = trap.failed();
    if (failed || !context) {
        if (context)
            glXDestroyContext(display, context);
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
    if (isCurrent())
        release();
    VrX11ErrorTrap trap(display);
    glXDestroyContext(display, context);
    trap.failed();
}

VrX11GLContext* VrX11GLContext::current()
{
    if (currentContext && glXGetCurrentContext() != currentContext->context)
        currentContext = nullptr;
    return currentContext;
}

bool VrX11GLContext::makeCurrentOn(GLXDrawable drawable, bool fbconfigDrawable, const char* what)
{
    VrX11ErrorTrap trap(display);
    Bool done = fbconfigDrawable ? glXMakeContextCurrent(display, drawable, drawable, context)
                                 : glXMakeCurrent(display, drawable, context);
    if (trap.failed() || !done) {
        vrPlatformWarning(std::string("GLX: cannot make the context current on ") + what +
                          (trap.errorText().empty() ? "" : ": " + trap.errorText()));
        return false;
    }
    currentContext = this;
    return true;
}

bool VrX11GLContext::makeCurrent(const VrNativeWindow& window)
{
    return makeCurrentOn(GLXDrawable(window.handle()), false, "a window");
}

bool VrX11GLContext::makeCurrent(const VrGLOffscreen& surface)
{
    const auto& offscreen = static_cast<const VrX11GLOffscreen&>(surface);
    return makeCurrentOn(offscreen.drawable(), offscreen.isPbuffer(), "an off-screen surface");
}

bool VrX11GLContext::release()
{
    if (!isCurrent())
        return false;
    Bool done = glXMakeCurrent(display, None, nullptr);
    if (done)
        currentContext = nullptr;
    return done;
}

bool VrX11GLContext::isCurrent() const
{
    return context && glXGetCurrentContext() == context;
}

void VrX11GLContext::swapBuffers(const VrNativeWindow& window)
{
    glXSwapBuffers(display, GLXDrawable(window.handle()));
}
