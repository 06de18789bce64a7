// Off-screen GLX surfaces for drawing without a window on screen (tests, picture grabs).
#include "platform/x11/VrX11GLOffscreen.h"

#include "platform/VrPlatformError.h"
#include "platform/x11/VrX11ErrorTrap.h"
#include "platform/x11/VrX11Platform.h"

#include <algorithm>

// Creates a GLX surface that can be drawn on without anything appearing on screen. It first tries
// a pbuffer where the configuration allows one, and falls back to a window that is never mapped,
// so only one of the two handles is set and drawable() can choose by it. Both attempts run under
// an error trap, because Xlib hands back an id even when the server refuses the request. The
// destructor frees whatever was made.
VrX11GLOffscreen::VrX11GLOffscreen(VrX11Platform& platform, const VrGLConfig& config, int width, int height)
    : display(platform.x11().display()), surfaceWidth(std::clamp(width, 1, 32767)),
      surfaceHeight(std::clamp(height, 1, 32767))
{
    VrX11GLConfigs& table = platform.glConfigTable();
    GLXFBConfig native = table.native(config);
    if (config.pbufferCapable) {
        const int attributes[] = {GLX_PBUFFER_WIDTH, surfaceWidth, GLX_PBUFFER_HEIGHT, surfaceHeight,
                                  GLX_PRESERVED_CONTENTS, True, None};
        VrX11ErrorTrap trap(display);
        GLXPbuffer made = glXCreatePbuffer(display, native, attributes);
        if (!trap.failed() && made != None)
            pbuffer = made;
        else if (made != None)
            glXDestroyPbuffer(display, made);
    }
    if (pbuffer != None)
        return;

    const XVisualInfo& visual = table.visual(config);
    VrX11ErrorTrap trap(display);
    colormap = XCreateColormap(display, platform.x11().root(), visual.visual, AllocNone);
    XSetWindowAttributes attributes{};
    // The visual may differ from the root window's, and X then answers BadMatch unless the window
    // has its own colormap and border pixel.
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    window = XCreateWindow(display, platform.x11().root(), 0, 0, unsigned(surfaceWidth), unsigned(surfaceHeight), 0,
                           visual.depth, InputOutput, visual.visual, CWColormap | CWBorderPixel | CWBackPixmap,
                           &attributes);
    if (trap.failed() || window == None) {
        // The reason is taken before the cleanup requests, and the cleanup is done here because a
        // throwing constructor never reaches the destructor.
        std::string reason = trap.errorText();
        if (window != None)
            XDestroyWindow(display, window);
        XFreeColormap(display, colormap);
        window = None;
        colormap = None;
        vrThrowPlatformError("GLX: cannot create an off-screen surface: " + reason);
    }
}

VrX11GLOffscreen::~VrX11GLOffscreen()
{
    VrX11ErrorTrap trap(display);
    if (pbuffer != None)
        glXDestroyPbuffer(display, pbuffer);
    if (window != None)
        XDestroyWindow(display, window);
    if (colormap != None)
        XFreeColormap(display, colormap);
    trap.failed();
}
