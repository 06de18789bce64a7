// A GLX rendering context for one framebuffer configuration, optionally sharing display
// lists with another context of the same platform.
#pragma once

#include "platform/VrGLContext.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <memory>
#include <string>

class VrX11ErrorTrap;
class VrX11Platform;

class VrX11GLContext : public VrGLContext {
public:
    // Failures (no context, or an X error such as BadMatch for an unshareable context)
    // throw VrWindowException.
    VrX11GLContext(VrX11Platform& platform, const VrGLConfig& config, VrX11GLContext* share);
    // The same failures answer null and the reason.
    static std::unique_ptr<VrX11GLContext> tryCreate(VrX11Platform& platform, const VrGLConfig& config,
                                                     VrX11GLContext* share, std::string& failure);
    ~VrX11GLContext() override;

    bool makeCurrent(const VrNativeWindow& window, int width, int height) override;
    bool makeCurrent(const VrGLOffscreen& surface) override;
    bool release() override;
    bool isCurrent() const override;
    void swapBuffers(const VrNativeWindow& window) override;

    // The context of this backend current on the calling thread, or null.
    static VrX11GLContext* current();

private:
    // An empty context (null) for tryCreate to fill.
    VrX11GLContext(VrX11Platform& platform, const VrGLConfig& config);
    // Makes the GLX context; false with the reason on failure.
    bool make(VrX11GLContext* share, std::string& failure);
    bool makeCurrentOn(GLXDrawable drawable, bool fbconfigDrawable, const char* what);
    bool bind(VrX11ErrorTrap& trap, GLXDrawable drawable, bool fbconfigDrawable, const char* what);
    // Binds the context for a moment to a drawable of its own. Without one, a window keeps its
    // old size in the driver until the next swap.
    void bindSpare();
    void destroySpare();

    VrX11Platform& platform;
    Display* display = nullptr;
    GLXContext context = nullptr;
    // Mesa's software GLX reads a window's size only when a context is bound to another drawable
    // than its last one, or at a swap: a frame drawn after a resize would fill buffers of the old
    // size. So the drawable last bound and the window's size then are kept, and a window bound
    // again at another size is bound after a spare drawable of the context's configuration.
    GLXDrawable boundDrawable = None;
    int boundWidth = 0;
    int boundHeight = 0;
    GLXPbuffer sparePbuffer = None;
    Window spareWindow = None;
    Colormap spareColormap = None;

    static thread_local VrX11GLContext* currentContext;
};
