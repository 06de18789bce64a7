// An off-screen GLX surface: a pbuffer, or a small unmapped window with the configuration's
// visual where the configuration or the server cannot make pbuffers.
#pragma once

#include "platform/VrGLContext.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

class VrX11Platform;

class VrX11GLOffscreen : public VrGLOffscreen {
public:
    VrX11GLOffscreen(VrX11Platform& platform, const VrGLConfig& config, int width, int height);
    ~VrX11GLOffscreen() override;

    int width() const override { return surfaceWidth; }
    int height() const override { return surfaceHeight; }

    GLXDrawable drawable() const { return pbuffer != None ? pbuffer : window; }
    // A pbuffer is a GLX drawable of its own; the fallback window is a plain X window.
    bool isPbuffer() const { return pbuffer != None; }

private:
    Display* display = nullptr;
    int surfaceWidth = 1;
    int surfaceHeight = 1;
    GLXPbuffer pbuffer = None;
    Window window = None;
    Colormap colormap = None;
};
