// A GLX rendering context for one framebuffer configuration, optionally sharing display
// lists with another context of the same platform.
#pragma once

#include "platform/VrGLContext.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

class VrX11Platform;

class VrX11GLContext : public VrGLContext {
public:
    // Failures (no context, or an X error such as BadMatch for an unshareable context)
    // throw VrWindowException.
    VrX11GLContext(VrX11Platform& platform, const VrGLConfig& config, VrX11GLContext* share);
    ~VrX11GLContext() override;

    bool makeCurrent(const VrNativeWindow& window) override;
    bool makeCurrent(const VrGLOffscreen& surface) override;
    bool release() override;
    bool isCurrent() const override;
    void swapBuffers(const VrNativeWindow& window) override;

    // The context of this backend current on the calling thread, or null.
    static VrX11GLContext* current();

private:
    bool makeCurrentOn(GLXDrawable drawable, bool fbconfigDrawable, const char* what);

    VrX11Platform& platform;
    Display* display = nullptr;
    GLXContext context = nullptr;

    static thread_local VrX11GLContext* currentContext;
};
