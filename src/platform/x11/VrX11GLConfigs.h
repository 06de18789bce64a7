// The GLX framebuffer configurations of the screen: listed once in the platform's terms,
// with the native handle and visual of each kept for windows and contexts.
#pragma once

#include "platform/VrGLContext.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <vector>

class VrX11GLConfigs {
public:
    explicit VrX11GLConfigs(Display* display, int screen);
    ~VrX11GLConfigs();
    VrX11GLConfigs(const VrX11GLConfigs&) = delete;
    VrX11GLConfigs& operator=(const VrX11GLConfigs&) = delete;

    // Loads the screen's likely GL driver and what it needs, which is most of the first GLX
    // call's time and needs no connection: made ahead on another thread, the first call finds
    // it loaded. Does nothing where the driver is not found.
    static void loadDriver() noexcept;

    const std::vector<VrGLConfig>& list() const { return configs; }
    // The native configuration and visual of a listed one; failures throw VrWindowException.
    GLXFBConfig native(const VrGLConfig& config) const;
    const XVisualInfo& visual(const VrGLConfig& config) const;

private:
    size_t position(const VrGLConfig& config) const;

    GLXFBConfig* all = nullptr;
    int allCount = 0;
    std::vector<VrGLConfig> configs;
    std::vector<XVisualInfo> visuals;
};
